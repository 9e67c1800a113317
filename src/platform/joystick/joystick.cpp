/*
 * Turns the UI's pointer calls into two axis values and a knob position. pointerDown takes hold
 * and records the owning touch, pointerMove and pointerUp act only for that owner, and follow
 * converts the finger's offset into axes. release zeroes them, and every change of an axis goes
 * through the setters, which also move the knob.
 */
#include "platform/joystick/joystick.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/ui_rect.h"

namespace gw {

void Joystick::setHorizontal(float v) {
    horizontal_ = math::clamp(v, -1.0f, 1.0f);
    placeHandle();
}
void Joystick::setVertical(float v) {
    vertical_ = math::clamp(v, -1.0f, 1.0f);
    placeHandle();
}
void Joystick::setAxes(float h, float v) {
    setHorizontal(h);
    setVertical(v);
}

// In the joystick's own canvas units: the knob's reach is half its smaller side.
void Joystick::placeHandle() {
    UiRect* knob = handle.get();
    const UiRect* own = gameObject().getComponent<UiRect>();
    if (!knob || !own) return;
    float reach = std::min(own->size.x, own->size.y) * 0.5f * handleRange;
    knob->anchoredPosition = {horizontal_ * reach, vertical_ * reach, 0};
}

// Matches by exact position, so it relies on the UI passing on a touch's position unchanged.
int Joystick::touchAt(Vec2 at, bool began) const {
    for (const Touch& t : Input::get().frameTouches())
        if (t.position == at && (!began || t.phase == TouchPhase::Began)) return t.id;
    return -1;
}

bool Joystick::fromOwner(Vec2 at) const {
    // With no known owner, any pointer may drive the joystick.
    if (owner_ < 0) return true;
    for (const Touch& t : Input::get().frameTouches())
        if (t.id == owner_) return t.position == at;
    return false;
}

bool Joystick::ownerStillDown() const {
    for (const Touch& t : Input::get().frameTouches())
        if (t.id == owner_) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    return false;
}

void Joystick::press() {
    if (!canInteract() || held_) return;
    held_ = true;
    owner_ = -1;
}

void Joystick::release(bool) {
    if (!held_) return;
    // A second finger let go or was taken away while the first still holds on.
    if (!lifting_ && canInteract() && owner_ >= 0 && ownerStillDown()) return;
    held_ = false;
    owner_ = -1;
    setAxes(0, 0);
}

void Joystick::pointerDown(Vec2 at, const UiArea& area) {
    if (!canInteract() || held_) return;
    held_ = true;
    owner_ = touchAt(at, true);
    center_ = floating ? at : area.center();
    follow(at, area);
}

void Joystick::pointerMove(Vec2 at, const UiArea& area) {
    if (!held_ || !fromOwner(at)) return;
    if (!floating) center_ = area.center();  // the element may have moved under the finger
    follow(at, area);
}

void Joystick::pointerUp(Vec2 at, const UiArea&, bool inside) {
    if (!held_ || !fromOwner(at)) return;
    // The owner has been checked already, so this flag makes release skip its test for a finger
    // still holding on.
    lifting_ = true;
    release(inside);
    lifting_ = false;
}

void Joystick::follow(Vec2 at, const UiArea& area) {
    float reach = std::min(area.width, area.height) * 0.5f * handleRange;
    // A zero-sized area or range would divide by zero below; the axes keep their values instead.
    if (reach <= 0) return;
    Vec2 v = (at - center_) / reach;
    // The unused axis is dropped before the length is taken, so sideways drift neither shortens
    // the other axis nor counts towards the dead zone.
    if (axes == JoystickAxes::Horizontal) v.y = 0;
    if (axes == JoystickAxes::Vertical) v.x = 0;
    float len = v.length();
    // With an area of 200 by 160 and a range of 1 the reach is 80: 40 pixels right gives 0.5, and
    // 120 gives 1.5, cut to 1. A dead zone of 0.2 ignores the first 16 pixels, without rescaling
    // what lies beyond.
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
    d.field("handle", &Joystick::handle);
    d.property("horizontal", &Joystick::horizontal, &Joystick::setHorizontal);
    d.property("vertical", &Joystick::vertical, &Joystick::setVertical);
}
GW_REGISTER(Joystick);

}  // namespace gw
