#pragma once
// A panel: a UI element whose children draw, and catch touches, in child order (later children
// on top). With a layout, the panel also places its active children itself, one after another in
// child order (left to right, or top to bottom), each at its own size, ignoring the children's
// anchors and anchored positions. When they take more room than the panel has, a linked scrollbar
// scrolls them: value 0 shows the first child at the panel's start, 1 the last at its end; the
// panel sets the scrollbar's handle size to the share in view.
//
// A modal panel is a dialogue that covers the screen on purpose while it shows.
#include <span>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_scrollbar.h"

namespace gw {

class GameObject;

enum class PanelLayout { None, Horizontal, Vertical };
inline std::span<const EnumName<PanelLayout>> enumNames(PanelLayout) {
    static constexpr EnumName<PanelLayout> names[]{
        {PanelLayout::None, "none"}, {PanelLayout::Horizontal, "horizontal"}, {PanelLayout::Vertical, "vertical"}};
    return names;
}

class UiPanel final : public Component {
public:
    PanelLayout layout = PanelLayout::None;
    float spacing = 0;
    float padding = 0;
    Ref<UiScrollbar> scrollbar;
    // A dialogue meant to cover what lies under it (pause, level end, a notice): the content
    // checks let it overlap the elements drawn before it.
    bool modal = false;

    struct Arrangement {
        std::vector<std::pair<GameObject*, UiArea>> children;  // the active children, in order
        float inView = 1;                                      // share of the content the panel shows
    };
    // Where the layout puts the active children, given the panel's own area (canvas units).
    Arrangement arrange(const UiArea& own) const;

    static void describe(Describe<UiPanel>& d);
};

}  // namespace gw
