/*
 * Holds events with their due times and raises the ripe ones in afterUpdate(), ordered by due
 * time.
 */
#include "objectives/DelayedEventQueue.h"

#include <algorithm>

#include "platform/time.h"

namespace gw {

DelayedEventQueue& DelayedEventQueue::get() {
    Runtime* rt = Runtime::current();
    if (DelayedEventQueue* q = rt->service<DelayedEventQueue>()) return *q;
    return rt->addService(std::make_unique<DelayedEventQueue>());
}

// A negative delay counts as zero, yet the event still waits for a later frame.
void DelayedEventQueue::schedule(const Component& owner, const SceneEvent& event, float delaySeconds) {
    entries_.push_back(
        Entry{owner.lifeCell(), event, Time::timeExact() + std::max(0.0f, delaySeconds), Time::frameCount(), seq_++});
}

void DelayedEventQueue::afterUpdate() {
    if (entries_.empty()) return;
    // The small margin keeps rounding from putting off an event that is due right now.
    double now = Time::timeExact() + 1e-9;
    // Taken out before raising: an event may switch another relay off and queue more.
    std::vector<Entry> due;
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->owner || !*it->owner) {
            it = entries_.erase(it);
        } else if (it->due <= now && it->frame < Time::frameCount()) {
            due.push_back(std::move(*it));
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    // Entries with equal due times keep the order in which they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) { return a.due < b.due; });
    // The owner is checked again, since an event raised earlier in this loop may have destroyed
    // it.
    for (auto& e : due)
        if (*e.owner) e.event.invoke();
}

}  // namespace gw
