#pragma once
// A development aid driven by the keyboard: Tab freezes and unfreezes the game (the flag flips on
// every frame the key is held), F takes a screenshot at twice the screen resolution on every frame
// it is held, numbered from 1 in each scene start. While not frozen it holds the time scale at 1.
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class takeScreenshot : public Script {
public:
    static constexpr int superSize = 2;

    int i = 0;           // screenshots taken so far
    bool frame = false;  // frozen

    void update() override;

    static void describe(Describe<takeScreenshot>& d);
};

}  // namespace gw
