#include "frontend/mainMenuController.h"

#include "platform/runtime.h"
#include "platform/scene_manager.h"

namespace gw {

// An index without a scene is the scene manager's to report; the menu stays.
void mainMenuController::loadLevel(int level) { scenes().loadScene(level); }

void mainMenuController::describe(Describe<mainMenuController>& d) {
    d.method("loadLevel", &mainMenuController::loadLevel);
}

GW_REGISTER(mainMenuController);

}  // namespace gw
