#include "world/Traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render_data/camera.h"
#include "platform/runtime.h"
#include "platform/stepped_list.h"
#include "platform/time.h"
#include "world/WorldSupport.h"

namespace gw {

namespace {
constexpr float lookAhead = 8;
constexpr int wheelCount = 4;
constexpr std::array<const char*, 3> stopFor{"Player", "obs", "traffic"};

bool taggedToStopFor(const GameObject& o) {
    for (const char* tag : stopFor)
        if (o.compareTag(tag)) return true;
    return false;
}

// How often a car is looked after, by its distance to the nearest camera: every frame near one, so
// that nothing a player watches moves in steps; far off every second or fourth frame.
struct StrideBand {
    float from;
    int stride;
};
constexpr StrideBand strideBands[] = {{250, 4}, {100, 2}};
constexpr int widestStride = 4;

int strideAt(float distance) {
    for (const StrideBand& b : strideBands)
        if (distance >= b.from) return b.stride;
    return 1;
}

// Beyond this from every camera and from every machine of the player's a driving car leaves the
// physics world, and it comes back nearer than `physicsBackAt`: the player's machine, at its
// fastest, covers a few units between two of a far car's frames, so nothing of the player's can
// reach a car before it is back. The gap between the two keeps a car at the edge from coming and
// going every frame.
constexpr float physicsOutAt = 100;
constexpr float physicsBackAt = 90;

// What a camera could see of a car: within its far plane, and inside a cone round its view as wide
// as the widest screen's corners (a phone's 20:9 and then some), widened by the car's size and a
// few degrees for the frames between two of a far car's looks.
struct CameraView {
    Vec3 place, forward;
    float widest = 0;  // radians off its forward axis; 0: it sees all round (orthographic, too wide to bound)
    float reach = 0;

    static CameraView of(const Camera& c) {
        constexpr float widestAspect = 2.5f, spareDegrees = 5;
        CameraView v{c.transform().position(), c.transform().forward()};
        v.reach = c.farClipPlane + carRadius;
        if (!c.orthographic) {
            float halfHeight = std::tan(math::deg2Rad * std::clamp(c.fieldOfView, 1.0f, 179.0f) * 0.5f);
            float halfCorner = std::atan(halfHeight * std::sqrt(1 + widestAspect * widestAspect));
            float widest = halfCorner + math::deg2Rad * spareDegrees;
            if (widest < math::deg2Rad * 90) v.widest = widest;
        }
        return v;
    }
    bool couldSee(Vec3 p) const {
        Vec3 to = p - place;
        float d = to.length();
        if (d > reach) return false;
        if (widest <= 0 || d <= carRadius) return true;
        // The car's own size widens the cone by the angle it spans from here.
        float spans = std::asin(carRadius / d);
        float off = std::acos(std::clamp(Vec3::dot(to, forward) / d, -1.0f, 1.0f));
        return off <= widest + spans;
    }
    static constexpr float carRadius = 3;  // round a car, wheels and all
};

float nearestOf(const std::vector<Vec3>& places, Vec3 p) {
    float best = std::numeric_limits<float>::infinity();
    for (Vec3 c : places) best = std::min(best, (c - p).sqrLength());
    return std::sqrt(best);
}

// The town's cars, looked after in one pass a frame after the scripts' updates and before the
// path movers move (so that a car moves right after it has looked ahead): a car pays only on its
// own frames, with no per-frame hook of its own. Where the cameras and the player's machines are
// is read once a frame for all the cars. The machines come from the search by tag, which the
// runtime answers from its last one until tags or objects change; which cameras there are is found
// again once a second (a scene-wide search is not a per-car cost, and cameras come and go rarely).
class TrafficSchedule final : public FrameSystem {
public:
    static TrafficSchedule& of(Runtime& rt) {
        if (auto* s = rt.service<TrafficSchedule>()) return *s;
        return rt.addService(std::make_unique<TrafficSchedule>());
    }
    void add(Traffic* car) {
        cars_.add(car);
        relist_ = true;  // a scene came, with its cameras and machines
    }
    void remove(Traffic* car) { cars_.remove(car); }
    float fixedTime() const { return fixedTime_; }

    int order() const override { return 94; }  // the path movers' is 95
    void physicsStep(float) override { fixedTime_ = Time::time(); }
    void afterUpdate() override {
        if (cars_.empty()) return;
        long long frame = Time::frameCount();
        place(frame);
        cars_.step([&](Traffic& car) {
            int stride = car.frameStride();
            if (stride > 1 && (frame + car.framePhase()) % stride != 0) return;
            Vec3 p = car.transform().position();
            // With no camera every car is as near as can be: looked after every frame, in the physics.
            float camera = cameraPlaces_.empty() ? 0 : nearestOf(cameraPlaces_, p);
            float machine = nearestOf(machinePlaces_, p);
            bool seen = views_.empty() ||
                        std::any_of(views_.begin(), views_.end(), [p](const CameraView& v) { return v.couldSee(p); });
            car.lookAfter(camera, machine, seen, fixedTime_);
        });
    }

    // Spreads the far cars' frames evenly.
    int nextPhase() {
        int p = nextPhase_;
        nextPhase_ = (nextPhase_ + 1) % widestStride;
        return p;
    }

private:
    static constexpr long long relistFrames = 60;

    void place(long long frame) {
        if (relist_) {
            relist_ = false;
            camerasListedAt_ = frame - relistFrames;
        }
        if (frame < camerasListedAt_ || frame - camerasListedAt_ >= relistFrames) {
            camerasListedAt_ = frame;
            cameras_.clear();
            for (Camera* c : Camera::allCameras()) cameras_.emplace_back(c);
        }
        cameraPlaces_.clear();
        views_.clear();
        for (const Ref<Camera>& ref : cameras_)
            if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) {
                views_.push_back(CameraView::of(*c));
                cameraPlaces_.push_back(views_.back().place);
            }
        machinePlaces_.clear();
        for (GameObject* m : findGameObjectsWithTag(world::playerTag))
            machinePlaces_.push_back(m->transform().position());
    }

    SteppedList<Traffic> cars_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Vec3> cameraPlaces_, machinePlaces_;
    std::vector<CameraView> views_;
    long long camerasListedAt_ = 0;
    bool relist_ = true;
    float fixedTime_ = 0;
    int nextPhase_ = 0;
};
}  // namespace

void Traffic::start() {
    if (Transform* driver = AI.get()) mover_ = driver->gameObject().getComponent<PathMover>();
    body_ = getComponent<RigidBody>();
    for (Collider* c : gameObject().getComponents<Collider>()) colliders_.emplace_back(c);
    started_ = true;
}

void Traffic::onEnable() {
    TrafficSchedule& schedule = TrafficSchedule::of(runtime());
    phase_ = schedule.nextPhase();
    schedule.add(this);
}

void Traffic::onDisable() {
    if (auto* schedule = runtime().service<TrafficSchedule>()) schedule->remove(this);
    // Switched off or destroyed far off: what it took out of the physics goes back with it.
    returnToPhysics();
}

void Traffic::lookAfter(float cameraDistance, float machineDistance, bool seen, float fixedTime) {
    if (!started_) return;
    chooseStride(cameraDistance);
    lookForObstacles();
    choosePresence(cameraDistance, machineDistance);
    // The wheels' angle is the game time's: a car no camera sees shows the right one as soon as
    // it is seen again.
    if (seen) turnWheels(fixedTime);
}

// How often it looks after itself from now on, and its driver's mover with it (on the same
// frames, so that it moves right after it has looked ahead).
void Traffic::chooseStride(float cameraDistance) {
    int stride = strideAt(cameraDistance);
    if (stride == stride_) return;
    stride_ = stride;
    if (PathMover* m = mover_.get()) m->setFrameStride(stride, phase_);
}

// Out of the physics while it drives far from everything; back in near a camera or a machine of
// the player's, and while it stands halted: a halted car is what the cars behind it must see.
void Traffic::choosePresence(float cameraDistance, float machineDistance) {
    float nearest = std::min(cameraDistance, machineDistance);
    Transform* driver = AI.get();
    bool driving = driver && driver->gameObject().activeSelf();
    if (!inPhysics()) {
        if (nearest < physicsBackAt || !driving) returnToPhysics();
    } else if (nearest >= physicsOutAt && driving) {
        leavePhysics();
    }
}

void Traffic::leavePhysics() {
    for (const Ref<Collider>& ref : colliders_)
        if (Collider* c = ref.get(); c && c->enabled()) {
            c->setEnabled(false);
            taken_.push_back(ref);
        }
    if (RigidBody* b = body_.get(); b && b->enabled()) {
        b->setEnabled(false);
        bodyTaken_ = true;
    }
}

// The physics builds them again where the car stands now, before its next step or ray cast.
void Traffic::returnToPhysics() {
    if (bodyTaken_)
        if (RigidBody* b = body_.get()) b->setEnabled(true);
    bodyTaken_ = false;
    for (const Ref<Collider>& ref : taken_)
        if (Collider* c = ref.get()) c->setEnabled(true);
    taken_.clear();
}

void Traffic::lookForObstacles() {
    Transform* nose = raycastPoint.get();
    if (!nose) return;  // no look-ahead: the driver is left as it is
    // Through trigger volumes: a machine's detecting volume reaches past its body, and a car that
    // took it for the nearest thing ahead would drive on into the machine.
    auto hit =
        raycast(nose->position(), nose->forward(), lookAhead, PhysicsWorld::defaultRaycastLayers, TriggerQuery::Ignore);
    bool blocked = hit && hit->gameObject && taggedToStopFor(*hit->gameObject);
    Transform* driver = AI.get();
    if (!driver) {
        if (!reportedDriver_) support::missing(*this, "AI", "the car cannot be stopped or started");
        reportedDriver_ = true;
        return;
    }
    if (driver->gameObject().activeSelf() == blocked) driver->gameObject().setActive(!blocked);
}

void Traffic::wheelRot() {
    auto* schedule = runtime().service<TrafficSchedule>();
    turnWheels(schedule ? schedule->fixedTime() : Time::time());
}

void Traffic::turnWheels(float fixedTime) {
    // The same angle for all four: one rotation, set on each.
    Quat turn = Quat::euler(fixedTime * WheelSpeed, 0, 0);
    int turned = 0;
    for (size_t i = 0; i < WheelArrays.size() && i < wheelCount; ++i)
        if (Transform* wheel = WheelArrays[i].get()) {
            wheel->setLocalRotation(turn);
            ++turned;
        }
    if (turned < wheelCount && !reportedWheels_) {
        reportedWheels_ = true;
        Log::error(support::where(*this) + "WheelArrays has " + std::to_string(turned) +
                   " of its four wheels; the others do not turn");
    }
}

void Traffic::describe(Describe<Traffic>& d) {
    d.field("AI", &Traffic::AI);
    d.field("raycastPoint", &Traffic::raycastPoint);
    d.field("WheelArrays", &Traffic::WheelArrays);
    d.field("WheelSpeed", &Traffic::WheelSpeed);
    d.method("lookForObstacles", &Traffic::lookForObstacles);
    d.method("wheelRot", &Traffic::wheelRot);
}

GW_REGISTER(Traffic);

}  // namespace gw
