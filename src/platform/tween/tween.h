#pragma once
// Tweens: a value moved from a start to an end over a duration, written on every update through a
// callback or straight into a property (a UI element's anchored position, a scrollbar's value, an
// image's fill, a transform's position or scale).
//
//   Tween::value(this, 0, 1, 3, [this](float v) { progressBar->setFillAmount(v); });
//   Tween::anchoredPosition(excavatorToMove.get(), excavatorEndValue, 3);
//   Tween::scrollbarValue(slider.get(), 0.5f, 0.5f, {.delay = 0.8f, .ease = Ease::InBack});
//
// The rules:
// - Game time: tweens advance by the frame's scaled time and stand still at time scale 0. They run
//   after every script's update, so a value written in update is overwritten by a running tween.
// - Every call starts a fresh tween, independent of any other running on the same thing (the one
//   started last writes last).
// - A tween starts when its delay has passed; a property tween takes its start value then. Without
//   a delay it starts at once: the start value is written in the call itself, and a tween of zero
//   duration writes its end value (and completes) in the call itself.
// - The end value is written exactly, on the update at which the duration has passed; then
//   onComplete runs.
// - Each tween has a target (the object it writes to, or the owner given to a value tween). Once the
//   target is destroyed the tween stops quietly: no more writes, no onComplete.
// - The default ease is Ease::Linear (see ease.h).
#include <functional>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween/ease.h"

namespace gw {

class Transform;
class UiImage;
class UiRect;
class UiScrollbar;

struct TweenOptions {
    float delay = 0;  // game seconds before it starts
    Ease ease = defaultEase;
    std::function<void()> onComplete = {};
};

class TweenHandle {
public:
    TweenHandle() = default;
    long long id() const { return id_; }
    bool isActive() const;  // waiting for its delay or moving
    void cancel();          // stops where it is; onComplete does not run

private:
    friend class TweenSystem;
    explicit TweenHandle(long long id) : id_(id) {}
    long long id_ = 0;
};

class Tween {
public:
    // `owner` guards the callback: once it is destroyed the tween stops. It may be null for a
    // callback that outlives every object.
    static TweenHandle value(Object* owner, float from, float to, float duration, std::function<void(float)> onUpdate,
                             TweenOptions options = {});
    static TweenHandle anchoredPosition(UiRect* rect, Vec3 to, float duration, TweenOptions options = {});
    static TweenHandle scrollbarValue(UiScrollbar* scrollbar, float to, float duration, TweenOptions options = {});
    static TweenHandle fillAmount(UiImage* image, float to, float duration, TweenOptions options = {});
    // World position; moveX changes only the world x.
    static TweenHandle move(Transform* transform, Vec3 to, float duration, TweenOptions options = {});
    static TweenHandle moveX(Transform* transform, float to, float duration, TweenOptions options = {});
    static TweenHandle moveLocal(Transform* transform, Vec3 to, float duration, TweenOptions options = {});
    static TweenHandle scale(Transform* transform, Vec3 to, float duration, TweenOptions options = {});

    // Every tween whose target is this object (or one of its components, for a scene object).
    static void cancelAll(const Object* target);
    static bool isTweening(const Object* target);
};

}  // namespace gw
