/*
 * Places the camera's own object once per frame from the target's current position and rotation,
 * in the way the current mode asks. The setters never move anything: they store state and raise
 * snapNext_, which the next updateView with a target consumes. Some views carry state from frame
 * to frame (the eased yaw and height, the circling angle, the roadside spot), so changing mode or
 * target has to reset it. Enabling joins the physics world as a participant, and disabling or
 * destruction leaves it.
 */
#include "platform/physics/chase_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/time.h"

namespace gw {

namespace {
// Yaw in degrees of the forward axis laid on the ground: facing +z gives 0, +x gives 90. Looking
// almost straight up or down leaves too short a ground part to give a direction, so the Euler yaw
// stands in.
float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return t.eulerAngles().y;
    return std::atan2(f.x, f.z) * math::rad2Deg;
}
}  // namespace

void ChaseCamera::describe(Describe<ChaseCamera>& d) {
    d.field("target", &ChaseCamera::target);
    d.field("distance", &ChaseCamera::distance);
    d.field("height", &ChaseCamera::height);
    d.field("heightDamping", &ChaseCamera::heightDamping);
    d.field("rotationDamping", &ChaseCamera::rotationDamping);
    d.field("lookAtHeight", &ChaseCamera::lookAtHeight);
    d.field("cockpitOffset", &ChaseCamera::cockpitOffset);
    d.field("wheelOffset", &ChaseCamera::wheelOffset);
    d.field("topHeight", &ChaseCamera::topHeight);
    d.field("cinematicSpeed", &ChaseCamera::cinematicSpeed);
    d.field("orbitYaw", &ChaseCamera::orbitYaw);
    d.field("orbitPitch", &ChaseCamera::orbitPitch);
    d.field("fixedRange", &ChaseCamera::fixedRange);
    d.field("disabledModes", &ChaseCamera::disabledModes);
    d.field("switchCounter", &ChaseCamera::switchCounter);
    d.property("mode", &ChaseCamera::mode, &ChaseCamera::setMode);
    d.method("switchToNextMode", &ChaseCamera::switchToNextMode);
    d.method("setSwitchCounter", &ChaseCamera::setSwitchCounter);
    d.method("setMode", &ChaseCamera::setModeNumber);
    d.method("setTarget", &ChaseCamera::setTarget);
    d.method("snap", &ChaseCamera::snap);
}
GW_REGISTER(ChaseCamera);

ChaseCamera::~ChaseCamera() {
    // world_ stays set after onDisable, so this can be a second removal of the same participant.
    if (world_) world_->removeParticipant(this);
}

void ChaseCamera::onEnable() {
    world_ = &PhysicsWorld::of(runtime());
    world_->addParticipant(this);
    // The target may have moved while the camera was off; easing from the old yaw and height would
    // sweep across the scene.
    snapNext_ = true;
}

void ChaseCamera::onDisable() {
    if (world_) world_->removeParticipant(this);
}

bool ChaseCamera::modeAvailable(CameraMode m) const {
    return std::find(disabledModes.begin(), disabledModes.end(), m) == disabledModes.end();
}

// Does not consult disabledModes, so a view that switching skips can still be chosen directly.
// Choosing the current view again restarts it.
void ChaseCamera::setMode(CameraMode m) {
    mode_ = m;
    switchCounter = int(m);
    fixedPlaced_ = false;
    snapNext_ = true;
}

void ChaseCamera::setModeNumber(int m) {
    if (m >= 0 && m < cameraModeCount) setMode(CameraMode(m));
}

void ChaseCamera::switchToNextMode() {
    // Starts one past the counter and ends on the counter's own view, which is entered again if it
    // is the only one available.
    for (int k = 1; k <= cameraModeCount; ++k) {
        // The remainder of a negative number is negative in C++, hence the second wrap: counter -3
        // with k = 1 gives -2, then 5.
        int m = ((switchCounter + k) % cameraModeCount + cameraModeCount) % cameraModeCount;
        if (modeAvailable(CameraMode(m))) {
            setMode(CameraMode(m));
            return;
        }
    }
    setMode(CameraMode::Chase);  // every view switched off: the chase view still works
}

void ChaseCamera::setTarget(GameObject* object) { setTargetTransform(object ? &object->transform() : nullptr); }

void ChaseCamera::setTargetTransform(Transform* t) {
    target = t;
    // The roadside spot was chosen for the old target.
    fixedPlaced_ = false;
    snapNext_ = true;
}

void ChaseCamera::orbit(float yawDegrees, float pitchDegrees) {
    orbitYaw = math::wrapAngle360(orbitYaw + yawDegrees);
    // Stops short of 90, where the camera would stand directly above the point it looks at.
    orbitPitch = math::clamp(orbitPitch + pitchDegrees, -10.0f, 85.0f);
}

void ChaseCamera::afterFrameUpdates() {
    if (!isActiveAndEnabled()) return;
    updateView(Time::deltaTime());
}

void ChaseCamera::updateView(float dt) {
    Transform* t = target.get();
    // Returns before snapNext_ is cleared, so a requested snap waits until there is a target.
    if (!t) return;
    Transform& self = transform();
    Vec3 p = t->position();
    Quat r = t->rotation();
    Vec3 look = p + Vec3::up() * lookAtHeight;
    float heading = headingOf(*t);
    bool snapNow = snapNext_;
    snapNext_ = false;
    switch (mode_) {
        case CameraMode::Chase: {
            if (snapNow) {
                yaw_ = heading;
                height_ = p.y + height;
            } else {
                // Closes a share of the remaining gap: with damping 3 and dt 0.02 that is 6%, so a
                // 50 degree gap shrinks by 3 degrees.
                yaw_ = math::lerpAngle(yaw_, heading, rotationDamping * dt);
                height_ = math::lerp(height_, p.y + height, heightDamping * dt);
            }
            Vec3 back = Quat::euler(0, yaw_, 0) * Vec3::back();
            Vec3 at = p + back * distance;
            // Height comes only from the eased value, so a pitching target does not swing the
            // camera up or down.
            at.y = height_;
            self.setPosition(at);
            self.lookAt(look);
            break;
        }
        case CameraMode::Cockpit:
            // The full rotation carries the offset, so the view pitches and rolls with the target;
            // the target's scale plays no part.
            self.setPosition(p + r * cockpitOffset);
            self.setRotation(r);
            break;
        case CameraMode::Wheel:
            self.setPosition(p + r * wheelOffset);
            self.setRotation(r);
            break;
        case CameraMode::Fixed: {
            // With the defaults a new spot lies 16 ahead, 8 aside and 3 up, about 18 from the
            // target. A fixedRange below that can pick a new spot every frame.
            if (!fixedPlaced_ || Vec3::distance(fixedPoint_, p) > fixedRange) {
                // A spot ahead of the target and off to its side, which it will drive past.
                Vec3 ahead = Quat::euler(0, heading, 0) * Vec3::forward();
                Vec3 side = Quat::euler(0, heading, 0) * Vec3::right();
                fixedPoint_ = p + ahead * (distance * 2) + side * distance + Vec3::up() * height;
                fixedPlaced_ = true;
            }
            self.setPosition(fixedPoint_);
            self.lookAt(look);
            break;
        }
        case CameraMode::Cinematic: {
            // Starts the circle behind the target; at 12 degrees per second a round takes 30
            // seconds.
            if (snapNow) cinematicYaw_ = heading;
            cinematicYaw_ = math::wrapAngle360(cinematicYaw_ + cinematicSpeed * dt);
            self.setPosition(p + Quat::euler(0, cinematicYaw_, 0) * Vec3::back() * (distance * 1.5f) +
                             Vec3::up() * (height * 1.5f));
            self.lookAt(look);
            break;
        }
        case CameraMode::Top:
            self.setPosition(p + Vec3::up() * topHeight);
            // Turning with the heading keeps the target's direction of travel towards the top of
            // the picture.
            self.setRotation(Quat::euler(90, heading, 0));
            break;
        case CameraMode::Orbit: {
            // Yaw is in world axes, so the view does not swing when the target turns.
            Quat around = Quat::euler(orbitPitch, orbitYaw, 0);
            self.setPosition(look + around * Vec3::back() * distance);
            self.lookAt(look);
            break;
        }
    }
}

}  // namespace gw
