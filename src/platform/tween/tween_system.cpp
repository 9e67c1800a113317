/*
 * Keeps the running tweens and playing animations and advances both once per frame in afterUpdate.
 * add stores an entry, running its first write at once when there is no delay; step later starts,
 * moves or finishes it against game time. Cancelling and finishing only set an entry's done mark,
 * and the sweep in afterUpdate removes it. Animations are advanced after the tweens, so they write
 * last where both move the same property.
 */
#include "platform/tween/tween_system.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/time.h"
#include "platform/tween/tween_animation.h"

namespace gw {

namespace {
constexpr double timeTolerance = 1e-6;  // frame times add up in floating point
}

TweenSystem& TweenSystem::get() {
    Runtime* rt = Runtime::current();
    if (!rt) {
        // Without a current runtime a single static instance serves the calls.
        static TweenSystem detached;
        return detached;
    }
    if (TweenSystem* s = rt->service<TweenSystem>()) return *s;
    return rt->addService(std::make_unique<TweenSystem>());
}

// An entry without a target is never gone. A component also counts as gone once its game object is
// destroyed, even if it is not marked itself.
bool TweenSystem::targetGone(const std::shared_ptr<Object*>& target) {
    if (!target) return false;
    Object* o = *target;
    if (!o || o->isDestroyed()) return true;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().isDestroyed();
    return false;
}

// This works one way: a game object matches tweens on its components, but a component does not
// match tweens on its game object.
bool TweenSystem::belongsTo(const std::shared_ptr<Object*>& target, const Object* object) {
    if (!target || !*target || !object) return false;
    if (*target == object) return true;
    auto* c = dynamic_cast<Component*>(*target);
    return c && &c->gameObject() == object;
}

TweenHandle TweenSystem::add(Object* target, float duration, TweenOptions options, Begin begin) {
    Entry e;
    e.id = nextId_++;
    if (target) e.target = target->lifeCell();
    e.duration = std::max(0.0f, duration);
    e.startsAt = Time::timeExact() + std::max(0.0f, options.delay);
    e.ease = options.ease;
    e.onComplete = std::move(options.onComplete);
    e.begin = std::move(begin);
    // afterUpdate skips entries made in the current frame, so a tween started by another tween's
    // callback waits for the next one.
    e.createdInFrame = Time::frameCount();
    if (options.delay <= 0) {
        e.started = true;
        e.apply = e.begin();
        if (e.duration <= 0) {
            // The entry is never stored, so isActive is false for the returned id.
            e.apply(1, true);
            if (e.onComplete) e.onComplete();
            return TweenHandle(e.id);  // already over
        }
        e.apply(0, false);
    }
    long long id = e.id;
    entries_.push_back(std::move(e));
    return TweenHandle(id);
}

bool TweenSystem::isActive(long long id) const {
    for (auto& e : entries_)
        if (e.id == id) return !e.done && !targetGone(e.target);
    return false;
}

void TweenSystem::cancel(long long id) {
    // Erasing here would disturb the loop in afterUpdate when a writer or onComplete cancels a
    // tween.
    for (auto& e : entries_)
        if (e.id == id) e.done = true;
}

void TweenSystem::cancelAll(const Object* target) {
    for (auto& e : entries_)
        if (belongsTo(e.target, target)) e.done = true;
}

bool TweenSystem::isTweening(const Object* target) const {
    for (auto& e : entries_)
        if (!e.done && !targetGone(e.target) && belongsTo(e.target, target)) return true;
    return false;
}

size_t TweenSystem::activeCount() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(),
                                [](const Entry& e) { return !e.done && !targetGone(e.target); }));
}

void TweenSystem::track(TweenAnimation* animation) {
    // A second entry for the same animation would advance it twice per frame.
    for (auto& a : animations_)
        if (a.get() == animation) return;
    animations_.push_back(animation);
}

bool TweenSystem::step(Entry& e, double now) {
    if (targetGone(e.target)) return false;  // quietly: no write, no onComplete
    if (!e.started) {
        if (now < e.startsAt - timeTolerance) return true;
        e.started = true;
        e.apply = e.begin();
    }
    // Time counts from the end of the delay, not from the frame that noticed it: with startsAt
    // 0.8, now 0.81 and a duration of 0.5, the first share is 0.02.
    double elapsed = now - e.startsAt;
    if (e.duration <= 0 || elapsed >= double(e.duration) - timeTolerance) {
        e.apply(1, true);
        e.done = true;
        // The last write may itself have destroyed the target, so it is checked again before the
        // callback.
        if (e.onComplete && !targetGone(e.target)) e.onComplete();
        return false;
    }
    e.apply(evaluateEase(e.ease, float(elapsed / double(e.duration))), false);
    return true;
}

void TweenSystem::afterUpdate() {
    double now = Time::timeExact();
    long long frame = Time::frameCount();
    // Writers may start or cancel tweens: entries are reached by index (a deque keeps them in
    // place as it grows) and finished ones are only marked, then swept.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.done || e.createdInFrame == frame) continue;
        if (!step(e, now)) e.done = true;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.done; });

    float dt = Time::deltaTime();
    // The loop runs over a copy because an onComplete handler can play another animation, and
    // track would then grow animations_ during the iteration.
    auto playing = animations_;
    for (auto& a : playing)
        if (TweenAnimation* anim = a.get(); anim && !anim->isDestroyed()) anim->advance(dt, frame);
    // Paused and finished animations are dropped here; startPlaying registers them again.
    std::erase_if(animations_, [](const Ref<TweenAnimation>& a) { return !a || a->isDestroyed() || !a->isPlaying(); });
}

}  // namespace gw
