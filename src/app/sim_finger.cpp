/*
 * Decides whether a finger put at the centre of an element's screen area would land on that
 * element, going by the UI's own hit test. fingerOn starts from a path and explains a refusal in
 * error; liftsOver repeats just the hit test for an element already found. Both measure the area
 * anew, so an element that has moved or been covered since is judged as it is now.
 */
#include "app/sim_finger.h"

#include <cstdio>
#include <optional>

#include "platform/game_object.h"
#include "platform/ui/ui_selectable.h"
#include "platform/ui/ui_system.h"

namespace gw::sim {
namespace {

bool isSelfOrBelow(const GameObject* element, const GameObject& object) {
    for (const Transform* t = element ? &element->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &object) return true;
    return false;
}

std::string at(Vec2 p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g, %g)", double(p.x), double(p.y));
    return text;
}

}  // namespace

UiSelectable* fingerOn(Context& ctx, const Word& path, std::string& error) {
    GameObject* go = ctx.resolve(path, error);
    if (!go) return nullptr;
    UiSelectable* s = go->getComponent<UiSelectable>();
    if (!s) {
        error = "\"" + go->path() + "\" has no UiButton, UiSlider or UiScrollbar";
        return nullptr;
    }
    if (!go->activeInHierarchy()) {
        error = "\"" + go->path() + "\" is not active: a player cannot reach it";
        return nullptr;
    }
    UiSystem& ui = UiSystem::get();
    std::optional<UiArea> area = ui.screenArea(*go);
    if (!area) {
        error = "\"" + go->path() + "\" is not drawn (it lies under no active canvas): a player cannot reach it";
        return nullptr;
    }
    Vec2 centre = area->center();
    UiHit hit = ui.hitTest(centre);
    // The handler is compared, not the topmost element: a label lying over its button may be hit
    // first and still pass the touch to it.
    if (hit.handler == s) return s;
    // The finger lands on the element's own parts, which pass the touch on because the element
    // is switched off: the caller says so, and the press does nothing, as on a phone.
    if (!s->canInteract() && (!hit.element || isSelfOrBelow(hit.element, *go))) return s;
    if (!hit.element) {
        error = "nothing at the centre of \"" + go->path() + "\" " + at(centre) + " takes a touch";
        return nullptr;
    }
    error = "\"" + go->path() + "\" is covered at its centre " + at(centre) + " by \"" + hit.element->path() + "\"";
    // Names the owner too when the covering element is a mere part, such as the label of another
    // button.
    if (hit.handler && &hit.handler->gameObject() != hit.element)
        error += " (part of \"" + hit.handler->gameObject().path() + "\")";
    error += ": a finger there would land on that";
    return nullptr;
}

// False when the element is not drawn. Unlike fingerOn, it makes no allowance for a switched-off
// element: the hit test must name this element as the handler.
bool liftsOver(const UiSelectable& element) {
    UiSystem& ui = UiSystem::get();
    std::optional<UiArea> area = ui.screenArea(element.gameObject());
    return area && ui.hitTest(area->center()).handler == &element;
}

}  // namespace gw::sim
