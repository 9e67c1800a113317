/*
 * Turns pedal and steering inputs into an engine force, brake and steering angle per wheel before
 * a physics step, and poses the wheel models from the simulated suspension after it. awake() finds
 * or adds the body, joins the physics world and builds the vehicle; until then the wheel setup and
 * both step callbacks return early. Inputs arrive either written directly or stored as raw
 * controls that beforePhysicsStep() maps over them, and controlsFed_ says which route is in force.
 * steering_ holds one angle per wheel and carries it from the first callback to the second.
 */
#include "platform/physics/car_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw {

namespace {
constexpr float kmhPerMs = 3.6f;
constexpr float gravity = 9.81f;

// 1 below the limit, easing to 0 over the last few km/h.
float limiter(float speedKmh, float maxKmh) { return math::clamp01((maxKmh - speedKmh) / 4.0f); }

// Holds the car by Ref across the wait, so a car destroyed during the delay reads as null and
// nothing is started.
Routine startAfter(Ref<CarController> car, float delay) {
    co_await seconds(delay);
    if (CarController* c = car.get()) c->startEngine();
}
}  // namespace

void CarController::Wheel::describe(RecordDescribe<Wheel>& d) {
    d.name("Wheel");
    d.field("position", &Wheel::position);
    d.field("radius", &Wheel::radius);
    d.field("steer", &Wheel::steer);
    d.field("drive", &Wheel::drive);
    d.field("visual", &Wheel::visual);
}

void CarController::describe(Describe<CarController>& d) {
    d.field("gasInput", &CarController::gasInput);
    d.field("brakeInput", &CarController::brakeInput);
    d.field("steerInput", &CarController::steerInput);
    d.field("canControl", &CarController::canControl);
    d.field("maxspeed", &CarController::maxspeed);
    d.field("maxReverseSpeed", &CarController::maxReverseSpeed);
    d.field("engineTorque", &CarController::engineTorque);
    d.field("brakeTorque", &CarController::brakeTorque);
    d.field("engineStartDelay", &CarController::engineStartDelay);
    d.field("runEngineAtAwake", &CarController::runEngineAtAwake);
    d.field("rollingResistance", &CarController::rollingResistance);
    d.field("steerAngle", &CarController::steerAngle);
    d.field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle);
    d.field("tracked", &CarController::tracked);
    d.field("trackTurnRate", &CarController::trackTurnRate);
    d.field("wheels", &CarController::wheels);
    d.field("suspensionRestLength", &CarController::suspensionRestLength);
    d.field("suspensionTravel", &CarController::suspensionTravel);
    d.field("suspensionStiffness", &CarController::suspensionStiffness);
    d.field("suspensionDamping", &CarController::suspensionDamping);
    d.field("grip", &CarController::grip);
    d.field("controlScheme", &CarController::controlScheme);
    d.field("controlTuning", &CarController::controlTuning);
    d.field("cameraDistance", &CarController::cameraDistance);
    d.field("cameraHeight", &CarController::cameraHeight);
    d.property("maxSpeed", &CarController::maxSpeed, &CarController::setMaxSpeed);  // the same as maxspeed
    d.property("speed", &CarController::speed, &CarController::setSpeed);
    d.property("direction", &CarController::direction, &CarController::ignoreDirection);
    d.property("engineRunning", &CarController::engineRunning, &CarController::setEngineRunning);
    d.method("startEngine", &CarController::startEngine);
    d.method("killEngine", &CarController::killEngine);
    d.method("killOrStartEngine", &CarController::killOrStartEngine);
    d.method("startEngineDelayed", &CarController::startEngineDelayedOn);
    d.method("setControlScheme", &CarController::setControlSchemeNumber);
    d.method("setGasPedal", &CarController::setGasPedal);
    d.method("setBrakePedal", &CarController::setBrakePedal);
    d.method("setLeftPressed", &CarController::setLeftPressed);
    d.method("setRightPressed", &CarController::setRightPressed);
    d.method("setSteeringWheelAngle", &CarController::setSteeringWheelAngle);
    d.method("setTilt", &CarController::setTilt);
    d.method("applyWheelSetup", &CarController::applyWheelSetup);
}
GW_REGISTER(CarController);

// Repeats the detaching of onDestroy(), which leaves world_ set; when both run, the world is asked
// twice, so its two removal calls must accept a car that is already gone.
CarController::~CarController() {
    if (world_) {
        world_->removeParticipant(this);
        world_->detachVehicle(*this);
    }
}

RigidBody* CarController::body() const { return getComponent<RigidBody>(); }

// The order matters: applyWheelSetup() needs both the body and world_. The 1500 kg go only to a
// body added here; an existing one keeps its own mass.
void CarController::awake() {
    RigidBody* rb = body();
    if (!rb) {
        rb = gameObject().addComponent<RigidBody>();
        rb->setMass(1500);
    }
    world_ = &PhysicsWorld::of(runtime());
    world_->addParticipant(this);
    applyWheelSetup();
    if (runEngineAtAwake) startEngine();
}

void CarController::onDestroy() {
    if (!world_) return;
    world_->removeParticipant(this);
    world_->detachVehicle(*this);
    attached_ = false;
}

void CarController::layOutDefaultWheels() {
    // Four wheels under the box colliders of the chassis (or under a 2 x 1 x 4 m box).
    Vec3 lo{-1, -0.5f, -2}, hi{1, 0.5f, 2};
    // False until the first solid collider corner is seen; that corner replaces the fallback box
    // instead of growing it, so a chassis smaller than the fallback is still measured correctly.
    bool any = false;
    for (BoxCollider* box : gameObject().getComponentsInChildren<BoxCollider>()) {
        if (box->isTrigger()) continue;
        Transform& bt = box->transform();
        Vec3 half = box->size() * 0.5f;
        // The three low bits of i pick the sign on each axis: i = 5 (binary 101) is the corner at
        // +x, -y, +z. Each corner goes through world space into the car's space, so rotated or
        // scaled child colliders are measured as they really lie.
        for (int i = 0; i < 8; ++i) {
            Vec3 corner{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
            Vec3 local = transform().inverseTransformPoint(bt.transformPoint(box->center() + corner));
            lo = any ? Vec3::min(lo, local) : local;
            hi = any ? Vec3::max(hi, local) : local;
            any = true;
        }
    }
    // Insets the wheels from the box edges. The fallback box gives x = 1 - 0.225 = 0.775, z = 2 -
    // 0.585 = 1.415 and y = -0.4; the lower bounds of 0.3 and 0.5 keep the wheels apart under a
    // tiny chassis.
    float radius = 0.45f;
    float x = std::max(0.3f, (hi.x - lo.x) * 0.5f - radius * 0.5f);
    float z = std::max(0.5f, (hi.z - lo.z) * 0.5f - radius * 1.3f);
    float midX = (hi.x + lo.x) * 0.5f, midZ = (hi.z + lo.z) * 0.5f;
    float y = lo.y + 0.1f;
    wheels.clear();
    // Order is front -x, front +x, rear -x, rear +x; the front pair steers and the rear pair
    // drives.
    for (int i = 0; i < 4; ++i) {
        Wheel w;
        bool front = i < 2;
        w.position = Vec3{midX + (i % 2 == 0 ? -x : x), y, midZ + (front ? z : -z)};
        w.radius = radius;
        w.steer = front;
        w.drive = !front;
        wheels.push_back(w);
    }
}

// Builds one setup per wheel, in the order of `wheels`, because the later calls address wheels by
// that index. The lower bounds keep zero or negative settings from reaching the simulation.
// Rebound is damped at 0.6 of compression, so 4.4 gives 2.64.
std::vector<WheelSetup> CarController::wheelSetups() {
    std::vector<WheelSetup> out;
    for (const Wheel& w : wheels) {
        WheelSetup s;
        s.connection = w.position;
        s.radius = std::max(0.05f, w.radius);
        s.suspensionRestLength = std::max(0.01f, suspensionRestLength);
        s.suspensionTravel = std::max(0.01f, suspensionTravel);
        s.suspensionStiffness = std::max(1.0f, suspensionStiffness);
        s.compressionDamping = std::max(0.0f, suspensionDamping);
        s.relaxationDamping = std::max(0.0f, suspensionDamping * 0.6f);
        s.frictionSlip = std::max(0.01f, grip);
        s.steered = w.steer && !tracked;
        out.push_back(s);
    }
    return out;
}

// Does nothing before awake() has set world_. A generated default layout is stored in `wheels`, so
// later calls reuse it and do not measure the colliders again; clear `wheels` first to get a fresh
// layout. Steering angles restart at zero.
void CarController::applyWheelSetup() {
    if (!world_) return;
    RigidBody* rb = body();
    if (!rb) return;
    if (wheels.empty()) layOutDefaultWheels();
    world_->attachVehicle(*this, *rb, wheelSetups());
    steering_.assign(wheels.size(), 0.0f);
    attached_ = true;
}

float CarController::speed() const {
    RigidBody* rb = body();
    return rb ? rb->velocity().length() * kmhPerMs : 0;
}

// Rescales the current velocity, so a car rolling backwards or sliding keeps its course; below
// about 0.001 m/s there is no usable direction and the car's forward axis is taken. Zero or a
// negative speed also stops the spin. For example, 36 km/h becomes 10 m/s.
void CarController::setSpeed(float kmh) {
    RigidBody* rb = body();
    if (!rb) return;
    if (kmh <= 0) {
        rb->setVelocity(Vec3::zero());
        rb->setAngularVelocity(Vec3::zero());
        return;
    }
    Vec3 v = rb->velocity();
    Vec3 along = v.sqrLength() > 1e-6f ? v.normalized() : transform().forward();
    rb->setVelocity(along * (kmh / kmhPerMs));
}

int CarController::direction() const {
    RigidBody* rb = body();
    if (!rb) return 0;
    float forward = Vec3::dot(rb->velocity(), transform().forward()) * kmhPerMs;
    if (forward > 0.5f) return 1;
    if (forward < -0.5f) return -1;
    return 0;
}

// Also hands control back by setting canControl, which killEngine() leaves as it is.
void CarController::startEngine() {
    engineRunning_ = true;
    engineStarting_ = false;
    canControl = true;
}

void CarController::killEngine() {
    engineRunning_ = false;
    engineStarting_ = false;
}

void CarController::killOrStartEngine() { engineRunning_ ? killEngine() : startEngine(); }

// Marks the engine as starting when the routine is created, before its wait begins; startEngine()
// or killEngine() clears the mark.
Routine CarController::engineStartRoutine() {
    engineStarting_ = true;
    return startAfter(Ref<CarController>(this), engineStartDelay);
}

void CarController::startEngineDelayed(Script& host) {
    if (engineRunning_) return;
    host.startRoutine("startEngineDelayed", engineStartRoutine());
}

// Runs the routine on the first active and enabled script of the host. A null host and a host
// without such a script both end in the logged error.
void CarController::startEngineDelayedOn(GameObject* host) {
    if (host)
        for (Script* s : host->getComponents<Script>())
            if (s->isActiveAndEnabled()) {
                startEngineDelayed(*s);
                return;
            }
    Log::error("startEngineDelayed on \"" + gameObject().path() +
               "\" needs an object with an enabled script to run on");
}

// Clearing controlsFed_ is essential: otherwise the next step would map the stored controls over
// the values just set.
void CarController::setInputs(float gas, float brake, float steer) {
    gasInput = math::clamp01(gas);
    brakeInput = math::clamp01(brake);
    steerInput = math::clamp(steer, -1.0f, 1.0f);
    controlsFed_ = false;
}

// Replaces the whole set of controls unclamped, while the single setters below change one value
// and keep the rest. Each of them switches the car to mapped controls until setInputs() is called.
void CarController::feedControls(const ControlInputs& in) {
    controls_ = in;
    controlsFed_ = true;
}
void CarController::setGasPedal(float amount) {
    controls_.gas = math::clamp01(amount);
    controlsFed_ = true;
}
void CarController::setBrakePedal(float amount) {
    controls_.brake = math::clamp01(amount);
    controlsFed_ = true;
}
void CarController::setLeftPressed(bool held) {
    controls_.left = held;
    controlsFed_ = true;
}
void CarController::setRightPressed(bool held) {
    controls_.right = held;
    controlsFed_ = true;
}
void CarController::setSteeringWheelAngle(float degrees) {
    controls_.steeringWheelAngle = degrees;
    controlsFed_ = true;
}
void CarController::setTilt(float g) {
    controls_.tilt = g;
    controlsFed_ = true;
}

// An index outside the last applied set gives 0 rather than reading past the end.
float CarController::wheelSteering(int wheel) const {
    return wheel >= 0 && wheel < int(steering_.size()) ? steering_[size_t(wheel)] : 0;
}

bool CarController::wheelGrounded(int wheel) const { return world_ && world_->wheelReading(*this, wheel).grounded; }
Vec3 CarController::wheelContactPoint(int wheel) const {
    return world_ ? world_->wheelReading(*this, wheel).contactPoint : Vec3::zero();
}

// Runs in a fixed sequence: map the controls, decide whether the car may drive, split the pedals
// into drive and braking, then hand each wheel its share. A car without a ready vehicle is skipped
// whole.
void CarController::beforePhysicsStep(float dt) {
    if (!world_ || !gameObject().activeInHierarchy()) return;
    RigidBody* rb = body();
    if (!rb || !world_->vehicleReady(*this)) return;
    // `wheels` is public and may have changed length since the last setup; the loop below writes
    // steering_ by wheel index, so the sizes must agree.
    if (steering_.size() != wheels.size()) steering_.assign(wheels.size(), 0.0f);

    // Happens even when the car may not drive, so the three public inputs keep following the
    // controls. The previous steerInput and dt go into the mapping, which makes its result depend
    // on the last step.
    if (controlsFed_) {
        DriveInputs mapped = mapControls(controlScheme, controls_, controlTuning, steerInput, dt);
        gasInput = mapped.gas;
        brakeInput = mapped.brake;
        steerInput = mapped.steer;
    }

    bool drives = enabled() && canControl && engineRunning_;
    float gas = drives ? math::clamp01(gasInput) : 0;
    float brake = drives ? math::clamp01(brakeInput) : 0;
    float steer = drives ? math::clamp(steerInput, -1.0f, 1.0f) : 0;

    Transform& t = transform();
    Vec3 forwardAxis = t.forward();
    Vec3 v = rb->velocity();
    float forwardKmh = Vec3::dot(v, forwardAxis) * kmhPerMs;
    float kmh = v.length() * kmhPerMs;

    // Throttle and brake become a drive (forwards or backwards) and a braking amount.
    float driveForward = 0, driveBackward = 0, braking = 0;
    if (!drives) {
        braking = 1;  // parked
    } else {
        // While rolling forwards the brake pedal only brakes, and any touch of it cuts the
        // throttle. The next branch mirrors this with the pedals swapped.
        if (forwardKmh > 0.5f) {
            braking = brake;
            if (brake == 0) driveForward = gas;
        } else if (forwardKmh < -0.5f) {
            braking = gas;
            if (gas == 0) driveBackward = brake;
        } else {
            // Within 0.5 km/h of standing a pedal picks the direction, and gas wins if both are
            // held. With only the brake held, the car starts backwards here and, past -0.5 km/h,
            // the branch above keeps it reversing.
            if (gas > 0)
                driveForward = gas;
            else
                driveBackward = brake;
        }
        if (gas == 0 && brake == 0 && kmh < 2) braking = 0.2f;  // holds still when left alone
        // Engine force has already faded out at the limit, so this handles a car pushed beyond it,
        // as on a slope. With a limit of 40, 43 km/h brakes at 0.6; the 1 km/h margin keeps the
        // brakes off at the limit itself.
        if (forwardKmh > maxspeed + 1) braking = std::max(braking, math::clamp01((forwardKmh - maxspeed) / 5));
        if (-forwardKmh > maxReverseSpeed + 1)
            braking = std::max(braking, math::clamp01((-forwardKmh - maxReverseSpeed) / 5));
    }

    // Averages the radius of the driven wheels to turn torque into force; tracks drive all wheels.
    // The 0.45 fallback avoids dividing by zero when none is driven, and then no wheel receives
    // engine force.
    int driven = 0;
    float radiusSum = 0;
    for (const Wheel& w : wheels)
        if (w.drive || tracked) ++driven, radiusSum += std::max(0.05f, w.radius);
    float driveRadius = driven ? radiusSum / float(driven) : 0.45f;
    float force = 0;
    // A torque of 4000 at radius 0.45 gives about 8889 N in total, or 4444 N on each of two driven
    // wheels. With a limit of 40 the force is full up to 36 km/h, half at 38 and zero from 40.
    if (driveForward > 0) force = engineTorque * driveForward / driveRadius * limiter(forwardKmh, maxspeed);
    if (driveBackward > 0) force = -engineTorque * driveBackward / driveRadius * limiter(-forwardKmh, maxReverseSpeed);

    // Full lock narrows with speed: at 20 of 40 km/h, 35 and 12 degrees blend to 23.5. The lower
    // bound of 1 guards the division against a zero maxspeed.
    float steerDegrees = steer * math::lerp(steerAngle, highSpeedSteerAngle, kmh / std::max(1.0f, maxspeed));
    for (int i = 0; i < int(wheels.size()); ++i) {
        const Wheel& w = wheels[size_t(i)];
        WheelControl c;
        if ((w.drive || tracked) && driven) c.engineForce = force / float(driven);
        // Braking acts on every wheel, driven or not, and each wheel's own radius turns the torque
        // into a force.
        c.brake = braking * brakeTorque / std::max(0.05f, w.radius);
        c.steering = (w.steer && !tracked) ? steerDegrees : 0;
        steering_[size_t(i)] = c.steering;
        world_->setWheelControl(*this, i, c);
    }

    // Tracks turn the machine about its own up axis at the rate the steering asks for.
    world_->setVehicleTurn(*this, tracked && steer != 0, steer * trackTurnRate * math::deg2Rad);

    // Rolling resistance against the motion along the vehicle, while a wheel touches the ground.
    bool grounded = false;
    // Stops at the first wheel that touches the ground, since one contact is enough.
    for (int i = 0; i < int(wheels.size()) && !grounded; ++i) grounded = world_->wheelReading(*this, i).grounded;
    // The 0.2 km/h threshold keeps the force from flipping sign around standstill. With the
    // defaults and 1500 kg it is 0.015 * 1500 * 9.81, about 221 N.
    if (grounded && std::fabs(forwardKmh) > 0.2f)
        rb->addForce(forwardAxis * (-math::sign(forwardKmh) * rollingResistance * rb->mass() * gravity));
}

// Places the wheel models after the step, when body pose and suspension readings belong together.
// Wheels without a model are passed over.
void CarController::afterPhysicsStep(float) {
    if (!world_ || !gameObject().activeInHierarchy() || !world_->vehicleReady(*this)) return;
    Transform& t = transform();
    Quat rot = t.rotation();
    Vec3 up = t.up();
    for (int i = 0; i < int(wheels.size()); ++i) {
        Transform* visual = wheels[size_t(i)].visual.get();
        if (!visual) continue;
        WheelReading r = world_->wheelReading(*this, i);
        Vec3 connection = t.transformPoint(wheels[size_t(i)].position);
        // The wheel centre hangs below its chassis mount by the current suspension length, along
        // the car's own up axis, so it stays in line when the car leans.
        visual->setPosition(connection - up * r.suspensionLength);
        // The order of the product matters: body rotation, then steering about the up axis, then
        // spin about the axle already steered. With the last two swapped, the steering axis would
        // turn with the rolling wheel.
        visual->setRotation(rot * Quat::angleAxis(wheelSteering(i), Vec3::up()) *
                            Quat::angleAxis(r.spin, Vec3::right()));
    }
}

}  // namespace gw
