#pragma once
// Scene events raised a delay after their script has been switched off. A disabled script can
// schedule nothing of its own (its calls stop with it), so the off-switch relay hands its event
// to this queue, which raises it on game time between the frame's updates and its scheduled
// calls. An event whose script has been destroyed meanwhile is dropped, as the script's own
// scheduled call would have been.
#include <memory>
#include <vector>

#include "platform/runtime.h"
#include "platform/scene_event.h"

namespace gw {

class DelayedEventQueue final : public FrameSystem {
public:
    // The current runtime's queue, installed on first use.
    static DelayedEventQueue& get();

    void schedule(const Component& owner, const SceneEvent& event, float delaySeconds);
    size_t pending() const { return entries_.size(); }

    void afterUpdate() override;

private:
    struct Entry {
        std::shared_ptr<Object*> owner;
        SceneEvent event;
        double due;
        long long frame;  // scheduled in; like a scheduled call, it never runs in the same frame
        unsigned long long seq;
    };
    std::vector<Entry> entries_;
    unsigned long long seq_ = 0;
};

}  // namespace gw
