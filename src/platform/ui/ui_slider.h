#pragma once
// A slider: a value between minValue and maxValue that a finger drags along the slider's length
// (the value jumps to where the finger lands, then follows it). onPress and onRelease report the
// finger taking hold and letting go; onValueChanged reports every change of the value, whether a
// finger or code made it. While a finger holds it, isHeld is true ("being held").
//
// The value is kept as written and read back within minValue..maxValue, so a scene may set the
// value before the bounds.
#include <span>

#include "platform/field_codec.h"
#include "platform/scene_event.h"
#include "platform/ui/ui_selectable.h"

namespace gw {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
inline std::span<const EnumName<SliderDirection>> enumNames(SliderDirection) {
    static constexpr EnumName<SliderDirection> names[]{{SliderDirection::LeftToRight, "leftToRight"},
                                                       {SliderDirection::RightToLeft, "rightToLeft"},
                                                       {SliderDirection::BottomToTop, "bottomToTop"},
                                                       {SliderDirection::TopToBottom, "topToBottom"}};
    return names;
}

class UiSlider final : public UiSelectable {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    SceneEvent onValueChanged;
    SceneEvent onPress;
    SceneEvent onRelease;

    float value() const;
    void setValue(float v);  // raises onValueChanged when the value read back changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const;  // 0 at minValue, 1 at maxValue
    void setNormalizedValue(float t);

    void press() override;
    void release(bool inside = true) override;
    void pointerDown(Vec2 at, const UiArea& area) override;
    void pointerMove(Vec2 at, const UiArea& area) override;

    static void describe(Describe<UiSlider>& d);

private:
    float shape(float v) const;  // clamped, and rounded for whole numbers
    void follow(Vec2 at, const UiArea& area);
    float value_ = 0;
};

}  // namespace gw
