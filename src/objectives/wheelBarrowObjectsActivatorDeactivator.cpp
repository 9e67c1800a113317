/*
 * Switches a set of scene objects once a tagged collider has stayed in the trigger for a short
 * time, showing the wait as a filling image. Entry shows the empty image, each stay call adds the
 * frame time to timer, and exit hides the image and clears the time. The switch happens once,
 * guarded by callOnce, which exit does not reset.
 */
#include "objectives/wheelBarrowObjectsActivatorDeactivator.h"

#include "common/support.h"
#include "platform/physics/collider.h"
#include "platform/time.h"
#include "platform/ui/ui_image.h"

namespace gw {

namespace {
constexpr const char* detectedTag = "playerCollider";
constexpr float stopSeconds = 0.3f;
}  // namespace

void wheelBarrowObjectsActivatorDeactivator::setFill(float amount) const {
    if (UiImage* image = toFillImage.get()) image->setFillAmount(amount);
}

void wheelBarrowObjectsActivatorDeactivator::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(detectedTag)) return;
    support::setActive(baseImage, true);
    setFill(0);
}

void wheelBarrowObjectsActivatorDeactivator::onTriggerStay(Collider& other) {
    if (!other.gameObject().compareTag(detectedTag)) return;
    timer += Time::deltaTime();
    setFill(timer);  // seconds taken as the fill: full at one second
    // The switch comes when the fill is just over 0.3, well before the image is full. A visit of
    // 0.2 seconds does nothing, and the next one counts from 0 again.
    if (timer > stopSeconds && !callOnce) {
        // Set before the switching, so that whatever the event sets off already finds it true.
        callOnce = true;
        support::setActive(fadeInImage, true);
        support::setAllActive(toActivateSceneObjects, true);
        support::setActive(toActivateObjective, true);
        // Off comes after on, so an object named on both sides ends up inactive.
        support::setActive(toDeactivateObjective, false);
        support::setActive(baseImage, false);
        setFill(0);
        // Raised last, so its listeners find the objects already switched.
        eventToCall.invoke();
    }
}

void wheelBarrowObjectsActivatorDeactivator::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag(detectedTag)) return;
    support::setActive(baseImage, false);
    setFill(0);
    timer = 0;
}

void wheelBarrowObjectsActivatorDeactivator::describe(Describe<wheelBarrowObjectsActivatorDeactivator>& d) {
    d.field("toActivateObjective", &wheelBarrowObjectsActivatorDeactivator::toActivateObjective);
    d.field("toDeactivateObjective", &wheelBarrowObjectsActivatorDeactivator::toDeactivateObjective);
    d.field("fadeInImage", &wheelBarrowObjectsActivatorDeactivator::fadeInImage);
    d.field("baseImage", &wheelBarrowObjectsActivatorDeactivator::baseImage);
    d.field("toActivateSceneObjects", &wheelBarrowObjectsActivatorDeactivator::toActivateSceneObjects);
    d.field("toFillImage", &wheelBarrowObjectsActivatorDeactivator::toFillImage);
    d.field("timer", &wheelBarrowObjectsActivatorDeactivator::timer);
    d.field("callOnce", &wheelBarrowObjectsActivatorDeactivator::callOnce);
    d.field("eventToCall", &wheelBarrowObjectsActivatorDeactivator::eventToCall);
}

GW_REGISTER(wheelBarrowObjectsActivatorDeactivator);

}  // namespace gw
