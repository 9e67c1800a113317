#pragma once
// The menu's intro cutscene (on this object) drives the scene's main camera with its first track
// and the menu canvas's animator with its second; the objects are found by their tags.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class MenuPlayableBrain : public Script {
public:
    void start() override;

    static void describe(Describe<MenuPlayableBrain>& d);
};

}  // namespace gw
