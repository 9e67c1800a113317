/*
 * Shares a small cell that holds the target's pointer, without owning the target. Access goes
 * through get(), which reads the cell anew each time, so a result should not be kept longer than
 * the target is known to live.
 */
#pragma once
// Weak handle to a scene object or component: reads null once its target has been destroyed.
#include <cstddef>
#include <memory>

#include "platform/object.h"

namespace gw {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) cell_ = static_cast<const Object*>(target)->lifeCell();
    }
    // Goes through get(), so a handle whose target is gone converts to an empty one.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        if (!cell_ || !*cell_) return nullptr;
        return static_cast<T*>(*cell_);
    }
    T* operator->() const { return get(); }
    // No null check here or in operator->: test the handle first.
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Two handles whose different targets are both gone compare equal, as both read null.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { cell_.reset(); }

private:
    std::shared_ptr<Object*> cell_;
};

}  // namespace gw
