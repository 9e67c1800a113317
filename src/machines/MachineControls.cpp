/*
 * Helpers that work on state the caller owns, passed in by reference or pointer. PartHighlight
 * puts one outline material on the pressed part and gives the part its own material back on the
 * next press or on release. The vehicle and track helpers look components up on each call and fall
 * back to null, zero or doing nothing when one is absent.
 */
#include "machines/MachineControls.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"

namespace gw::machine {

void pressCommand(int& command, bool& held, int value) {
    command = value;
    held = true;
}

void releaseCommand(bool& held) { held = false; }

// Keeps references to the caller's outline, saved material and list, so those must outlive this
// object; only the lookup function is held by value.
PartHighlight::PartHighlight(const MaterialPtr& outline, MaterialPtr& saved, std::vector<int>& changedList,
                             PartOfCommand partOf)
    : outline_(outline), saved_(saved), changed_(changedList), partOf_(std::move(partOf)) {}

// `current` must be the command from before this press: given the new one, the previous part would
// stay outlined. Restoring comes first because there is a single saved material, which outlining
// overwrites.
void PartHighlight::press(int current, int command) {
    remember(current, command);
    outline(partOf_(command));
}

void PartHighlight::remember(int current, int command) {
    if (!changed_.empty()) {
        restore(partOf_(current));
        changed_.clear();
    }
    changed_.push_back(command);
}

void PartHighlight::release(int current) { restore(partOf_(current)); }

void PartHighlight::setWidth(const MaterialPtr& outline, float width) {
    if (outline) outline->setFloat("_Outline", width);
}

void PartHighlight::restore(GameObject* part) {
    if (!part || !saved_) return;
    if (Renderer* r = part->getComponent<Renderer>()) r->setSharedMaterial(saved_);
}

void PartHighlight::outline(GameObject* part) {
    if (!part || !outline_) return;
    Renderer* r = part->getComponent<Renderer>();
    if (!r) {
        Log::warning("highlight: \"" + part->path() + "\" has no Renderer to outline");
        return;
    }
    MaterialPtr own = r->sharedMaterial();
    if (own == outline_) return;  // already outlined: keep the saved material, not the outline
    saved_ = own;
    // The outline material borrows the part's texture, so the part keeps its picture while
    // outlined.
    if (own) outline_->setMainTexture(own->mainTexture());
    r->setSharedMaterial(outline_);
}

bool reportFirstUse(std::vector<int>& usedCommands, int command, ClassEvent<>& buttonEvent) {
    if (std::find(usedCommands.begin(), usedCommands.end(), command) != usedCommands.end()) return false;
    // Recorded before the event is raised, so a subscriber that looks at the list already finds
    // the command there.
    usedCommands.push_back(command);
    buttonEvent.raise();
    return true;
}

void setKinematic(std::span<RigidBody* const> bodies, bool on) {
    for (RigidBody* b : bodies)
        if (b) b->setKinematic(on);
}

void wakeUp(std::span<RigidBody* const> bodies) {
    for (RigidBody* b : bodies)
        if (b) b->wakeUp();
}

void putToSleep(std::span<RigidBody* const> bodies) {
    for (RigidBody* b : bodies)
        if (b) b->sleep();
}

int freezeX() { return RigidBody::FreezeRotationX; }
int freezeY() { return RigidBody::FreezeRotationY; }

CarController* carOf(const GameObject* vehicle) { return vehicle ? vehicle->getComponent<CarController>() : nullptr; }

float speedOf(const GameObject* vehicle) {
    CarController* car = carOf(vehicle);
    return car ? car->speed() : 0.0f;
}

bool belowSpeedLimit(const GameObject* vehicle, float limitKmh) { return speedOf(vehicle) < limitKmh; }

float groundSpeedOf(const GameObject* vehicle) {
    RigidBody* chassis = vehicle ? vehicle->getComponent<RigidBody>() : nullptr;
    if (!chassis) return 0;
    Vec3 v = chassis->velocity();
    // With up at (0, 1, 0), a velocity of (3, 2, 4) leaves (3, 0, 4), which is 5 m/s long and
    // gives 18 km/h.
    Vec3 across = v - Vec3::project(v, vehicle->transform().up());
    return across.length() * 3.6f;
}

void scrollTrack(GameObject* track, bool forward, float step) {
    Renderer* r = track ? track->getComponent<Renderer>() : nullptr;
    MaterialPtr material = r ? r->material() : nullptr;
    if (!material) return;
    Vec2 offset = material->mainTextureOffset();
    // From y = 0.5 with a step of 0.1, forward gives 0.4 and reverse 0.6.
    material->setMainTextureOffset(Vec2{0, offset.y + (forward ? -step : step)});
}

void loadMainMenu() { scenes().loadScene(0); }

}  // namespace gw::machine
