#pragma once
// The wheelbarrow the task hub listens to: holding the tip button tips the tray and lets the
// wheelbarrow roll; releasing it sets the tray back and, a few seconds later, freezes the
// wheelbarrow again, after a coast in which it is not pushed. The hub hears when a tip starts (1)
// and ends (0).
#include <vector>

#include "machines/wheelBarrowTipping.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class wheelBarrowFinalController : public Script {
public:
    using wheelBarrowButtonHandler = ClassEvent<int>;

    Ref<GameObject> body;                               // the tipping tray
    Ref<GameObject> player;                             // the wheelbarrow, with its physics body
    int canvasButtonValue = 0;                          // 1 tipping, 2 released
    std::vector<Ref<GameObject>> vehicleCanvasButtons;  // shown while tipping

    static wheelBarrowButtonHandler wheelBarrowButtonPublisher;  // 1 tipping started, 0 ended

    void rotationStart(int value);
    void rotationEnd();
    void makeWheelBarrowDragHigh();
    void applyIskinematic();
    void mainMenu();

    static void describe(Describe<wheelBarrowFinalController>& d);

private:
    machine::Coast coast_;
};

}  // namespace gw
