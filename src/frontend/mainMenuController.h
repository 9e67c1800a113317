#pragma once
// A menu button's way to a scene by build index, loaded at once in place of the menu.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class mainMenuController : public Script {
public:
    void loadLevel(int level);

    static void describe(Describe<mainMenuController>& d);
};

}  // namespace gw
