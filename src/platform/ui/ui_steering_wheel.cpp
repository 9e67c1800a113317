/*
 * Turns a finger's path round the wheel's centre into a clamped angle. While held, follow() adds
 * the difference between successive finger readings to angle_. Once let go, angle_ stays fixed and
 * angle() works out the spring back from the time since letGoAt_, so no per-frame update is
 * needed. placeKnob() reads that same angle.
 */
#include "platform/ui/ui_steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/math.h"
#include "platform/time.h"
#include "platform/ui/ui_rect.h"

namespace gw {

namespace {

constexpr float degreesPerRadian = 57.2957795f;
// Closer to the centre than this share of the wheel's size, the finger's angle jumps about: the
// wheel waits until the finger is out on it again.
constexpr float deadCentre = 0.08f;

// -180 .. 180
float wrapped(float degrees) {
    // Shifting by 180 before the fmod centres the range: 350 becomes 530, then 170, then -10. fmod
    // keeps the sign of its input, hence the extra turn for negatives.
    degrees = std::fmod(degrees + 180.0f, 360.0f);
    if (degrees < 0) degrees += 360;
    return degrees - 180;
}

}  // namespace

float UiSteeringWheel::angle() const {
    if (held_) return angle_;
    // Let go at 90 with a speed of 720, the wheel stands at 18 after 0.1 s.
    float back = float(std::max(0.0, Time::unscaledTimeExact() - letGoAt_)) * std::fabs(returnSpeed);
    return math::moveTowards(angle_, 0.0f, back);
}

void UiSteeringWheel::setAngle(float degrees) {
    float limit = std::fabs(maximumAngle);
    angle_ = math::clamp(degrees, -limit, limit);
    letGoAt_ = Time::unscaledTimeExact();
}

void UiSteeringWheel::press() {
    if (held_ || !canInteract()) return;
    // Must come before held_ is set: from then on angle() returns the stored angle_ without the
    // spring back.
    angle_ = angle();  // caught while springing back
    held_ = true;
    fingerPlaced_ = false;
}

void UiSteeringWheel::release(bool) {
    if (!held_) return;
    held_ = false;
    letGoAt_ = Time::unscaledTimeExact();
}

void UiSteeringWheel::pointerDown(Vec2 at, const UiArea& area) {
    press();
    if (held_) follow(at, area, true);
}

void UiSteeringWheel::pointerMove(Vec2 at, const UiArea& area) {
    if (held_) follow(at, area, false);
}

void UiSteeringWheel::follow(Vec2 at, const UiArea& area, bool first) {
    Vec2 c = area.center();
    float dx = at.x - c.x, dy = at.y - c.y;
    float size = std::min(area.width, area.height);
    if (std::sqrt(dx * dx + dy * dy) < deadCentre * size) {
        fingerPlaced_ = false;
        return;
    }
    float finger = std::atan2(dx, dy) * degreesPerRadian;  // clockwise from straight up
    if (!first && fingerPlaced_) {
        float limit = std::fabs(maximumAngle);
        // Crossing the bottom from 170 to -170 reads as -340; wrapped, it is the 20 degrees the
        // finger really moved.
        angle_ = math::clamp(angle_ + wrapped(finger - fingerAngle_), -limit, limit);
    }
    // A first reading, or one after the dead centre, only sets the reference, so the wheel doesn't
    // jump.
    fingerAngle_ = finger;
    fingerPlaced_ = true;
}

void UiSteeringWheel::placeKnob() {
    UiRect* k = knob.get();
    const UiRect* own = getComponent<UiRect>();
    if (!k || !own) return;
    float size = std::min(own->size.x, own->size.y) * knobDistance;
    float a = angle() / degreesPerRadian;
    k->anchorMin = k->anchorMax = Vec2{0.5f, 0.5f};
    k->anchoredPosition = Vec3{std::sin(a) * size, std::cos(a) * size, k->anchoredPosition.z};
}

void UiSteeringWheel::describe(Describe<UiSteeringWheel>& d) {
    d.base<UiSelectable>();
    d.field("maximumAngle", &UiSteeringWheel::maximumAngle);
    d.field("returnSpeed", &UiSteeringWheel::returnSpeed);
    d.field("knob", &UiSteeringWheel::knob);
    d.field("knobDistance", &UiSteeringWheel::knobDistance);
    d.property("angle", &UiSteeringWheel::angle, &UiSteeringWheel::setAngle);
    d.method("placeKnob", &UiSteeringWheel::placeKnob);
}
GW_REGISTER(UiSteeringWheel);

}  // namespace gw
