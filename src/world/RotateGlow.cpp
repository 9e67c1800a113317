/*
 * Adds to a texture offset every frame and writes it to the material that start() settled on.
 */
#include "world/RotateGlow.h"

#include "common/support.h"
#include "platform/log.h"
#include "platform/render_data/renderer.h"
#include "platform/time.h"

namespace gw {

namespace {
constexpr float scrollScale = 0.1f;
}

void RotateGlow::start() {
    rate = Vec2{1, 1};
    val = Vec2{0, 0};
    // A material set in the scene is scrolled itself, not a copy.
    if (mat) return;
    if (Renderer* r = getComponent<Renderer>())
        mat = r->material();  // logs when the renderer has none
    else
        Log::error(support::where(*this) + "mat is not set and the object has no Renderer; nothing scrolls");
}

void RotateGlow::update() {
    // Scaled by frame time: at rate 1, a frame of 0.5 s adds 0.05.
    val = val + rate * (Time::deltaTime() * scrollScale);
    if (mat) mat->setMainTextureOffset(val);
}

void RotateGlow::describe(Describe<RotateGlow>& d) {
    d.field("mat", &RotateGlow::mat);
    d.field("rate", &RotateGlow::rate);
    d.field("val", &RotateGlow::val);
}

GW_REGISTER(RotateGlow);

}  // namespace gw
