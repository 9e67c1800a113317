/*
 * Turns a rect's anchors, size, position and pivot into an area in the same units as its parent's.
 */
#include "platform/ui/ui_rect.h"

namespace gw {

UiArea UiRect::areaIn(const UiArea& parent) const {
    float ax0 = parent.x + parent.width * anchorMin.x, ax1 = parent.x + parent.width * anchorMax.x;
    float ay0 = parent.y + parent.height * anchorMin.y, ay1 = parent.y + parent.height * anchorMax.y;
    UiArea a;
    // Anchors at 0 and 1 in a parent 400 wide with size -20 give 380; with a centred pivot and no
    // offset, x is 10, a margin of 10 on both sides.
    a.width = (ax1 - ax0) + size.x;
    a.height = (ay1 - ay0) + size.y;
    // The pivot sits at its share of the anchor span, moved by the anchored position.
    float px = ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x;
    float py = ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y;
    // Steps back from the pivot to the bottom-left corner, which is what UiArea stores.
    a.x = px - a.width * pivot.x;
    a.y = py - a.height * pivot.y;
    return a;
}

void UiRect::describe(Describe<UiRect>& d) {
    d.field("anchorMin", &UiRect::anchorMin);
    d.field("anchorMax", &UiRect::anchorMax);
    d.field("anchoredPosition", &UiRect::anchoredPosition);
    d.field("size", &UiRect::size);
    d.field("pivot", &UiRect::pivot);
}
GW_REGISTER(UiRect);

}  // namespace gw
