#pragma once
// A wheelbarrow tipped by its button like the task hub's one, but reporting to no one.
#include <vector>

#include "machines/wheelBarrowTipping.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class wheelBarrowControllerDriven : public Script {
public:
    Ref<GameObject> body;    // the tipping tray
    Ref<GameObject> player;  // the wheelbarrow, with its physics body
    int value = 0;           // 1 tipping, 2 released
    std::vector<Ref<GameObject>> vehicleCanvasButtons;

    void rotationStart();
    void rotationEnd();
    void makeWheelBarrowKinematic();
    void reverseKinematic();
    void mainMenu();

    static void describe(Describe<wheelBarrowControllerDriven>& d);

private:
    machine::Coast coast_;
};

}  // namespace gw
