/*
 * Moves the jib, the trolley and the rope by numbered commands. startOperation() and
 * stopOperation() record what is pressed, and update() passes the held command to operate() once
 * per frame. resetCrane() drives the same operate() from a routine, so the limits and speeds are
 * the same for the player and for the return home. The routine leaves pressedValue alone, so a
 * command held meanwhile still acts.
 */
#include "operations/staticCraneController.h"

#include "machines/MachineControls.h"
#include "platform/time.h"
#include "platform/transform.h"

namespace gw {

namespace {
// Matches no case in operate(), so it moves nothing even if it is passed on.
constexpr int released = 10;  // no command
}

void staticCraneController::startOperation(int value) {
    machine::pressCommand(pressedValue, playerNeedsSomething, value);
}

void staticCraneController::stopOperation() {
    machine::releaseCommand(playerNeedsSomething);
    pressedValue = released;
}

void staticCraneController::update() {
    if (playerNeedsSomething) operate(pressedValue, Time::deltaTime());
}

// Even and odd commands form opposite pairs: 0 and 1 turn the jib, 2 and 3 move the trolley, 4 and
// 5 work the rope. Speeds are multiplied by dt, so 30 degrees per second at 0.02 s turns the jib
// by 0.6 degrees. An unset part is left out.
void staticCraneController::operate(int command, float dt) {
    switch (command) {
        case 0:
        case 1:
            if (Transform* jib = rotationBody.get())
                jib->rotate(Vec3::forward(), (command == 0 ? 1.0f : -1.0f) * rotationSpeed * dt);
            break;
        case 2:
        case 3:
            if (Transform* trolley = slidingBody.get()) {
                Vec3 p = trolley->localPosition();
                // The limit is tested before the step: with a far limit of 5, a speed of 2 and dt
                // 0.02, a trolley at 4.99 goes to 5.03 and then stays there.
                if (command == 2 && p.z < slidingBodyFarLimit) p.z += slidingSpeed * dt;
                if (command == 3 && p.z > slidingBodyNearLimit) p.z -= slidingSpeed * dt;
                trolley->setLocalPosition(p);
            }
            break;
        case 4:
        case 5:
            if (Transform* r = rope.get()) {
                Vec3 s = r->localScale();
                // A longer rope is a larger y scale, so ropeUpLimit has to be the smaller of the
                // two limits.
                if (command == 4 && s.y > ropeUpLimit) s.y -= ropeMovementSpeed * dt;
                if (command == 5 && s.y < ropeDownLimit) s.y += ropeMovementSpeed * dt;
                r->setLocalScale(s);
            }
            break;
        default:
            break;
    }
}

void staticCraneController::resetCrane() { startRoutine("resetCraneLoop", resetCraneLoop()); }

// The trolley comes in and the hook up, each until it is home; the jib stays where it points.
Routine staticCraneController::resetCraneLoop() {
    // An unset part counts as home, or the loop would wait for it forever. The speed of a part
    // that starts away from home must be above 0 for the loop to end.
    bool trolleyIn = false, hookUp = false;
    while (!(trolleyIn && hookUp)) {
        float dt = Time::deltaTime();
        // The same test as in operate(), so command 3 is sent just while it still moves the
        // trolley.
        if (Transform* trolley = slidingBody.get(); trolley && trolley->localPosition().z > slidingBodyNearLimit)
            operate(3, dt);
        else
            trolleyIn = true;
        if (Transform* r = rope.get(); r && r->localScale().y > ropeUpLimit)
            operate(4, dt);
        else
            hookUp = true;
        // Gives the frame back, spreading the return over many frames instead of finishing it in
        // one.
        co_await nextFrame();
    }
    co_await nextFrame();
}

void staticCraneController::describe(Describe<staticCraneController>& d) {
    using S = staticCraneController;
    d.field("rotationBody", &S::rotationBody);
    d.field("slidingBody", &S::slidingBody);
    d.field("rope", &S::rope);
    d.field("rotationSpeed", &S::rotationSpeed);
    d.field("slidingSpeed", &S::slidingSpeed);
    d.field("ropeMovementSpeed", &S::ropeMovementSpeed);
    d.field("slidingBodyFarLimit", &S::slidingBodyFarLimit);
    d.field("slidingBodyNearLimit", &S::slidingBodyNearLimit);
    d.field("ropeUpLimit", &S::ropeUpLimit);
    d.field("ropeDownLimit", &S::ropeDownLimit);
    d.field("playerNeedsSomething", &S::playerNeedsSomething);
    d.field("pressedValue", &S::pressedValue);
    d.method("startOperation", &S::startOperation);
    d.method("stopOperation", &S::stopOperation);
    d.method("resetCrane", &S::resetCrane);
}

GW_REGISTER(staticCraneController);

}  // namespace gw
