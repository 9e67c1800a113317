#pragma once
// The members a frame system steps once a frame. A member may leave while the list is being
// stepped (its component disabled or destroyed by another member's step): its place is emptied
// and swept after the step, so the walk never skips or revisits anyone. Members added during a
// step are stepped in the same pass.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace gw {

template <typename T>
class SteppedList {
public:
    void add(T* member) {
        if (std::find(members_.begin(), members_.end(), member) == members_.end()) members_.push_back(member);
    }

    void remove(T* member) {
        auto it = std::find(members_.begin(), members_.end(), member);
        if (it == members_.end()) return;
        if (stepping_)
            *it = nullptr;
        else
            members_.erase(it);
    }

    template <typename Step>
    void step(Step&& stepOne) {
        stepping_ = true;
        // Index loop: a step may add a member, which is appended.
        for (std::size_t i = 0; i < members_.size(); ++i)
            if (T* m = members_[i]) stepOne(*m);
        stepping_ = false;
        std::erase(members_, nullptr);
    }

    std::size_t count() const {
        return std::size_t(std::count_if(members_.begin(), members_.end(), [](T* m) { return m != nullptr; }));
    }
    bool empty() const { return count() == 0; }

private:
    std::vector<T*> members_;
    bool stepping_ = false;
};

}  // namespace gw
