#pragma once
// Runs the tweens (tween.h) and the scene's tween animations, after every script's update.
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/tween/tween.h"

namespace gw {

class TweenAnimation;

class TweenSystem final : public FrameSystem {
public:
    // The current runtime's tween system, installed on first use.
    static TweenSystem& get();

    // Writes the value for an eased share of the way (exactly the end value when `last`).
    using Apply = std::function<void(float eased, bool last)>;
    // Called when the tween starts: takes the start value and returns the writer.
    using Begin = std::function<Apply()>;
    TweenHandle add(Object* target, float duration, TweenOptions options, Begin begin);

    bool isActive(long long id) const;
    void cancel(long long id);
    void cancelAll(const Object* target);
    bool isTweening(const Object* target) const;
    size_t activeCount() const;

    // Tween animations that play are advanced here too.
    void track(TweenAnimation* animation);

    int order() const override { return 0; }
    void afterUpdate() override;

private:
    struct Entry {
        long long id = 0;
        std::shared_ptr<Object*> target;  // null: no target
        float duration = 0;
        double startsAt = 0;  // game time at which the delay is over
        Ease ease = defaultEase;
        std::function<void()> onComplete;
        Begin begin;
        Apply apply;
        bool started = false;
        bool done = false;
        long long createdInFrame = 0;
    };
    static bool targetGone(const std::shared_ptr<Object*>& target);
    static bool belongsTo(const std::shared_ptr<Object*>& target, const Object* object);
    // Advances one entry to `now`; false once it has finished.
    bool step(Entry& e, double now);

    std::deque<Entry> entries_;
    std::vector<Ref<TweenAnimation>> animations_;
    long long nextId_ = 1;
};

}  // namespace gw
