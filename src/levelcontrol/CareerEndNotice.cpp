/*
 * Asks the level controller, on each enable, whether this level ends the career, and sets the
 * message and the next button from the answer.
 */
#include "levelcontrol/CareerEndNotice.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"

namespace gw {

void CareerEndNotice::onEnable() {
    GameControllerScript* level = support::findOne(gameManager);
    if (!level) {
        support::missing(*this, "gameManager", "the dialogue keeps its next button");
        return;
    }
    bool end = level->isCareersLastLevel();
    // Only switched off, never on: on other levels the button keeps the state it had, while
    // message is set either way.
    if (end) support::setActive(nextButton, false);
    support::setActive(message, end);
}

void CareerEndNotice::describe(Describe<CareerEndNotice>& d) {
    d.field("gameManager", &CareerEndNotice::gameManager);
    d.field("nextButton", &CareerEndNotice::nextButton);
    d.field("message", &CareerEndNotice::message);
}

GW_REGISTER(CareerEndNotice);

}  // namespace gw
