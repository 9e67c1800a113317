#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/time.h"

namespace gw {

AnimationSystem& AnimationSystem::of(Runtime& runtime) {
    if (auto* s = runtime.service<AnimationSystem>()) return *s;
    return runtime.addService(std::make_unique<AnimationSystem>());
}

void AnimationSystem::add(Animated* a) {
    if (std::find(animated_.begin(), animated_.end(), a) == animated_.end()) animated_.push_back(a);
}

void AnimationSystem::remove(Animated* a) {
    auto it = std::find(animated_.begin(), animated_.end(), a);
    if (it == animated_.end()) return;
    if (stepping_)
        *it = nullptr;
    else
        animated_.erase(it);
}

size_t AnimationSystem::count() const {
    return size_t(std::count_if(animated_.begin(), animated_.end(), [](Animated* a) { return a != nullptr; }));
}

void AnimationSystem::afterUpdate() {
    float dt = Time::deltaTime();
    stepping_ = true;
    // Index loop: an animation event may enable another animated component, which is appended.
    for (size_t i = 0; i < animated_.size(); ++i)
        if (Animated* a = animated_[i]) a->animate(dt);
    stepping_ = false;
    std::erase(animated_, nullptr);
}

}  // namespace gw
