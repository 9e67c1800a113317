#include "platform/ui/ui_button.h"

namespace gw {

void UiButton::press() {
    if (held_ || !canInteract()) return;
    held_ = true;
    onPress.invoke();
}

void UiButton::release(bool inside) {
    if (!held_) return;
    held_ = false;
    onRelease.invoke();
    // A release handler may have switched the button off: then it was not clicked.
    if (inside && canInteract()) onClick.invoke();
}

void UiButton::click() {
    press();
    release(true);
}

void UiButton::describe(Describe<UiButton>& d) {
    d.base<UiSelectable>();
    d.field("onClick", &UiButton::onClick);
    d.field("onPress", &UiButton::onPress);
    d.field("onRelease", &UiButton::onRelease);
    d.method("click", &UiButton::click);
}
GW_REGISTER(UiButton);

}  // namespace gw
