#include "objectives/tutorialController.h"

namespace gw {

tutorialController::emptyListEventHandler tutorialController::emptyListEventPublisher;
tutorialController::unsubscribeTutorialEventHandler tutorialController::unsubscribeTutorialEventPublisher;

void tutorialController::describe(Describe<tutorialController>&) {}

GW_REGISTER(tutorialController);

}  // namespace gw
