/*
 * Drives a gauge from the distance between the player and distanceB. start() schedules findPlayer
 * by name, and update() does nothing until that has found a player and distanceB is set.
 */
#include "objectives/distanceChecker.h"

#include "common/support.h"
#include "platform/runtime.h"
#include "platform/ui/ui_image.h"

namespace gw {

void distanceChecker::start() { invoke("findPlayer", 1.0f); }

// Runs once, so a player object that appears or takes the tag later is not picked up.
void distanceChecker::findPlayer() {
    player = findWithTag("Player");
    if (!player) Log::error(support::where(*this) + "no object tagged \"Player\"");
}

void distanceChecker::update() {
    GameObject* p = player.get();
    GameObject* b = distanceB.get();
    if (!p || !b) return;
    distanceIs = Vec3::distance(p->transform().position(), b->transform().position());
    Log::info(support::number(distanceIs));
    // With fill_value 0.02, a distance of 10 gives 0.8 and a distance of 50 gives 0; farther out
    // the value passed is below 0.
    if (UiImage* gauge = safe_L_empty.get()) gauge->setFillAmount(1 - fill_value * distanceIs);
}

void distanceChecker::describe(Describe<distanceChecker>& d) {
    d.field("distanceB", &distanceChecker::distanceB);
    d.field("distanceIs", &distanceChecker::distanceIs);
    d.field("safe_L_empty", &distanceChecker::safe_L_empty);
    d.field("fill_value", &distanceChecker::fill_value);
    d.field("player", &distanceChecker::player);
    d.method("findPlayer", &distanceChecker::findPlayer);
}

GW_REGISTER(distanceChecker);

}  // namespace gw
