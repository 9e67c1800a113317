/*
 * Computes where a panel's layout puts its active children, without moving them: the areas are
 * returned along with the share of the content in view. The children are measured first, because
 * the scroll offset depends on their total length, and placed in a second pass.
 */
#include "platform/ui/ui_panel.h"

#include <algorithm>

#include "platform/game_object.h"

namespace gw {

UiPanel::Arrangement UiPanel::arrange(const UiArea& own) const {
    Arrangement out;
    if (layout == PanelLayout::None) return out;
    bool horizontal = layout == PanelLayout::Horizontal;

    std::vector<std::pair<GameObject*, Vec2>> sized;
    for (Transform* t : transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeSelf()) continue;
        const UiRect* r = child.getComponent<UiRect>();
        sized.emplace_back(&child, r ? r->size : Vec2{100, 100});
    }
    float content = 2 * padding;
    for (size_t i = 0; i < sized.size(); ++i)
        content += (horizontal ? sized[i].second.x : sized[i].second.y) + (i ? spacing : 0);
    float view = horizontal ? own.width : own.height;
    // Three children 100 wide with spacing 10 and padding 5 make 330; in a panel 200 wide the
    // overflow is 130. At scrollbar value 1 the first starts at -125 and the last ends at 195, the
    // padding short of the edge.
    float overflow = std::max(0.0f, content - view);
    out.inView = content > 0 ? std::min(1.0f, view / content) : 1;
    float scroll = scrollbar ? scrollbar->value() * overflow : 0;

    float along = padding - scroll;
    for (auto& [child, size] : sized) {
        UiArea a;
        a.width = size.x;
        a.height = size.y;
        if (horizontal) {
            a.x = own.x + along;
            a.y = own.y + (own.height - size.y) / 2;
            along += size.x + spacing;
        } else {
            a.x = own.x + (own.width - size.x) / 2;
            // Positive y is up and an area starts at its bottom edge, so the child's own height
            // comes off too.
            a.y = own.y + own.height - along - size.y;
            along += size.y + spacing;
        }
        out.children.emplace_back(child, a);
    }
    return out;
}

void UiPanel::describe(Describe<UiPanel>& d) {
    d.field("layout", &UiPanel::layout);
    d.field("spacing", &UiPanel::spacing);
    d.field("padding", &UiPanel::padding);
    d.field("scrollbar", &UiPanel::scrollbar);
    d.field("modal", &UiPanel::modal);
}
GW_REGISTER(UiPanel);

}  // namespace gw
