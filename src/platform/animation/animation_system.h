#pragma once
// Moves every enabled animator and clip player once a frame, after all scripts' updates (so that
// parameters set in update show the same frame), on game time. Installed in the runtime by the
// first animated component that is enabled.
#include "platform/runtime.h"
#include "platform/stepped_list.h"

namespace gw {

// A component the animation system steps.
class Animated {
public:
    virtual ~Animated() = default;
    virtual void animate(float deltaTime) = 0;
};

class AnimationSystem final : public FrameSystem {
public:
    static AnimationSystem& of(Runtime& runtime);

    void add(Animated* a);
    void remove(Animated* a);
    size_t count() const;

    // After the scripts' updates and the tweens; before cutscenes, which have the last word on a pose.
    int order() const override { return 100; }
    void afterUpdate() override;

private:
    SteppedList<Animated> animated_;
};

}  // namespace gw
