#pragma once
// The root of a UI tree. Its elements are laid out in canvas units against a reference
// resolution and scaled to the screen: the scale blends between matching the screen's width
// (matchWidthOrHeight 0) and its height (1), on a logarithmic scale so that 0.5 treats a screen
// twice as wide and half as tall like the reference. Canvases draw in ascending sortOrder, those
// of equal order in the order they were created.
#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ui/ui_rect.h"

namespace gw {

class UiCanvas final : public Component {
public:
    Vec2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;

    // Pixels per canvas unit on a screen of this many pixels.
    float scaleFactor(Vec2 screenPixels) const;
    // The whole screen, in canvas units.
    UiArea area(Vec2 screenPixels) const;

    static void describe(Describe<UiCanvas>& d);
};

}  // namespace gw
