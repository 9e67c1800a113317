/*
 * Lets one collision through and then ignores further ones until a timer sets isAllowHit again.
 * Separately, it looks up the level controller by tag shortly after the start and keeps a
 * reference to it.
 */
#include "machines/hitDetect.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr float findAfter = 1, coolDown = 2;
}

void hitDetect::start() { invoke("FindGCS", findAfter); }

void hitDetect::FindGCS() {
    GameObject* controller = findWithTag("GameController");
    GamecontrollerScript = controller ? controller->getComponent<GameControllerScript>() : nullptr;
    if (!GamecontrollerScript) Log::error(support::where(*this) + "no level controller tagged \"GameController\"");
}

void hitDetect::onCollisionEnter(Collision&) {
    // Hits during the cool-down are dropped and do not prolong it: after a hit at 0 s, another at
    // 1.5 s changes nothing and the flag still returns at 2 s.
    if (!isAllowHit) return;
    isAllowHit = false;
    invoke("allowHit", coolDown);
}

void hitDetect::allowHit() { isAllowHit = true; }

void hitDetect::describe(Describe<hitDetect>& d) {
    d.field("isAllowHit", &hitDetect::isAllowHit);
    d.field("GamecontrollerScript", &hitDetect::GamecontrollerScript);
    d.method("FindGCS", &hitDetect::FindGCS);
    d.method("allowHit", &hitDetect::allowHit);
}

GW_REGISTER(hitDetect);

}  // namespace gw
