#include "world/Traffic.h"

#include <array>
#include <cmath>
#include <limits>
#include <memory>

#include "common/support.h"
#include "platform/log.h"
#include "platform/physics/physics_world.h"
#include "platform/render_data/camera.h"
#include "platform/runtime.h"
#include "platform/time.h"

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

// Where the cameras are, for all the cars of a runtime: the list of cameras is made again once a
// second (cameras come and go rarely, and a scene-wide search is not a per-car cost), their places
// once a frame.
class TrafficView {
public:
    static TrafficView& of(Runtime& rt) {
        if (auto* v = rt.service<TrafficView>()) return *v;
        return rt.addService(std::make_unique<TrafficView>());
    }

    // Distance to the nearest enabled camera; 0 with none (as near as can be).
    float nearestCamera(Vec3 p) {
        long long frame = Time::frameCount();
        if (frame != placedAt_) place(frame);
        float best = std::numeric_limits<float>::infinity();
        for (Vec3 c : places_) best = std::min(best, (c - p).sqrLength());
        return places_.empty() ? 0 : std::sqrt(best);
    }

private:
    static constexpr long long relistFrames = 60;

    void place(long long frame) {
        if (frame < listedAt_ || frame - listedAt_ >= relistFrames) {
            listedAt_ = frame;
            cameras_.clear();
            for (Camera* c : Camera::allCameras()) cameras_.emplace_back(c);
        }
        placedAt_ = frame;
        places_.clear();
        for (const Ref<Camera>& ref : cameras_)
            if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) places_.push_back(c->transform().position());
    }

    std::vector<Ref<Camera>> cameras_;
    std::vector<Vec3> places_;
    long long listedAt_ = -relistFrames, placedAt_ = -1;
};

int nextPhase = 0;  // spreads the far cars' frames evenly
}  // namespace

void Traffic::start() {
    if (Transform* driver = AI.get()) mover_ = driver->gameObject().getComponent<PathMover>();
    phase_ = nextPhase;
    nextPhase = (nextPhase + 1) % widestStride;
}

void Traffic::update() {
    if (stride_ > 1 && (Time::frameCount() + phase_) % stride_ != 0) return;
    chooseStride();
    lookForObstacles();
    wheelRot();
}

// On a frame it looks after itself: how often it does from now on, and its driver's mover with it
// (on the same frames, so that it moves right after it has looked ahead).
void Traffic::chooseStride() {
    int stride = strideAt(TrafficView::of(runtime()).nearestCamera(transform().position()));
    if (stride == stride_) return;
    stride_ = stride;
    if (PathMover* m = mover_.get()) m->setFrameStride(stride, phase_);
}

void Traffic::fixedUpdate() { fixedTime_ = Time::time(); }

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
    // The same angle for all four: one rotation, set on each.
    Quat turn = Quat::euler(fixedTime_ * WheelSpeed, 0, 0);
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
