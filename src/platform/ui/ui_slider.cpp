/*
 * Stores a slider's value as last written and shapes it on each read, so a change of bounds alters
 * what is read without another write. A finger's position passes through follow() and
 * setNormalizedValue() to setValue(), which raises the change event. Taking hold and letting go
 * raise their own events.
 */
#include "platform/ui/ui_slider.h"

#include <algorithm>
#include <cmath>

namespace gw {

float UiSlider::shape(float v) const {
    // Sorted because minValue may be above maxValue, which makes the slider run downwards.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = math::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

float UiSlider::value() const { return shape(value_); }

void UiSlider::setValue(float v) {
    float before = value();
    value_ = v;
    // Compares the values as read: with whole numbers, going from 2.1 to 2.4 stores 2.4 but raises
    // nothing, as both read 2.
    if (value() != before) onValueChanged.invoke();
}

void UiSlider::setValueWithoutNotify(float v) { value_ = v; }

float UiSlider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Reversed bounds work too: from 10 to 0, a value of 7 gives -3 / -10 = 0.3.
    return math::clamp01((value() - minValue) / (maxValue - minValue));
}

void UiSlider::setNormalizedValue(float t) { setValue(math::lerpUnclamped(minValue, maxValue, math::clamp01(t))); }

void UiSlider::press() {
    if (held_ || !canInteract()) return;
    held_ = true;
    onPress.invoke();
}

void UiSlider::release(bool) {
    if (!held_) return;
    // Cleared before the event, so a handler that leads back to release() does not raise it twice.
    held_ = false;
    onRelease.invoke();
}

void UiSlider::follow(Vec2 at, const UiArea& area) {
    float t = 0;
    switch (direction) {
        case SliderDirection::LeftToRight:
            t = area.width > 0 ? (at.x - area.x) / area.width : 0;
            break;
        case SliderDirection::RightToLeft:
            t = area.width > 0 ? 1 - (at.x - area.x) / area.width : 0;
            break;
        case SliderDirection::BottomToTop:
            t = area.height > 0 ? (at.y - area.y) / area.height : 0;
            break;
        case SliderDirection::TopToBottom:
            t = area.height > 0 ? 1 - (at.y - area.y) / area.height : 0;
            break;
    }
    // A finger beyond either end gives t outside 0..1, which is clamped here; a slider with no
    // length goes to minValue.
    setNormalizedValue(t);
}

void UiSlider::pointerDown(Vec2 at, const UiArea& area) {
    press();
    // onPress comes before the value's change. held_ is tested again because press() may have
    // refused, or an onPress handler may have made the slider let go.
    if (held_) follow(at, area);
}

void UiSlider::pointerMove(Vec2 at, const UiArea& area) {
    if (held_) follow(at, area);
}

void UiSlider::describe(Describe<UiSlider>& d) {
    d.base<UiSelectable>();
    d.field("minValue", &UiSlider::minValue);
    d.field("maxValue", &UiSlider::maxValue);
    d.field("wholeNumbers", &UiSlider::wholeNumbers);
    d.field("direction", &UiSlider::direction);
    d.property("value", &UiSlider::value, &UiSlider::setValue);
    d.field("onValueChanged", &UiSlider::onValueChanged);
    d.field("onPress", &UiSlider::onPress);
    d.field("onRelease", &UiSlider::onRelease);
}
GW_REGISTER(UiSlider);

}  // namespace gw
