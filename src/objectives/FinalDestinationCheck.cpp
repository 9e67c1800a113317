/*
 * Clears the level once the tagged vehicle has stayed in the bay for parkSeconds. onTriggerEnter()
 * decides whether the vehicle stands the right way and sets startTimer; update() counts while it
 * is set, and parked() ends the level. The parking sign is not tied to the trigger but follows
 * startTimer through CheckParking(), which repeats on its own schedule from start().
 */
#include "objectives/FinalDestinationCheck.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "machines/LightController.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {

namespace {
constexpr float reverseParkingLimit = 45;  // degrees off the bay's direction
// The sign is first looked at after 5 seconds and then every second, so it can lag behind the
// vehicle's arrival or departure.
constexpr float firstSignCheck = 5, signCheckEvery = 1;
}  // namespace

void FinalDestinationCheck::start() {
    timer = 0;
    startTimer = false;
    support::findOne(gameManagerScript);
    invokeRepeating("CheckParking", firstSignCheck, signCheckEvery);
}

// The cubes are only ever switched off here; when the vehicle leaves, the sign goes but they stay
// hidden.
void FinalDestinationCheck::CheckParking() {
    if (startTimer) {
        support::setActive(parkingSign, true);
        support::setAllActive(upDownCubes, false);
    } else {
        support::setActive(parkingSign, false);
    }
}

// The direction is judged only on entry. With reverseParking set, 30 degrees is accepted while 45
// and 120 are refused; a refused vehicle that turns round inside must leave and enter again.
// Without reverseParking any direction will do.
void FinalDestinationCheck::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag(desiredTag)) return;
    float angle = support::forwardAngle(transform(), other.transform());
    Log::info(support::number(angle));
    if (reverseParking && angle >= reverseParkingLimit) {
        support::setActive(wrongSideNotice, true);
        return;
    }
    support::setActive(wrongSideNotice, false);
    startTimer = true;
    // The vehicle's own lights: the nearest above the collider (vehicles are often grouped under a
    // parent, whose root carries none).
    if (auto* lights = other.gameObject().getComponentInParent<LightController>()) lights->playParkSound();
}

// Also takes down the notice of a refused vehicle, for which no count was running.
void FinalDestinationCheck::onTriggerExit(Collider& other) {
    if (!other.gameObject().compareTag(desiredTag)) return;
    support::setActive(wrongSideNotice, false);
    startTimer = false;
    timer = 0;
}

void FinalDestinationCheck::update() {
    if (!startTimer) return;
    timer += Time::deltaTime();
    if (timer >= parkSeconds) parked();
}

// startTimer is cleared first so that no further update() can clear the level twice. The
// controller is still read after destroy(), so this object must remain usable until the method
// ends.
void FinalDestinationCheck::parked() {
    startTimer = false;
    destroy(&gameObject());
    if (GameControllerScript* game = gameManagerScript.get())
        game->LevelClear();
    else
        support::missing(*this, "gameManagerScript", "the level is not cleared");
    Log::info("Next Objective");
}

void FinalDestinationCheck::describe(Describe<FinalDestinationCheck>& d) {
    d.field("parkingSign", &FinalDestinationCheck::parkingSign);
    d.field("reverseParking", &FinalDestinationCheck::reverseParking);
    d.field("startTimer", &FinalDestinationCheck::startTimer);
    d.field("timer", &FinalDestinationCheck::timer);
    d.field("upDownCubes", &FinalDestinationCheck::upDownCubes);
    d.field("desiredTag", &FinalDestinationCheck::desiredTag);
    d.field("gameManagerScript", &FinalDestinationCheck::gameManagerScript);
    d.field("wrongSideNotice", &FinalDestinationCheck::wrongSideNotice);
    // The name must match the string that start() gives to invokeRepeating().
    d.method("CheckParking", &FinalDestinationCheck::CheckParking);
}

GW_REGISTER(FinalDestinationCheck);

}  // namespace gw
