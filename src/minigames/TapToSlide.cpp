/*
 * Turns short touches into moves of the parked cars. update() keeps one entry in fingers_ for each
 * finger that came down off the UI, and a lift close enough to that point goes to tapAt(). This
 * casts a ray from the player's camera, looks for a PuzzleBlocker at or above the object hit, and
 * counts a move only if the car really starts to slide.
 */
#include "minigames/TapToSlide.h"

#include <algorithm>

#include "minigames/PuzzleBlocker.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/render_data/camera.h"
#include "platform/transform.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

// The object hit may be a part of the car, so the search climbs through its parents. The nearest
// enabled blocker wins; a disabled one is passed over and the climb goes on.
PuzzleBlocker* blockerOf(GameObject* hit) {
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (auto* b = t->gameObject().getComponent<PuzzleBlocker>(); b && b->enabled()) return b;
    return nullptr;
}

}  // namespace

void TapToSlide::start() { show(); }

void TapToSlide::show() {
    if (UiText* text = movesText.get()) text->setText(std::to_string(moves));
}

bool TapToSlide::tapAt(Vec2 pixels) {
    Camera* camera = Camera::playerView();
    if (!camera) return false;
    CameraRay ray = camera->screenPointToRay(pixels, UiSystem::get().screenSize());
    // Triggers are ignored, so that an invisible zone in front of a car does not take the tap.
    auto hit = raycast(ray.origin, ray.direction, camera->farClipPlane, PhysicsWorld::defaultRaycastLayers,
                       TriggerQuery::Ignore);
    PuzzleBlocker* blocker = hit ? blockerOf(hit->gameObject) : nullptr;
    if (!blocker || !blocker->slide()) return false;
    ++moves;
    show();
    return true;
}

void TapToSlide::update() {
    const float scale = UiSystem::get().screenSize().y / 1080.0f;
    for (const Touch& t : Input::get().frameTouches()) {
        auto finger = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == t.id; });
        switch (t.phase) {
            case TouchPhase::Began:
                // A leftover entry with the same id is replaced, so an id has at most one entry
                // and the lookup above cannot find an old starting point.
                if (finger != fingers_.end()) fingers_.erase(finger);
                // A finger on a button or a panel belongs to the UI.
                if (!UiSystem::get().hitTest(t.position).element) fingers_.push_back({t.id, t.position});
                break;
            case TouchPhase::Ended:
                // No entry means the touch began on the UI, so its lift is not a tap.
                if (finger == fingers_.end()) break;
                // Only the distance between the two end points counts, not the path between them.
                // The default 40 becomes 80 pixels on a 2160-line screen.
                if ((t.position - finger->down).length() <= tapTravel * scale) tapAt(t.position);
                fingers_.erase(finger);
                break;
            case TouchPhase::Canceled:
                if (finger != fingers_.end()) fingers_.erase(finger);
                break;
            default:
                break;
        }
    }
}

void TapToSlide::describe(Describe<TapToSlide>& d) {
    d.field("tapTravel", &TapToSlide::tapTravel);
    d.field("movesText", &TapToSlide::movesText);
    d.field("moves", &TapToSlide::moves);
}

GW_REGISTER(TapToSlide);

}  // namespace gw
