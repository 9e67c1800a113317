#pragma once
// The rectangle of a UI element inside its parent's, as the layout tools describe it: anchors
// (a share of the parent's width and height), an anchored position of the pivot relative to the
// anchors, a size, and the pivot (a share of the element's own size). The anchored position is
// three-dimensional; x and y place the element, z is kept for the effects that move it in depth.
//
// Units are canvas units (see UiCanvas); positive y is up.
#include <algorithm>
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

struct UiArea {
    float x = 0, y = 0;  // bottom-left corner
    float width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    Vec2 center() const { return {x + width / 2, y + height / 2}; }
    // The part both areas cover; empty (zero size) when they do not meet.
    UiArea intersection(const UiArea& o) const {
        float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
        float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
        return x1 > x0 && y1 > y0 ? UiArea{x0, y0, x1 - x0, y1 - y0} : UiArea{x0, y0, 0, 0};
    }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const UiArea&) const = default;
};

class UiRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec3 anchoredPosition;
    // With both anchors at one point, the element's size; with anchors apart, what is added to
    // the span between them.
    Vec2 size{100, 100};
    Vec2 pivot{0.5f, 0.5f};

    // Where the element lies, given the area of its parent.
    UiArea areaIn(const UiArea& parent) const;

    static void describe(Describe<UiRect>& d);
};

}  // namespace gw
