#pragma once
// The on-screen driving controls of a level: the throttle and brake pedals, and the steering of
// the active vehicle's control scheme — two steering buttons (touch screen), a wheel the finger
// turns (steering wheel), or nothing but the tilt (gyro). Each frame it shows the pedals and the
// scheme's steering while the active vehicle can be driven (its car controller enabled and
// accepting input) and hides them otherwise; whoever hides the whole group (the level's slot of
// the driving controls, an operation panel taking over) lets every finger go with it.
//
// What the fingers hold goes into the driving input (platform/input/driving_input.h), the same
// way the keys go, several fingers at once: one thumb on a pedal, one on the wheel.
#include "platform/input/driving_input.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameObject;
class UiButton;
class UiSteeringWheel;

class DrivingControls final : public Script, public DrivingSource {
public:
    Ref<GameObject> pedals;  // the group of the two pedals, shown in every scheme
    Ref<UiButton> gasPedal, brakePedal;
    Ref<GameObject> touchScreenSteering;  // the steering buttons' group
    Ref<UiButton> steerLeft, steerRight;
    Ref<GameObject> steeringWheelSteering;  // the wheel's group
    Ref<UiSteeringWheel> steeringWheel;
    Ref<GameObject> gyroSteering;  // what the gyro shows (a hint to tilt)

    // The scheme whose controls show now; -1 when none do (nothing can be driven).
    int shownScheme() const { return shown_; }

    DrivingHands drivingHands() const override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    static void describe(Describe<DrivingControls>& d);

private:
    void show();
    void ignoreShown(int) {}  // read only

    int shown_ = -1;
    DrivingInput* joined_ = nullptr;
};

}  // namespace gw
