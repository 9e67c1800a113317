/*
 * Shows the body's spin about z and turns a finished swipe into torque. The first touch's start
 * position and time are stored when it begins and compared when it ends, so a swipe acts once, on
 * release. The readout is updated before the touch check and therefore also changes while nobody
 * touches the screen.
 */
#include "machines/SwipeDetector.h"

#include <cmath>

#include "common/support.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"

namespace gw {

namespace {
constexpr float fastSpin = -4;  // radians per second about z
constexpr float bodyTorque = 10, wheelTorque = 20;
const Color red{1, 0, 0, 1}, black{0, 0, 0, 1};
}  // namespace

void SwipeDetector::start() {
    if (!rigidBody) rigidBody = getComponent<RigidBody>();
}

void SwipeDetector::update() {
    RigidBody* body = rigidBody.get();
    if (body)
        if (UiText* text = speedText.get()) {
            float spin = body->angularVelocity().z;
            text->setText(support::number(std::fabs(spin)));
            // The sign decides the colour though the number hides it: a spin of -5 shows as 5 in
            // red, while +5 shows as 5 in black.
            text->color = spin < fastSpin ? red : black;
        }

    if (Input::touchCount() == 0) return;
    Touch touch = Input::touch(0);
    if (touch.phase == TouchPhase::Began) {
        startPos = touch.position;
        startTime = Time::time();
    } else if (touch.phase == TouchPhase::Ended) {
        Vec2 travel = touch.position - startPos;
        float duration = Time::time() - startTime;
        // With the default limits, a travel of (120, 30) in 0.4 s passes; (120, 150) is too
        // vertical and (-120, 30) goes the wrong way.
        if (std::fabs(travel.y) < comfortZoneHorizontalSwipe && duration < maxSwipeTime &&
            travel.length() > minSwipeDistance && travel.x >= 0)
            swiped();
    }
}

// Each body is optional and pushed on its own; the steering wheel's torque is relative to its own
// axes, so it turns about its own z however it is tilted.
void SwipeDetector::swiped() {
    if (RigidBody* body = rigidBody.get()) body->addTorque(Vec3::back() * bodyTorque);
    if (GameObject* wheel = steeringWheel.get())
        if (auto* wheelBody = wheel->getComponent<RigidBody>())
            wheelBody->addRelativeTorque(Vec3::back() * wheelTorque);
}

void SwipeDetector::describe(Describe<SwipeDetector>& d) {
    d.field("comfortZoneHorizontalSwipe", &SwipeDetector::comfortZoneHorizontalSwipe);
    d.field("minSwipeDistance", &SwipeDetector::minSwipeDistance);
    d.field("startTime", &SwipeDetector::startTime);
    d.field("startPos", &SwipeDetector::startPos);
    d.field("maxSwipeTime", &SwipeDetector::maxSwipeTime);
    d.field("speedText", &SwipeDetector::speedText);
    d.field("steeringWheel", &SwipeDetector::steeringWheel);
    d.field("rigidBody", &SwipeDetector::rigidBody);
}

GW_REGISTER(SwipeDetector);

}  // namespace gw
