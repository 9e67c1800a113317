#pragma once
// The vehicle camera: follows its target from behind at the chase distance and height, or takes
// one of the other views. The views are numbered, and `switchCounter` holds the one in use: a
// switch enters the first available view after it, wrapping round, so setting the counter to n
// and switching lands on view n + 1 (-1 then switch: the chase view).
//
// It moves its own object (the one with the Camera) after every script's lateUpdate; disabled,
// it leaves the object where it is.
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/physics/physics_world.h"
#include "platform/ref.h"

namespace gw {

enum class CameraMode {
    Chase = 0,      // behind the target, easing after it
    Cockpit = 1,    // the driver's seat
    Wheel = 2,      // low at the side, looking ahead
    Fixed = 3,      // standing by the road while the target passes; moves on when left behind
    Cinematic = 4,  // circling the target slowly
    Top = 5,        // straight down from above
    Orbit = 6,      // round the target at the player's yaw and pitch
};
inline constexpr int cameraModeCount = 7;
inline std::span<const EnumName<CameraMode>> enumNames(CameraMode) {
    static constexpr EnumName<CameraMode> names[]{
        {CameraMode::Chase, "chase"}, {CameraMode::Cockpit, "cockpit"},     {CameraMode::Wheel, "wheel"},
        {CameraMode::Fixed, "fixed"}, {CameraMode::Cinematic, "cinematic"}, {CameraMode::Top, "top"},
        {CameraMode::Orbit, "orbit"}};
    return names;
}

class ChaseCamera final : public Component, public PhysicsParticipant {
public:
    static void describe(Describe<ChaseCamera>& d);
    ~ChaseCamera() override;

    Ref<Transform> target;
    float distance = 8;
    float height = 3;
    float heightDamping = 2;
    float rotationDamping = 3;
    float lookAtHeight = 1;             // the point looked at, above the target's origin
    Vec3 cockpitOffset{0, 1.6f, 0.4f};  // in the target's axes
    Vec3 wheelOffset{1.4f, 0.5f, 0.2f};
    float topHeight = 25;
    float cinematicSpeed = 12;              // degrees per second
    float orbitYaw = 0, orbitPitch = 20;    // degrees
    float fixedRange = 60;                  // metres before the fixed view moves on
    std::vector<CameraMode> disabledModes;  // views a switch skips
    int switchCounter = 0;

    CameraMode mode() const { return mode_; }
    void setMode(CameraMode m);
    int modeNumber() const { return int(mode_); }
    bool modeAvailable(CameraMode m) const;
    void switchToNextMode();
    void setSwitchCounter(int n) { switchCounter = n; }
    void setTarget(GameObject* object);
    void setTargetTransform(Transform* t);
    // The player drags the orbit view round.
    void orbit(float yawDegrees, float pitchDegrees);
    // The next placement jumps straight to the view, without easing.
    void snap() { snapNext_ = true; }
    void updateView(float dt);

    void onEnable() override;
    void onDisable() override;
    void afterFrameUpdates() override;

private:
    void setModeNumber(int m);

    CameraMode mode_ = CameraMode::Chase;
    bool snapNext_ = true;
    float yaw_ = 0, height_ = 0, cinematicYaw_ = 0;
    Vec3 fixedPoint_;
    bool fixedPlaced_ = false;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace gw
