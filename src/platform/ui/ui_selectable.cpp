#include "platform/ui/ui_selectable.h"

#include "platform/ui/ui_system.h"

namespace gw {

void UiSelectable::setInteractable(bool on) {
    interactable_ = on;
    if (!on) release(false);
}

// Touches reach an element only through the UI system, so it runs as soon as there is one.
void UiSelectable::awake() { UiSystem::get(); }

void UiSelectable::onDisable() { release(false); }

void UiSelectable::describe(Describe<UiSelectable>& d) {
    d.property("interactable", &UiSelectable::interactable, &UiSelectable::setInteractable);
    d.property("isHeld", &UiSelectable::isHeld, &UiSelectable::setHeld);
    d.method("press", &UiSelectable::press);
    d.method("release", &UiSelectable::releaseOver);
}
GW_REGISTER(UiSelectable);

}  // namespace gw
