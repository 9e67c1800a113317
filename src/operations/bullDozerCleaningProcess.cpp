/*
 * Extends the base zone's exit counting with two reactions to entry, which rest on the tags the
 * objects carry and on the base's two counters.
 */
#include "operations/bullDozerCleaningProcess.h"

#include "platform/physics/collider.h"

namespace gw {

void bullDozerCleaningProcess::onTriggerEnter(Collider& other) {
    GameObject& object = other.gameObject();
    if (object.compareTag(countedTag)) takeBack(object);
    if (object.compareTag(playerTag)) showDisplay();
}

void bullDozerCleaningProcess::onTriggerExit(Collider& other) { countIfLeft(other); }

void bullDozerCleaningProcess::takeBack(GameObject& piece) {
    objectsExitedCollider -= 1;
    showFill(progress());
    // If the piece kept countedTag, its next entry would take it off the count a second time.
    piece.setTag(tagToBeDetected);
}

void bullDozerCleaningProcess::showDisplay() {
    GameObject* display = backgroundImage.get();
    // With 10 of 10 pieces out the display stays hidden; with 9 out it shows.
    if (display && !display->activeSelf() && totalObjects > objectsExitedCollider) display->setActive(true);
}

void bullDozerCleaningProcess::describe(Describe<bullDozerCleaningProcess>& d) { d.base<materialCountingZone>(); }

GW_REGISTER(bullDozerCleaningProcess);

}  // namespace gw
