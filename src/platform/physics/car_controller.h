#pragma once
// The car physics controller: a wheeled vehicle on raycast wheels, driven by throttle, brake and
// steering inputs. It drives the RigidBody on its own object (added, 1500 kg, if missing).
//
// Speed is in km/h. Holding the brake slows the vehicle; once it stands, the brake drives it
// backwards, and the throttle brakes while it rolls backwards. The vehicle drives only while the
// component is enabled, the engine runs and `canControl` is set; otherwise it holds all wheels
// braked (a disabled controller keeps its wheels on the ground). A tracked machine (excavator,
// bulldozer) turns by skid steering instead of steered wheels.
//
// Inputs come either straight from `gasInput`, `brakeInput` and `steerInput` (scripts, `sim`), or
// from the control scheme: once the input layer has fed the controls (the driving input of
// platform/input/driving_input.h through feedControls, or setGasPedal, setTilt, ...), each physics
// step maps them through the current scheme into the three inputs.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/physics/control_scheme.h"
#include "platform/physics/physics_world.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace gw {

class RigidBody;
class Script;

class CarController final : public Component, public PhysicsParticipant {
public:
    struct Wheel {
        Vec3 position;  // where the suspension meets the chassis, local to the vehicle
        float radius = 0.45f;
        bool steer = false;
        bool drive = true;
        Ref<Transform> visual;  // the wheel model, placed each step (optional)
        static void describe(RecordDescribe<Wheel>& d);
    };

    static void describe(Describe<CarController>& d);
    ~CarController() override;

    // --- inputs
    float gasInput = 0;    // 0..1
    float brakeInput = 0;  // 0..1
    float steerInput = 0;  // -1 (left) .. 1 (right)
    bool canControl = true;

    // --- engine and brakes
    float maxspeed = 40;         // km/h forwards
    float maxReverseSpeed = 12;  // km/h backwards
    float engineTorque = 4000;   // N m at the driven wheels, all together
    float brakeTorque = 4000;    // N m per wheel
    float engineStartDelay = 1;  // seconds, for the delayed start
    bool runEngineAtAwake = false;
    float rollingResistance = 0.015f;  // of the weight, against the motion

    // --- steering
    float steerAngle = 35;           // degrees of the steered wheels at full lock, standing
    float highSpeedSteerAngle = 12;  // and at the maximum speed
    bool tracked = false;            // skid steering: no steered wheels
    float trackTurnRate = 35;        // degrees per second at full steering

    // --- wheels and suspension (applied when the vehicle is made; see applyWheelSetup)
    std::vector<Wheel> wheels;  // empty: four wheels under the chassis colliders
    float suspensionRestLength = 0.35f;
    float suspensionTravel = 0.3f;
    float suspensionStiffness = 30;
    float suspensionDamping = 4.4f;
    float grip = 1.3f;

    // --- the mobile control scheme
    ControlScheme controlScheme = ControlScheme::TouchScreen;
    ControlTuning controlTuning;

    // --- what the chase camera takes over for this vehicle
    float cameraDistance = 8;
    float cameraHeight = 3;

    // Speed over the ground, km/h, whatever the direction; setting it keeps the direction of
    // travel (0 stops the vehicle dead).
    float speed() const;
    void setSpeed(float kmh);
    int direction() const;  // +1 forwards, -1 backwards, 0 standing
    float maxSpeed() const { return maxspeed; }
    void setMaxSpeed(float kmh) { maxspeed = kmh; }

    bool engineRunning() const { return engineRunning_; }
    void setEngineRunning(bool on) { on ? startEngine() : killEngine(); }
    bool engineStarting() const { return engineStarting_; }
    void startEngine();
    void killEngine();
    void killOrStartEngine();
    // Starts the engine after engineStartDelay, as the routine "startEngineDelayed" of `host`
    // (which stops it if it is disabled first); then the engine runs and input is accepted.
    void startEngineDelayed(Script& host);
    Routine engineStartRoutine();

    void setInputs(float gas, float brake, float steer);
    ControlScheme scheme() const { return controlScheme; }
    void setControlScheme(ControlScheme s) { controlScheme = s; }
    void setControlSchemeNumber(int value) { controlScheme = controlSchemeFrom(value); }
    int controlSchemeNumber() const { return int(controlScheme); }
    // What the input layer feeds; from then on the scheme drives the inputs.
    void feedControls(const ControlInputs& in);
    const ControlInputs& controls() const { return controls_; }
    void setGasPedal(float amount);
    void setBrakePedal(float amount);
    void setLeftPressed(bool held);
    void setRightPressed(bool held);
    void setSteeringWheelAngle(float degrees);
    void setTilt(float g);

    RigidBody* body() const;
    // Makes the wheels again from `wheels` and the suspension settings.
    void applyWheelSetup();
    float wheelSteering(int wheel) const;  // degrees, as last applied
    bool wheelGrounded(int wheel) const;
    Vec3 wheelContactPoint(int wheel) const;  // where the wheel touches the ground, world

    void awake() override;
    void onDestroy() override;
    void beforePhysicsStep(float dt) override;
    void afterPhysicsStep(float dt) override;

private:
    void startEngineDelayedOn(GameObject* host);
    void ignoreDirection(int) {}  // read-only: it follows the motion
    std::vector<WheelSetup> wheelSetups();
    void layOutDefaultWheels();

    bool engineRunning_ = false;
    bool engineStarting_ = false;
    bool controlsFed_ = false;
    ControlInputs controls_;
    std::vector<float> steering_;
    PhysicsWorld* world_ = nullptr;
    bool attached_ = false;
};

}  // namespace gw
