#include "platform/joystick/joystick.h"

#include <algorithm>

namespace gw {

void Joystick::setHorizontal(float v) { horizontal_ = math::clamp(v, -1.0f, 1.0f); }
void Joystick::setVertical(float v) { vertical_ = math::clamp(v, -1.0f, 1.0f); }
void Joystick::setAxes(float h, float v) {
    setHorizontal(h);
    setVertical(v);
}

void Joystick::press() {
    if (!canInteract() || held_) return;
    held_ = true;
}

void Joystick::release(bool) {
    if (!held_) return;
    held_ = false;
    setAxes(0, 0);
}

void Joystick::pointerDown(Vec2 at, const UiArea& area) {
    if (!canInteract() || held_) return;
    held_ = true;
    center_ = floating ? at : area.center();
    follow(at, area);
}

void Joystick::pointerMove(Vec2 at, const UiArea& area) {
    if (!held_) return;
    if (!floating) center_ = area.center();  // the element may have moved under the finger
    follow(at, area);
}

void Joystick::follow(Vec2 at, const UiArea& area) {
    float reach = std::min(area.width, area.height) * 0.5f * handleRange;
    if (reach <= 0) return;
    Vec2 v = (at - center_) / reach;
    if (axes == JoystickAxes::Horizontal) v.y = 0;
    if (axes == JoystickAxes::Vertical) v.x = 0;
    float len = v.length();
    if (len > 1) v = v / len;
    if (len < deadZone) v = {0, 0};
    setAxes(v.x, v.y);
}

void Joystick::describe(Describe<Joystick>& d) {
    d.base<UiSelectable>();
    d.field("handleRange", &Joystick::handleRange);
    d.field("deadZone", &Joystick::deadZone);
    d.field("axes", &Joystick::axes);
    d.field("floating", &Joystick::floating);
    d.property("horizontal", &Joystick::horizontal, &Joystick::setHorizontal);
    d.property("vertical", &Joystick::vertical, &Joystick::setVertical);
}
GW_REGISTER(Joystick);

}  // namespace gw
