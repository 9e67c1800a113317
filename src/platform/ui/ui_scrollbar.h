#pragma once
// A scrollbar: a value from 0 (the start of what it scrolls) to 1 (the end), and the size of its
// handle as a share of its length (how much of the content is in view). A finger dragging it
// moves the handle's centre to the finger. Code and tweens set the value directly; every change
// raises onValueChanged.
#include <span>

#include "platform/field_codec.h"
#include "platform/scene_event.h"
#include "platform/ui/ui_selectable.h"

namespace gw {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline std::span<const EnumName<ScrollbarDirection>> enumNames(ScrollbarDirection) {
    static constexpr EnumName<ScrollbarDirection> names[]{{ScrollbarDirection::LeftToRight, "leftToRight"},
                                                          {ScrollbarDirection::RightToLeft, "rightToLeft"},
                                                          {ScrollbarDirection::BottomToTop, "bottomToTop"},
                                                          {ScrollbarDirection::TopToBottom, "topToBottom"}};
    return names;
}

class UiScrollbar final : public UiSelectable {
public:
    ScrollbarDirection direction = ScrollbarDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous; n > 1: the value snaps to n positions
    SceneEvent onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // kept within 0..1
    float size() const { return size_; }
    void setSize(float s);  // kept within 0..1

    void press() override;
    void release(bool inside = true) override;
    void pointerDown(Vec2 at, const UiArea& area) override;
    void pointerMove(Vec2 at, const UiArea& area) override;

    static void describe(Describe<UiScrollbar>& d);

private:
    void follow(Vec2 at, const UiArea& area);
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace gw
