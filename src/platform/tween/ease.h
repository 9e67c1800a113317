#pragma once
// Easing curves: each maps the share of a tween's time that has passed (0..1) to the share of the
// way it has moved. Every curve starts at 0 and ends at 1; the Back curves overshoot on the way
// (InBack first pulls back below 0, then accelerates to 1).
//
// The default ease of every tween call is Linear: a loading bar fills at an even pace, and a
// picture moved alongside it over the same time keeps level with the fill.
#include <optional>
#include <span>
#include <string_view>

#include "platform/field_codec.h"

namespace gw {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
};

// Scene files name them: "linear", "inBack", "outQuad", ...
inline std::span<const EnumName<Ease>> enumNames(Ease) {
    static constexpr EnumName<Ease> names[]{
        {Ease::Linear, "linear"},         {Ease::InQuad, "inQuad"},      {Ease::OutQuad, "outQuad"},
        {Ease::InOutQuad, "inOutQuad"},   {Ease::InCubic, "inCubic"},    {Ease::OutCubic, "outCubic"},
        {Ease::InOutCubic, "inOutCubic"}, {Ease::InSine, "inSine"},      {Ease::OutSine, "outSine"},
        {Ease::InOutSine, "inOutSine"},   {Ease::InBack, "inBack"},      {Ease::OutBack, "outBack"},
        {Ease::InOutBack, "inOutBack"},   {Ease::OutBounce, "outBounce"}};
    return names;
}

inline constexpr Ease defaultEase = Ease::Linear;

float evaluateEase(Ease ease, float t);  // t clamped to 0..1
const char* easeName(Ease ease);
std::optional<Ease> easeFromName(std::string_view name);

}  // namespace gw
