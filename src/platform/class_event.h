#pragma once
// Class-wide events: one subscriber list per event, a static member of the publishing class, that
// survives scene loads. A subscription is an (object, member function) pair held weakly: a
// subscriber destroyed without unsubscribing is skipped and dropped, never called.
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/object.h"

namespace gw {

class ClassEventBase {
public:
    ClassEventBase();
    virtual ~ClassEventBase();
    virtual void reset() = 0;
    virtual size_t subscriberCount() const = 0;
    // Subscriptions kept, those of destroyed subscribers not yet dropped included.
    virtual size_t heldCount() const = 0;
    // Tests start from a clean slate: every class-wide event loses its subscribers.
    static void resetAll();
    // Subscriptions kept by every class-wide event (soak tests watch it stay flat).
    static size_t heldCountAll();
};

template <class... Args>
class ClassEvent final : public ClassEventBase {
public:
    // Subscriptions of destroyed subscribers are dropped here too, not only when raising: an event
    // that is seldom raised would otherwise keep one per scene load for ever.
    template <class T>
    void subscribe(T* subscriber, void (T::*handler)(Args...)) {
        dropDead();
        entries_.push_back(Entry{subscriber->lifeCell(), keyOf(subscriber, handler),
                                 [subscriber, handler](Args... args) { (subscriber->*handler)(args...); }});
    }
    // Removes the most recent matching subscription; removing one that is not there does nothing.
    template <class T>
    void unsubscribe(T* subscriber, void (T::*handler)(Args...)) {
        Key key = keyOf(subscriber, handler);
        for (size_t i = entries_.size(); i-- > 0;)
            if (entries_[i].key == key) {
                entries_.erase(entries_.begin() + long(i));
                return;
            }
    }
    // Raises over a snapshot taken when raising starts (a handler may unsubscribe itself; one
    // removed meanwhile is still called this time, as the snapshot holds it).
    void raise(Args... args) {
        if (entries_.empty()) return;
        auto snapshot = entries_;
        for (auto& e : snapshot) {
            if (!e.cell || !*e.cell) continue;
            e.call(args...);
        }
        dropDead();
    }
    void reset() override { entries_.clear(); }
    size_t heldCount() const override { return entries_.size(); }
    size_t subscriberCount() const override {
        size_t n = 0;
        for (auto& e : entries_)
            if (e.cell && *e.cell) ++n;
        return n;
    }

private:
    struct Key {
        const void* object = nullptr;
        unsigned char handler[sizeof(void (Object::*)()) * 2] = {};
        bool operator==(const Key& o) const {
            return object == o.object && std::memcmp(handler, o.handler, sizeof handler) == 0;
        }
    };
    struct Entry {
        std::shared_ptr<Object*> cell;
        Key key;
        std::function<void(Args...)> call;
    };
    template <class T, class F>
    static Key keyOf(T* subscriber, F handler) {
        static_assert(sizeof(F) <= sizeof(Key::handler));
        Key k;
        k.object = static_cast<const Object*>(subscriber);
        std::memcpy(k.handler, &handler, sizeof(F));
        return k;
    }
    void dropDead() {
        std::erase_if(entries_, [](const Entry& e) { return !e.cell || !*e.cell; });
    }
    std::vector<Entry> entries_;
};

}  // namespace gw
