/*
 * Slides an object along its own forward axis, or backward, as far as its allowance and the
 * obstacles ahead permit. slide measures the room once and stores it in left_; update then uses it
 * up frame by frame without looking again. travelled_ adds up over all slides, so slideDistance
 * limits the total.
 */
#include "minigames/PuzzleBlocker.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

float PuzzleBlocker::roomAhead() const {
    const Transform& t = transform();
    Vec3 ahead = t.forward() * float(direction >= 0 ? 1 : -1);
    Vec3 half{1, 0.7f, 2.2f};  // a car's half extents, unless its box says otherwise
    if (const BoxCollider* box = gameObject().getComponent<BoxCollider>()) half = box->size() * 0.5f;
    float wanted = slideDistance - travelled_;
    float room = wanted;
    // Three lines along its length, at the sides and in the middle, from inside its own body.
    for (float side : {-0.8f, 0.0f, 0.8f}) {
        Vec3 from = t.transformPoint(Vec3{side * half.x, 0, 0}) + Vec3{0, 0.2f, 0};
        // The ray starts at the middle, so half the length is added to its reach and taken off the
        // hit. With half.z 2.2 and clearance 0.3, a hit at 4.5 leaves 2.0.
        if (auto hit = raycast(from, ahead, half.z + wanted + clearance, PhysicsWorld::defaultRaycastLayers,
                               TriggerQuery::Ignore);
            hit && hit->gameObject != &gameObject())
            room = std::min(room, hit->distance - half.z - clearance);
    }
    // An obstacle already within the clearance gives a negative room, which becomes 0.
    return std::max(0.0f, room);
}

bool PuzzleBlocker::slide() {
    if (sliding()) return false;
    float room = roomAhead();
    // Also refuses once the allowance is used up, as the room is then 0.
    if (room < 0.2f) return false;
    left_ = room;
    return true;
}

void PuzzleBlocker::update() {
    if (!sliding()) return;
    // The last step is cut to what is left, so left_ ends at exactly 0: with 0.03 left, a step of
    // 0.04 becomes 0.03.
    float step = std::min(left_, slideSpeed * Time::deltaTime());
    Vec3 ahead = transform().forward() * float(direction >= 0 ? 1 : -1);
    transform().setPosition(transform().position() + ahead * step);
    left_ -= step;
    travelled_ += step;
}

void PuzzleBlocker::describe(Describe<PuzzleBlocker>& d) {
    d.field("slideDistance", &PuzzleBlocker::slideDistance);
    d.field("slideSpeed", &PuzzleBlocker::slideSpeed);
    d.field("direction", &PuzzleBlocker::direction);
    d.field("clearance", &PuzzleBlocker::clearance);
    d.method("slide", &PuzzleBlocker::slide);
}

GW_REGISTER(PuzzleBlocker);

}  // namespace gw
