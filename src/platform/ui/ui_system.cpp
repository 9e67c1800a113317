/*
 * Flattens the canvases' object trees into a back-to-front list, and answers layout queries, hit
 * tests and touch dispatch from that list. beginFrame() ties a touch id to the selectable it began
 * on; later phases of the touch go to that capture, wherever the finger is. Captures hold weak
 * references, so a target may be destroyed between events. The list is rebuilt for each dispatch
 * rather than cached.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_canvas.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_panel.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {

UiArea scaled(const UiArea& a, float s) { return UiArea{a.x * s, a.y * s, a.width * s, a.height * s}; }

// A canvas below another one is reached by the walk from the outer canvas; starting from it as
// well would list its elements twice.
bool isRootCanvas(const UiCanvas& canvas) {
    for (const Transform* t = canvas.transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<UiCanvas>()) return false;
    return true;
}

// Adds an element before its descendants, which gives the drawing order. Areas are passed down in
// canvas units and scaled to pixels only for the item and the clip test. An element wholly outside
// the clip is dropped together with its subtree.
void visit(GameObject& go, const UiCanvas& canvas, float scale, const UiArea& area, int depth,
           const std::optional<UiArea>& clip, std::vector<UiDrawItem>& out) {
    UiArea pixels = scaled(area, scale);
    if (clip && pixels.intersection(*clip).empty()) return;  // scrolled out of its panel
    out.push_back(UiDrawItem{&go, &canvas, area, pixels, depth, clip});
    const UiPanel* panel = go.getComponent<UiPanel>();
    if (panel && panel->enabled() && panel->layout != PanelLayout::None) {
        UiPanel::Arrangement arranged = panel->arrange(area);
        std::optional<UiArea> inner = clip;
        // Only a panel with a scrollbar narrows the clip. Nested scrolling panels intersect
        // theirs, so an inner one never shows outside the outer one. Building the list also
        // updates the bar's size.
        if (UiScrollbar* bar = panel->scrollbar.get()) {
            bar->setSize(arranged.inView);
            inner = clip ? clip->intersection(pixels) : pixels;
        }
        // The areas come from the panel's arrangement, so a child's own UiRect isn't consulted
        // here.
        for (auto& [child, childArea] : arranged.children)
            if (child->activeInHierarchy() && !child->isDestroyed())
                visit(*child, canvas, scale, childArea, depth + 1, inner, out);
        return;
    }
    for (Transform* t : go.transform().children()) {
        GameObject& child = t->gameObject();
        if (!child.activeInHierarchy() || child.isDestroyed()) continue;
        const UiRect* r = child.getComponent<UiRect>();
        // A child without a UiRect takes over its parent's whole area, so plain grouping objects
        // don't disturb the layout.
        visit(child, canvas, scale, r ? r->areaIn(area) : area, depth + 1, clip, out);
    }
}

// Whether an element takes touches itself (rather than letting them through to what lies under).
bool catchesTouches(const GameObject& go) {
    for (auto* img : go.getComponents<UiImage>())
        if (img->enabled() && img->raycastTarget) return true;
    for (auto* text : go.getComponents<UiText>())
        if (text->enabled() && text->raycastTarget) return true;
    for (auto* s : go.getComponents<UiSelectable>())
        if (s->enabled()) return true;
    return false;
}

// Climbs from the element that was hit to the first enabled selectable, so a touch on a picture
// inside a button reaches the button. The canvas object itself is still checked before the climb
// stops.
UiSelectable* handlerOf(GameObject& element, const UiCanvas& canvas) {
    for (Transform* t = &element.transform(); t; t = t->parent()) {
        for (auto* s : t->gameObject().getComponents<UiSelectable>())
            if (s->enabled()) return s;
        if (&t->gameObject() == &canvas.gameObject()) break;
    }
    return nullptr;
}

}  // namespace

UiSystem::UiSystem() {
    // The input snapshot this system reads must exist (and run) before it.
    Input::get();
}

UiSystem& UiSystem::get() {
    Runtime* rt = Runtime::current();
    // Without a runtime, callers share one static instance; its drawList() is empty, but its
    // screen size can still be set and read.
    if (!rt) {
        static UiSystem detached;
        return detached;
    }
    if (UiSystem* ui = rt->service<UiSystem>()) return *ui;
    return rt->addService(std::make_unique<UiSystem>());
}

void UiSystem::setScreenSize(Vec2 pixels) {
    // A zero or negative size is ignored and the last good one kept, so the canvases are never
    // scaled to an empty screen.
    if (pixels.x > 0 && pixels.y > 0) screen_ = pixels;
}

std::vector<UiDrawItem> UiSystem::drawList() {
    std::vector<UiDrawItem> out;
    Runtime* rt = Runtime::current();
    if (!rt) return out;
    std::vector<UiCanvas*> roots;
    for (UiCanvas* c : rt->findObjectsOfType<UiCanvas>())
        if (c->enabled() && isRootCanvas(*c)) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(), [](auto* a, auto* b) { return a->sortOrder < b->sortOrder; });
    for (UiCanvas* c : roots)
        visit(c->gameObject(), *c, c->scaleFactor(screen_), c->area(screen_), 0, std::nullopt, out);
    return out;
}

// Gives the part that can be touched, not the full area. An element scrolled wholly out of its
// panel isn't in the list and gives nothing.
std::optional<UiArea> UiSystem::areaIn(const std::vector<UiDrawItem>& items, const GameObject* element) {
    for (auto& item : items)
        if (item.object == element) return item.touchable();
    return std::nullopt;
}

UiHit UiSystem::hitIn(const std::vector<UiDrawItem>& items, Vec2 pixels) {
    // Walks backwards because the last item drawn lies on top. The first element that catches
    // touches ends the search even when it has no handler; that is how a plain picture shields
    // what lies under it.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->touchable().contains(pixels) || !catchesTouches(*it->object)) continue;
        return UiHit{it->object, handlerOf(*it->object, *it->canvas)};
    }
    return {};
}

std::optional<UiArea> UiSystem::screenArea(const GameObject& element) { return areaIn(drawList(), &element); }

UiHit UiSystem::hitTest(Vec2 pixels) { return hitIn(drawList(), pixels); }

void UiSystem::beginFrame() {
    const std::vector<Touch>& touches = Input::get().frameTouches();
    // Captures alone are reason enough to go on: with no touches left, their elements still have
    // to be told in the last loop.
    if (touches.empty() && captures_.empty()) return;

    // Every dispatch may run game code that changes the UI, so the layout is taken afresh for each.
    for (const Touch& t : touches) {
        auto cap = std::find_if(captures_.begin(), captures_.end(), [&](auto& c) { return c.touch == t.id; });
        switch (t.phase) {
            case TouchPhase::Began: {
                if (cap != captures_.end()) captures_.erase(cap);
                std::vector<UiDrawItem> items = drawList();
                UiHit hit = hitIn(items, t.position);
                if (!hit.handler) break;
                // Measured on the handler's object, not on the element hit: a slider needs its own
                // area even when the finger landed on a child.
                std::optional<UiArea> area = areaIn(items, &hit.handler->gameObject());
                // Recorded before the call, so the capture stands whatever pointerDown changes.
                // The push may move the vector's storage, so cap must not be used after it.
                captures_.push_back(Capture{t.id, hit.handler});
                hit.handler->pointerDown(t.position, area.value_or(UiArea{}));
                break;
            }
            case TouchPhase::Moved: {
                if (cap == captures_.end()) break;
                UiSelectable* s = cap->target.get();
                if (!s) {
                    captures_.erase(cap);
                    break;
                }
                std::optional<UiArea> area = areaIn(drawList(), &s->gameObject());
                if (!area) {
                    // Dropped before the callback, so later events of this touch no longer reach
                    // the element.
                    captures_.erase(cap);
                    s->pointerCancel();  // it disappeared from under the finger
                    break;
                }
                s->pointerMove(t.position, *area);
                break;
            }
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                if (cap == captures_.end()) break;
                UiSelectable* s = cap->target.get();
                // The target was read first because erasing invalidates cap.
                captures_.erase(cap);
                if (!s) break;
                if (t.phase == TouchPhase::Canceled) {
                    s->pointerCancel();
                    break;
                }
                std::vector<UiDrawItem> items = drawList();
                std::optional<UiArea> area = areaIn(items, &s->gameObject());
                // Compares handlers, not elements: lifting over a button's caption still counts as
                // inside the button, while lifting where another element covers it does not.
                bool inside = area && hitIn(items, t.position).handler == s;
                // Called even when the element is no longer drawn, then with an empty area and
                // inside false, so that it can end its press.
                s->pointerUp(t.position, area.value_or(UiArea{}), inside);
                break;
            }
        }
    }
    // A finger that no longer shows in the snapshot cannot lift any more: its element lets go.
    for (size_t i = 0; i < captures_.size();) {
        int id = captures_[i].touch;
        if (std::any_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.id == id; })) {
            ++i;
            continue;
        }
        // Copied out because erasing shifts the next capture into this slot; for the same reason i
        // stays put after an erase.
        Ref<UiSelectable> target = captures_[i].target;
        captures_.erase(captures_.begin() + long(i));
        if (UiSelectable* s = target.get()) s->pointerCancel();
    }
}

}  // namespace gw
