/*
 * Moves an object along a SplinePath by keeping a distance travelled and a direction of 1 or -1.
 * Once a frame PathMoverSystem calls frameTick on the movers that onEnable has added; frameTick
 * saves up time and hands it to advance, which works out the new distance and deals with the
 * path's ends. place then turns the distance into a position and heading on the transform. The
 * other methods change the same state, so their effect on the motion shows at the next advance,
 * while restart and setDistance also place the object at once.
 */
#include "platform/splines/path_mover.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/stepped_list.h"
#include "platform/time.h"

namespace gw {

namespace {

// Moves every enabled path mover once a frame, after the scripts' updates.
class PathMoverSystem final : public FrameSystem {
public:
    // The system is added to the runtime when its first path mover is enabled.
    static PathMoverSystem& of(Runtime& rt) {
        if (auto* s = rt.service<PathMoverSystem>()) return *s;
        return rt.addService(std::make_unique<PathMoverSystem>());
    }
    void add(PathMover* m) { movers_.add(m); }
    void remove(PathMover* m) { movers_.remove(m); }
    int order() const override { return 95; }
    void afterUpdate() override {
        float dt = Time::deltaTime();
        long long frame = Time::frameCount();
        movers_.step([dt, frame](PathMover& m) { m.frameTick(dt, frame); });
    }

private:
    SteppedList<PathMover> movers_;
};

}  // namespace

void PathMover::startMoving() {
    moving_ = true;
    // Keeps onEnable from applying moveOnStart again: a mover that was stopped, disabled and
    // enabled stays stopped.
    startedOnce_ = true;
}

void PathMover::stopMoving() { moving_ = false; }

void PathMover::restart() {
    distance_ = 0;
    direction_ = 1;
    paused_ = false;
    resumeAt_ = -1;
    startMoving();
    place();
}

void PathMover::pause() {
    paused_ = true;
    // -1 means that no time is set for resuming, so pause during a pauseFor makes the pause
    // indefinite.
    resumeAt_ = -1;
}

void PathMover::pauseFor(float seconds) {
    paused_ = true;
    // A negative time counts as 0, which ends the pause at the next advance. A second call
    // replaces the earlier end time.
    resumeAt_ = Time::timeExact() + std::max(0.0f, seconds);
}

void PathMover::resume() {
    paused_ = false;
    resumeAt_ = -1;
}

void PathMover::setDistance(float d) {
    SplinePath* p = path.get();
    float len = p ? p->length() : 0;
    // A closed path wraps and an open one clamps: with length 10, a distance of 12 becomes 2 or
    // 10. The lower bound keeps repeat from getting a zero length. Without a path the distance
    // becomes 0.
    distance_ = p && p->closed ? math::repeat(d, std::max(len, 1e-6f)) : math::clamp(d, 0.0f, len);
    if (p) place();
}

float PathMover::progress() const {
    SplinePath* p = path.get();
    float len = p ? p->length() : 0;
    return len > 0 ? distance_ / len : 0;
}

// How many changes the transform and those above it have had: the same count, the same world
// rotation (the counts only go up, and a new parent counts as a change of the child).
std::uint64_t PathMover::chainChanges(const Transform& t) {
    std::uint64_t sum = 0;
    for (const Transform* p = &t; p; p = p->parent()) sum += p->changes();
    return sum;
}

void PathMover::place() {
    SplinePath* p = path.get();
    if (!p) return;
    Transform* moved = body.get();
    if (!moved) moved = &transform();
    SplinePath::Place at = p->placeAtDistance(distance_);
    // On the way back direction_ is -1, so the object faces the way it travels.
    Vec3 dir = at.direction * float(direction_);
    // Along a straight stretch the heading stays as it was: only the position is written, unless
    // something else has turned the object (or what it hangs from) since.
    bool turn = orientToPath && dir.sqrLength() > 0 &&
                !(moved == placed_ && dir == placedDirection_ && chainChanges(*moved) == placedChanges_);
    if (turn) {
        moved->setPositionAndRotation(at.point, Quat::lookRotation(dir));
        placedDirection_ = dir;
    } else {
        moved->setPosition(at.point);
    }
    placed_ = moved;
    // Counted after the write, so that the mover's own change isn't taken for somebody else's at
    // the next call.
    placedChanges_ = chainChanges(*moved);
}

void PathMover::advance(float dt) {
    SplinePath* p = path.get();
    if (!p) {
        // The flag keeps a mover without a path from logging the error every frame.
        if (!reportedNoPath_) {
            reportedNoPath_ = true;
            Log::error("PathMover on \"" + gameObject().path() + "\" has no path to follow");
        }
        return;
    }
    // A timed pause ends only here, so it lasts until the first advance at or after its end time.
    if (paused_ && resumeAt_ >= 0 && Time::timeExact() >= resumeAt_) resume();
    if (!isMoving() || dt <= 0) return;
    float len = p->length();
    if (len <= 0) return;
    float d = distance_ + speed * dt * float(direction_);
    bool hitEnd = false;
    if (p->closed) {
        // Closed paths ignore endBehaviour. With length 10, a step of 1 from 9.5 wraps to 0.5 and
        // counts as reaching the end.
        if (d >= len || d < 0) hitEnd = true;
        d = math::repeat(d, len);
    } else if (d >= len || d <= 0) {
        // An end counts only when the mover is heading for it: at distance 0 with direction 1 and
        // speed 0, d is 0 but no event follows.
        hitEnd = (d >= len && direction_ > 0) || (d <= 0 && direction_ < 0);
        switch (endBehaviour) {
            case PathEnd::Stop:
                d = math::clamp(d, 0.0f, len);
                if (hitEnd) moving_ = false;
                break;
            case PathEnd::Loop:
                // The overshoot is carried over: with length 10, 10.4 becomes 0.4, and going
                // backwards -0.4 becomes 9.6. Only one length is taken off, so the clamp below
                // catches longer steps: 25 gives 15, then 10.
                d = direction_ > 0 ? (d >= len ? d - len : d) : (d <= 0 ? d + len : d);
                d = math::clamp(d, 0.0f, len);
                break;
            case PathEnd::PingPong:
                if (d >= len) {
                    // The overshoot is reflected: with length 10, 10.4 becomes 9.6 and the
                    // direction turns. A step to 25 would give -5, which the clamp brings to 0.
                    d = len - (d - len);
                    direction_ = -1;
                } else if (d <= 0) {
                    d = -d;
                    direction_ = 1;
                }
                d = math::clamp(d, 0.0f, len);
                break;
        }
    }
    distance_ = d;
    place();
    // Comes last, when distance and transform are up to date, so a listener that calls restart or
    // setDistance isn't overwritten by this step.
    if (hitEnd) reachedEnd.invoke();
}

void PathMover::setFrameStride(int frames, int phase) {
    stride_ = std::max(1, frames);
    // % keeps the sign of a negative phase; adding the stride brings it into range. Stride 4 with
    // phase -1 gives 3.
    phase_ = ((phase % stride_) + stride_) % stride_;
}

void PathMover::frameTick(float dt, long long frame) {
    // Skipped frames still add their time, so the speed doesn't depend on the stride. With stride
    // 3 and phase 1 the mover advances on frames 2, 5, 8, each time by the sum of three frames.
    owed_ += dt;
    if (stride_ > 1 && (frame + phase_) % stride_ != 0) return;
    float due = owed_;
    owed_ = 0;
    advance(due);
}

void PathMover::onEnable() {
    owed_ = 0;          // it stood while it was off: nothing to make up
    placed_ = nullptr;  // and its heading is written again
    PathMoverSystem::of(runtime()).add(this);
    if (moveOnStart && !startedOnce_) startMoving();
    // Puts the object on its path right away, even when it isn't going to move.
    place();
}

void PathMover::onDisable() {
    // Looks the system up without of, which would create one just to remove from it.
    if (auto* s = runtime().service<PathMoverSystem>()) s->remove(this);
}

void PathMover::describe(Describe<PathMover>& d) {
    d.field("path", &PathMover::path);
    d.field("body", &PathMover::body);
    d.field("speed", &PathMover::speed);
    d.field("endBehaviour", &PathMover::endBehaviour);
    d.field("moveOnStart", &PathMover::moveOnStart);
    d.field("orientToPath", &PathMover::orientToPath);
    d.field("reachedEnd", &PathMover::reachedEnd);
    // Writing the property goes through setDistance, so the value is wrapped or clamped and the
    // object moves with it.
    d.property("distance", &PathMover::distance, &PathMover::setDistance);
    // Setting it pauses (indefinitely) or resumes.
    d.property("paused", &PathMover::isPaused, &PathMover::setPaused);
    d.method("startMoving", &PathMover::startMoving);
    d.method("stopMoving", &PathMover::stopMoving);
    d.method("restart", &PathMover::restart);
    d.method("pause", &PathMover::pause);
    d.method("pauseFor", &PathMover::pauseFor);
    d.method("resume", &PathMover::resume);
}
GW_REGISTER(PathMover);

}  // namespace gw
