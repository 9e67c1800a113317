#pragma once
// A wheelbarrow pushed by buttons and steered by tilting the device: held up (tipped) it rolls
// forward or back, and while it rolls forward the tilt turns it; let go, it settles back and
// freezes.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class wheelBarrowController : public Script {
public:
    Ref<GameObject> player;  // carries the physics body
    Ref<GameObject> body;    // what tips and turns
    Ref<GameObject> wheel;
    float xinput = 0;  // the device tilt, fed by TiltControl
    float zinput = 0;
    bool playerNeedsOperation = false;
    int rotationValue = 0;  // 1 tipped, 2 released
    int movementValue = 0;  // 1 forward, 2 backward, 3 stopped
    bool firstTime = true;
    Vec3 temp;  // y and z: those components of the last rotation quaternion while rolling forward

    void update() override;

    void rotationStart(int val);
    void rotationEnd();
    void movementStart(int val);
    void movementStop();

    static void describe(Describe<wheelBarrowController>& d);

private:
    void roll(float metresPerSecond);
};

}  // namespace gw
