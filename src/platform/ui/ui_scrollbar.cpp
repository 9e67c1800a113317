/*
 * Holds the scroll value and lets a finger drag it. Pointer events lead to follow(), which turns
 * the position into a share of the handle's travel and passes it to setValue(). Clamping, snapping
 * and the change event happen there, so code and fingers obey the same rules.
 */
#include "platform/ui/ui_scrollbar.h"

#include <cmath>

namespace gw {

void UiScrollbar::setValue(float v) {
    v = math::clamp01(v);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. The test above 1 also avoids dividing by
    // zero for a single step.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    // Compared after snapping, so a drag that stays within one step raises nothing.
    if (v == value_) return;
    value_ = v;
    onValueChanged.invoke();
}

void UiScrollbar::setSize(float s) { size_ = math::clamp01(s); }

void UiScrollbar::press() {
    if (held_ || !canInteract()) return;
    held_ = true;
}

void UiScrollbar::release(bool) { held_ = false; }

void UiScrollbar::follow(Vec2 at, const UiArea& area) {
    bool horizontal = direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft;
    float length = horizontal ? area.width : area.height;
    float along = horizontal ? at.x - area.x : at.y - area.y;
    float travel = length * (1 - size_);
    if (travel <= 0) return;  // the handle fills the bar: nothing to scroll
    // On a bar 200 long with size 0.2 the handle is 40 and its travel 160, so a finger at 100
    // gives (100 - 20) / 160 = 0.5.
    float t = (along - length * size_ / 2) / travel;
    if (direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom) t = 1 - t;
    setValue(t);
}

void UiScrollbar::pointerDown(Vec2 at, const UiArea& area) {
    press();
    if (held_) follow(at, area);
}

void UiScrollbar::pointerMove(Vec2 at, const UiArea& area) {
    if (held_) follow(at, area);
}

void UiScrollbar::describe(Describe<UiScrollbar>& d) {
    d.base<UiSelectable>();
    d.field("direction", &UiScrollbar::direction);
    d.field("numberOfSteps", &UiScrollbar::numberOfSteps);
    d.property("value", &UiScrollbar::value, &UiScrollbar::setValue);
    d.property("size", &UiScrollbar::size, &UiScrollbar::setSize);
    d.field("onValueChanged", &UiScrollbar::onValueChanged);
}
GW_REGISTER(UiScrollbar);

}  // namespace gw
