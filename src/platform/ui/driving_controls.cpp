/*
 * Links the on-screen pedals and steering to the driving input. While enabled, the component is
 * registered there as a source, and drivingHands() gathers the held buttons and the wheel's angle
 * into one reading. Each update() looks at the active car again and switches the control groups to
 * match its scheme.
 */
#include "platform/ui/driving_controls.h"

#include "platform/game_object.h"
#include "platform/physics/car_controller.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_steering_wheel.h"

namespace gw {

namespace {

bool heldNow(const Ref<UiButton>& b) { return b && b->isHeld(); }

// An empty reference is skipped, and setActive runs only when the state differs, since update()
// comes through here every frame.
void showGroup(const Ref<GameObject>& group, bool on) {
    if (GameObject* g = group.get(); g && g->activeSelf() != on) g->setActive(on);
}

}  // namespace

// The driving input runs from the frame this level's controls exist, before they first show.
void DrivingControls::awake() { DrivingInput::get(); }

void DrivingControls::onEnable() {
    joined_ = &DrivingInput::get();
    joined_->addSource(this);
    // Sets the groups at once, so they do not keep the scene's own state until the first update().
    show();
}

// Left from the service it joined, if that is still there (never a new one made on the way out).
void DrivingControls::onDisable() {
    // Comparing with joined_ leaves alone a service that has since replaced the joined one, and
    // the old pointer is then not followed.
    if (Runtime* rt = Runtime::current(); rt && joined_ && rt->service<DrivingInput>() == joined_)
        joined_->removeSource(this);
    joined_ = nullptr;
}

void DrivingControls::update() {
    show();
    if (UiSteeringWheel* w = steeringWheel.get()) w->placeKnob();
}

void DrivingControls::show() {
    CarController* car = DrivingInput::activeCar();
    bool drivable = car && car->enabled() && car->canControl;
    // -1 stands for no scheme, so a car that is missing, disabled or not accepting input hides the
    // steering along with the pedals.
    int scheme = drivable ? car->controlSchemeNumber() : -1;
    shown_ = scheme;
    showGroup(pedals, drivable);
    showGroup(touchScreenSteering, scheme == int(ControlScheme::TouchScreen));
    showGroup(steeringWheelSteering, scheme == int(ControlScheme::SteeringWheel));
    showGroup(gyroSteering, scheme == int(ControlScheme::Gyro));
}

DrivingHands DrivingControls::drivingHands() const {
    DrivingHands h;
    h.gas = heldNow(gasPedal) ? 1.0f : 0.0f;
    h.brake = heldNow(brakePedal) ? 1.0f : 0.0f;
    h.left = heldNow(steerLeft);
    h.right = heldNow(steerRight);
    // A hidden or disabled wheel is not read, so the angle it was left at is not reported under
    // another scheme.
    if (const UiSteeringWheel* w = steeringWheel.get(); w && w->isActiveAndEnabled()) h.steeringWheelAngle = w->angle();
    return h;
}

void DrivingControls::describe(Describe<DrivingControls>& d) {
    d.field("pedals", &DrivingControls::pedals);
    d.field("gasPedal", &DrivingControls::gasPedal);
    d.field("brakePedal", &DrivingControls::brakePedal);
    d.field("touchScreenSteering", &DrivingControls::touchScreenSteering);
    d.field("steerLeft", &DrivingControls::steerLeft);
    d.field("steerRight", &DrivingControls::steerRight);
    d.field("steeringWheelSteering", &DrivingControls::steeringWheelSteering);
    d.field("steeringWheel", &DrivingControls::steeringWheel);
    d.field("gyroSteering", &DrivingControls::gyroSteering);
    d.property("shownScheme", &DrivingControls::shownScheme, &DrivingControls::ignoreShown);
}
GW_REGISTER(DrivingControls);

}  // namespace gw
