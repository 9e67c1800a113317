/*
 * Turns each tween call into a pair of closures for TweenSystem, which does the timing, easing and
 * cleanup. The outer closure runs once when the tween starts and fixes its start value; the inner
 * one it returns writes the value on each update. The property calls share propertyTween and
 * differ only in how they read and write, while value passes its numbers to a callback.
 */
#include "platform/tween/tween.h"

#include "platform/transform.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"

namespace gw {

// Id 0 is the empty handle, and TweenSystem numbers its tweens from 1, so an empty handle is
// inactive without a lookup.
bool TweenHandle::isActive() const { return id_ && TweenSystem::get().isActive(id_); }
void TweenHandle::cancel() {
    if (id_) TweenSystem::get().cancel(id_);
}

namespace {
// The last write returns b itself, since interpolating at 1 can miss it by a rounding error.
// Interpolation is unclamped so the Back curves can overshoot: from 10 to 20 with eased -0.1 gives
// 9.
float between(float a, float b, float eased, bool last) { return last ? b : math::lerpUnclamped(a, b, eased); }
Vec3 between(Vec3 a, Vec3 b, float eased, bool last) { return last ? b : Vec3::lerpUnclamped(a, b, eased); }

// A tween that writes into something it reads its start from, when it starts.
template <class T, class Get, class Set>
TweenHandle propertyTween(Object* target, T to, float duration, TweenOptions options, Get get, Set set) {
    // A null target yields an empty handle: nothing is scheduled and onComplete does not run.
    if (!target) return {};
    return TweenSystem::get().add(target, duration, std::move(options), [to, get, set]() -> TweenSystem::Apply {
        T from = get();
        return [from, to, set](float eased, bool last) { set(between(from, to, eased, last)); };
    });
}
}  // namespace

// Both ends are fixed in the call, even with a delay. An empty onUpdate is skipped, but the tween
// still runs its time and completes.
TweenHandle Tween::value(Object* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                         TweenOptions options) {
    return TweenSystem::get().add(owner, duration, std::move(options), [from, to, onUpdate]() -> TweenSystem::Apply {
        return [from, to, onUpdate](float eased, bool last) {
            if (onUpdate) onUpdate(between(from, to, eased, last));
        };
    });
}

TweenHandle Tween::anchoredPosition(UiRect* rect, Vec3 to, float duration, TweenOptions options) {
    return propertyTween(
        rect, to, duration, std::move(options), [rect] { return rect->anchoredPosition; },
        [rect](Vec3 v) { rect->anchoredPosition = v; });
}

TweenHandle Tween::scrollbarValue(UiScrollbar* bar, float to, float duration, TweenOptions options) {
    return propertyTween(
        bar, to, duration, std::move(options), [bar] { return bar->value(); }, [bar](float v) { bar->setValue(v); });
}

TweenHandle Tween::fillAmount(UiImage* image, float to, float duration, TweenOptions options) {
    return propertyTween(
        image, to, duration, std::move(options), [image] { return image->fillAmount(); },
        [image](float v) { image->setFillAmount(v); });
}

TweenHandle Tween::move(Transform* t, Vec3 to, float duration, TweenOptions options) {
    return propertyTween(
        t, to, duration, std::move(options), [t] { return t->position(); }, [t](Vec3 v) { t->setPosition(v); });
}

TweenHandle Tween::moveX(Transform* t, float to, float duration, TweenOptions options) {
    return propertyTween(
        t, to, duration, std::move(options), [t] { return t->position().x; },
        [t](float x) {
            // The position is read again on each write, so y and z keep what other code has set
            // since the tween began.
            Vec3 p = t->position();
            p.x = x;
            t->setPosition(p);
        });
}

TweenHandle Tween::moveLocal(Transform* t, Vec3 to, float duration, TweenOptions options) {
    return propertyTween(
        t, to, duration, std::move(options), [t] { return t->localPosition(); },
        [t](Vec3 v) { t->setLocalPosition(v); });
}

TweenHandle Tween::scale(Transform* t, Vec3 to, float duration, TweenOptions options) {
    return propertyTween(
        t, to, duration, std::move(options), [t] { return t->localScale(); }, [t](Vec3 v) { t->setLocalScale(v); });
}

void Tween::cancelAll(const Object* target) { TweenSystem::get().cancelAll(target); }
bool Tween::isTweening(const Object* target) { return TweenSystem::get().isTweening(target); }

}  // namespace gw
