#pragma once
// The UI service: where every UI element lies on the screen, in what order they draw, and which
// one a touch lands on. Each frame, right after the input snapshot, it turns the frame's touches
// into presses, drags and releases of buttons, sliders and scrollbars.
//
// Drawing order: canvases by sort order (equal orders in creation order); inside a canvas,
// parents before their children and children in child order, so later siblings lie on top. A
// touch goes to the topmost element that catches touches (an image or a text marked as a raycast
// target, or a button, slider or scrollbar itself) and from it to the nearest selectable element
// among it and its parents; if there is none, the touch is swallowed. The element that takes a
// touch keeps it until the finger lifts; the release counts as a click only when the finger
// lifts over that same element.
//
// A panel that lays out its children with a scrollbar shows them only inside its own area: what
// is scrolled out of it is not drawn and takes no touch, and an element half out shows its inside
// half.
#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/runtime.h"
#include "platform/ui/ui_rect.h"

namespace gw {

class GameObject;
class UiCanvas;
class UiSelectable;

struct UiDrawItem {
    GameObject* object = nullptr;
    const UiCanvas* canvas = nullptr;
    UiArea area;    // canvas units
    UiArea pixels;  // screen pixels
    int depth = 0;  // 0 for a canvas, 1 for its children, ...
    // Inside a scrolling panel, the part of the screen the element may show in (pixels); only
    // that part draws and takes touches.
    std::optional<UiArea> clip;
    // Where a touch may land on it: its area, cut to its clip.
    UiArea touchable() const { return clip ? pixels.intersection(*clip) : pixels; }
};

struct UiHit {
    GameObject* element = nullptr;    // the topmost element that caught the touch
    UiSelectable* handler = nullptr;  // the selectable it belongs to, if any
};

class UiSystem final : public FrameSystem {
public:
    UiSystem();
    // The current runtime's UI system, installed on first use (with the input it reads).
    static UiSystem& get();

    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 pixels);  // the window client's drawable size; 1920 x 1080 headless

    // Every element of every active canvas, in drawing order.
    std::vector<UiDrawItem> drawList();
    // Where an element lies on screen now (cut to its scrolling panel); nothing when it is not drawn.
    std::optional<UiArea> screenArea(const GameObject& element);
    // What a touch at these pixels lands on.
    UiHit hitTest(Vec2 pixels);

    int order() const override { return -900; }  // right after the input snapshot
    void beginFrame() override;

private:
    struct Capture {
        int touch = 0;
        Ref<UiSelectable> target;
    };
    static UiHit hitIn(const std::vector<UiDrawItem>& items, Vec2 pixels);
    static std::optional<UiArea> areaIn(const std::vector<UiDrawItem>& items, const GameObject* element);

    Vec2 screen_{1920, 1080};
    std::vector<Capture> captures_;
};

}  // namespace gw
