/*
 * Works out how many pixels one canvas unit covers on a given screen, and from that the screen's
 * size in canvas units.
 */
#include "platform/ui/ui_canvas.h"

#include <cmath>

namespace gw {

float UiCanvas::scaleFactor(Vec2 screen) const {
    // Keeps zero and negative sizes out of the logarithms below.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    // With reference 800x600 and match 0.5, a 1600x600 screen gives w = 1, h = 0 and a scale of
    // about 1.41.
    return std::exp2(math::lerpUnclamped(w, h, math::clamp01(matchWidthOrHeight)));
}

UiArea UiCanvas::area(Vec2 screen) const {
    float s = scaleFactor(screen);
    return UiArea{0, 0, screen.x / s, screen.y / s};
}

void UiCanvas::describe(Describe<UiCanvas>& d) {
    d.field("referenceResolution", &UiCanvas::referenceResolution);
    d.field("matchWidthOrHeight", &UiCanvas::matchWidthOrHeight);
    d.field("sortOrder", &UiCanvas::sortOrder);
}
GW_REGISTER(UiCanvas);

}  // namespace gw
