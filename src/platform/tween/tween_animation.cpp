/*
 * Moves one property of an object along a line whose ends are captured on first use. The state is
 * position_, the share of the pass covered, together with a direction, a pass count and any delay
 * left. The play calls set that state and register with TweenSystem, which then calls advance once
 * per frame. advance moves position_, handles the turn at either end, and apply writes the
 * matching value.
 */
#include "platform/tween/tween_animation.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_rect.h"

namespace gw {

GameObject* TweenAnimation::targetObject() const {
    if (GameObject* t = target.get()) return t;
    return &gameObject();
}

// A missing object or UiRect reads as the zero vector; capture checks for the UiRect before the
// start value is taken.
Vec3 TweenAnimation::read() const {
    GameObject* go = moving_.get();
    if (!go) return {};
    switch (property) {
        case TweenProperty::AnchoredPosition: {
            const UiRect* r = go->getComponent<UiRect>();
            return r ? r->anchoredPosition : Vec3{};
        }
        case TweenProperty::LocalPosition:
            return go->transform().localPosition();
        case TweenProperty::LocalScale:
            return go->transform().localScale();
        case TweenProperty::LocalEulerAngles:
            return go->transform().localEulerAngles();
    }
    return {};
}

void TweenAnimation::write(Vec3 v) const {
    GameObject* go = moving_.get();
    if (!go) return;
    switch (property) {
        case TweenProperty::AnchoredPosition:
            if (UiRect* r = go->getComponent<UiRect>()) r->anchoredPosition = v;
            break;
        case TweenProperty::LocalPosition:
            go->transform().setLocalPosition(v);
            break;
        case TweenProperty::LocalScale:
            go->transform().setLocalScale(v);
            break;
        case TweenProperty::LocalEulerAngles:
            go->transform().setLocalEulerAngles(v);
            break;
    }
}

// Every play or rewind passes through here, but the object and both ends are fixed only the first
// time, so later edits to from, to or target do not move them. A missing UiRect is logged once,
// and each failing call still returns false.
bool TweenAnimation::capture() {
    if (property == TweenProperty::AnchoredPosition && !targetObject()->getComponent<UiRect>()) {
        if (!reportedBadTarget_)
            Log::error("TweenAnimation on \"" + gameObject().path() + "\": \"" + targetObject()->path() +
                       "\" has no UiRect, so there is no anchored position to move");
        reportedBadTarget_ = true;
        return false;
    }
    if (!captured_) {
        moving_ = targetObject();
        start_ = fromCurrent ? read() : from;
        // With relative set, a start of (10, 0, 0) and a to of (5, 0, 0) end at (15, 0, 0).
        end_ = relative ? start_ + to : to;
        captured_ = true;
    }
    return true;
}

// The ends are written as captured, without going through the curve. The ease depends on position_
// alone, so a backward play retraces the forward path.
void TweenAnimation::apply() {
    if (position_ <= 0)
        write(start_);
    else if (position_ >= 1)
        write(end_);
    else
        write(Vec3::lerpUnclamped(start_, end_, evaluateEase(ease, position_)));
}

void TweenAnimation::startPlaying() {
    playing_ = true;
    // advance skips this frame, so the first step does not count time that passed before the play
    // call.
    startedInFrame_ = Time::frameCount();
    TweenSystem::get().track(this);
}

void TweenAnimation::playForward() {
    if (!capture()) return;
    if (direction_ < 0 && returning_) returning_ = false;  // a yoyo return turned forward again
    direction_ = 1;
    if (position_ >= 1) return;  // already at the end
    // The pass count keeps a loop that is paused exactly at the start of a later pass from waiting
    // for the delay again.
    if (position_ <= 0 && passes_ == 0) delayLeft_ = delay;
    startPlaying();
}

// Clearing returning_ makes this a plain backward play: it stops at the start without counting a
// pass or raising onComplete.
void TweenAnimation::playBackward() {
    if (!capture()) return;
    direction_ = -1;
    returning_ = false;
    delayLeft_ = 0;
    if (position_ <= 0) return;  // already at the start
    startPlaying();
}

void TweenAnimation::play() {
    if (direction_ > 0)
        playForward();
    else
        playBackward();
}

void TweenAnimation::pause() { playing_ = false; }

// Besides stopping, this clears the pass count and direction, so the next play runs forward with
// its delay and full number of loops. The start value is written immediately.
void TweenAnimation::rewind() {
    playing_ = false;
    direction_ = 1;
    returning_ = false;
    passes_ = 0;
    delayLeft_ = 0;
    position_ = 0;
    if (capture()) apply();
}

void TweenAnimation::restart() {
    rewind();
    playForward();
}

void TweenAnimation::advance(float dt, long long frame) {
    if (!playing_ || frame == startedInFrame_) return;
    if (!moving_ || moving_->isDestroyed()) {
        playing_ = false;  // what it moved is gone: stop quietly
        return;
    }
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 1e-6f) return;
        // Time beyond the delay goes into the movement: with 0.01 s left and a frame of 0.016 s,
        // 0.006 s is spent moving.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // A duration of zero covers the whole way in one step, which avoids dividing by zero, and it
    // does not loop even when loops is -1.
    bool instant = duration <= 0;
    float step = instant ? 1 : dt / duration;
    position_ += float(direction_) * step;

    // The tolerance ends the pass on this frame when the summed steps fall a rounding error short
    // of 1.
    if (direction_ > 0 && position_ >= 1 - 1e-6f) {
        ++passes_;
        bool more = !instant && (loops < 0 || passes_ < loops);
        if (!more) {
            position_ = 1;
            playing_ = false;
            // The end value and the stopped state are in place before the handler runs, so a
            // handler that calls restart or playBackward is not overruled afterwards.
            apply();
            onComplete.invoke();
            return;
        }
        if (loopType == TweenLoopType::Yoyo) {
            // The overshoot is reflected to keep the pace even: 1.05 becomes 0.95 on the way back.
            // A restart loop carries it over instead, so 1.05 becomes 0.05.
            position_ = 2 - position_;
            direction_ = -1;
            returning_ = true;
        } else {
            position_ -= 1;
        }
    } else if (direction_ < 0 && position_ <= 1e-6f) {
        // The way back counts as a pass of its own, so a yoyo with loops set to 2 goes out and
        // back, then raises onComplete at the start.
        if (returning_) {
            ++passes_;
            bool more = !instant && (loops < 0 || passes_ < loops);
            if (!more) {
                position_ = 0;
                playing_ = false;
                returning_ = false;
                apply();
                onComplete.invoke();
                return;
            }
            position_ = -position_;
            direction_ = 1;
            returning_ = false;
        } else {
            position_ = 0;
            playing_ = false;
        }
    }
    apply();
}

void TweenAnimation::onEnable() {
    // autoPlayed_ is not reset, so disabling and enabling the component again does not replay it.
    if (autoPlay && !autoPlayed_) {
        autoPlayed_ = true;
        playForward();
    }
}

void TweenAnimation::describe(Describe<TweenAnimation>& d) {
    d.field("target", &TweenAnimation::target);
    d.field("property", &TweenAnimation::property);
    d.field("from", &TweenAnimation::from);
    d.field("to", &TweenAnimation::to);
    d.field("fromCurrent", &TweenAnimation::fromCurrent);
    d.field("relative", &TweenAnimation::relative);
    d.field("duration", &TweenAnimation::duration);
    d.field("delay", &TweenAnimation::delay);
    d.field("ease", &TweenAnimation::ease);
    d.field("loops", &TweenAnimation::loops);
    d.field("loopType", &TweenAnimation::loopType);
    d.field("autoPlay", &TweenAnimation::autoPlay);
    d.field("onComplete", &TweenAnimation::onComplete);
    d.property("isPlaying", &TweenAnimation::isPlaying, &TweenAnimation::setPlaying);
    d.method("play", &TweenAnimation::play);
    d.method("playForward", &TweenAnimation::playForward);
    d.method("playBackward", &TweenAnimation::playBackward);
    d.method("pause", &TweenAnimation::pause);
    d.method("rewind", &TweenAnimation::rewind);
    d.method("restart", &TweenAnimation::restart);
}
GW_REGISTER(TweenAnimation);

}  // namespace gw
