#include "platform/animation/animation_system.h"

#include "platform/time.h"

namespace gw {

AnimationSystem& AnimationSystem::of(Runtime& runtime) {
    if (auto* s = runtime.service<AnimationSystem>()) return *s;
    return runtime.addService(std::make_unique<AnimationSystem>());
}

void AnimationSystem::add(Animated* a) { animated_.add(a); }

void AnimationSystem::remove(Animated* a) { animated_.remove(a); }

size_t AnimationSystem::count() const { return animated_.count(); }

void AnimationSystem::afterUpdate() {
    float dt = Time::deltaTime();
    // An animation event may enable another animated component: it is stepped in this pass.
    animated_.step([dt](Animated& a) { a.animate(dt); });
}

}  // namespace gw
