#pragma once
// How UI images look until there is art: a sprite name stands for a simple shape in a colour.
// The name's words choose them — "button_blue" is a blue rounded button, "arrow_left" a triangle
// pointing left, "close" a cross, "knob" a circle, "frame_ring" a hollow ring that leaves what it
// surrounds visible, "stars" three five-pointed stars in a row — and the image's colour tints the result, as it
// would tint a white sprite. An image without a sprite is a plain rectangle of its colour.
//
// The shapes come out as triangles in pixels, cut to the image's fill amount the way the fill
// method says, so that a progress bar shows exactly its share.
#include <optional>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"
#include "platform/ui/ui_slider.h"

namespace gw::render {

enum class SpriteShape {
    Rect,
    RoundedRect,
    Circle,
    Ring,
    Star,
    Stars,  // three in a row
    TriangleLeft,
    TriangleRight,
    TriangleUp,
    TriangleDown,
    Cross
};

struct SpriteLook {
    SpriteShape shape = SpriteShape::Rect;
    Color base{1, 1, 1, 1};  // multiplied by the image's colour
};

SpriteLook spriteLook(std::string_view spriteName);

// The words of a name, lower case: "btnRed_big" -> "btn", "red", "big".
std::vector<std::string> nameWords(std::string_view name);

struct UiVertex {
    Vec2 position;  // pixels, from the bottom-left
    Vec2 uv;        // 0..1 across the image's rectangle, from its bottom-left
    Color color;
};

struct FillCut {
    ImageType type = ImageType::Simple;  // only Filled cuts
    FillMethod method = FillMethod::Horizontal;
    int origin = 0;
    float amount = 1;
};

// Appends the shape's triangles inside `area`, cut by the fill.
void appendShape(std::vector<UiVertex>& out, SpriteShape shape, const UiArea& area, Color color, const FillCut& fill);

// A slider without art of its own: a dark track, the share up to `value` (0..1) filled from the
// slider's start, and a round knob at the value.
void appendSlider(std::vector<UiVertex>& out, const UiArea& area, float value, SliderDirection direction);

// A scrollbar's handle over its track: `size` of the length (the share in view) at `value` (0
// the start, 1 the end). Nothing when everything is in view.
void appendScrollbarHandle(std::vector<UiVertex>& out, const UiArea& area, float value, float size,
                           ScrollbarDirection direction);
// Where that handle lies; nothing when everything is in view.
std::optional<UiArea> scrollbarHandleArea(const UiArea& area, float value, float size, ScrollbarDirection direction);

// The area a set of triangles covers (for tests and checks), in square pixels.
float coveredArea(const std::vector<UiVertex>& triangles);

}  // namespace gw::render
