/*
 * Each frame turns the button state into motion: tipped and moving, the body rolls at a set
 * velocity; otherwise it is held kinematic. The button methods only store numbers and flags, and
 * update does the work. The heading last steered is kept in temp, so tipping and settling aim at
 * it and not at zero.
 */
#include "machines/wheelBarrowController.h"

#include "machines/wheelBarrowTipping.h"
#include "platform/physics/rigid_body.h"
#include "platform/time.h"

namespace gw {

namespace {
// Covers a share of the remaining turn each frame: at 0.02 s the weight is 0.1, a tenth of what is
// left. The turn therefore slows as it nears the target.
void blendRotation(Transform& t, Vec3 eulerDegrees) {
    t.setRotation(Quat::slerp(t.rotation(), Quat::euler(eulerDegrees), Time::deltaTime() * 5));
}
}  // namespace

void wheelBarrowController::update() {
    Transform* b = body ? &body->transform() : nullptr;
    if (!playerNeedsOperation) {
        // Pitch goes back to 0 while the heading stays. temp holds quaternion components, and the
        // factor 100 makes degrees of them: 0.2 asks for 20.
        if (b) blendRotation(*b, Vec3{0, temp.y * 100, temp.z * 100});
        machine::setVehicleKinematic(player, true);
        // Rearmed on every idle frame, so the next tip raises the body again.
        firstTime = true;
        return;
    }
    bool tipped = rotationValue == 1;
    if (tipped && firstTime && b) {
        blendRotation(*b, Vec3{20, temp.y * 100, temp.z * 100});
        float x = b->eulerAngles().x;
        // The lift ends at 15 because easing towards 20 gets ever slower. The upper bound keeps a
        // reading such as 355, a slight tilt the other way, from counting as lifted.
        if (x > 15 && x < 180) firstTime = false;
    }
    // Moving needs the tip as well: a movement button alone sets playerNeedsOperation but ends in
    // the last branch, frozen.
    if (tipped && movementValue == 2) {
        roll(-2);
    } else if (tipped && movementValue == 1) {
        roll(2);
        if (b) {
            // Only forward rolling steers. A tilt of 0.5 aims at 60 degrees of yaw and 10 of lean.
            blendRotation(*b, Vec3{20, xinput * 120, xinput * 20});
            Quat q = b->rotation();
            // Read after the blend, so temp follows the rotation actually reached and not the one
            // aimed at.
            temp.y = q.y;
            temp.z = q.z;
        }
    } else {
        machine::setVehicleKinematic(player, true);
    }
}

void wheelBarrowController::roll(float metresPerSecond) {
    // The body must be freed first, since a kinematic one takes no velocity.
    machine::setVehicleKinematic(player, false);
    if (RigidBody* rb = player ? player->getComponent<RigidBody>() : nullptr) {
        // The direction comes from the body, which is what steering turns; the player's own is
        // used only when there is no body.
        Vec3 forward = body ? body->transform().forward() : player->transform().forward();
        rb->setVelocity(forward * metresPerSecond);
    }
    if (wheel) wheel->transform().rotate(Vec3{2, 0, 0});
}

void wheelBarrowController::rotationStart(int val) {
    rotationValue = val;
    playerNeedsOperation = true;
}

void wheelBarrowController::rotationEnd() {
    rotationValue = 2;
    playerNeedsOperation = false;
}

void wheelBarrowController::movementStart(int val) {
    movementValue = val;
    playerNeedsOperation = true;
}

// Leaves playerNeedsOperation set, so the barrow stays up, frozen, until rotationEnd.
void wheelBarrowController::movementStop() { movementValue = 3; }

void wheelBarrowController::describe(Describe<wheelBarrowController>& d) {
    d.field("player", &wheelBarrowController::player);
    d.field("body", &wheelBarrowController::body);
    d.field("wheel", &wheelBarrowController::wheel);
    d.field("xinput", &wheelBarrowController::xinput);
    d.field("zinput", &wheelBarrowController::zinput);
    d.field("playerNeedsOperation", &wheelBarrowController::playerNeedsOperation);
    d.field("rotationValue", &wheelBarrowController::rotationValue);
    d.field("movementValue", &wheelBarrowController::movementValue);
    d.field("firstTime", &wheelBarrowController::firstTime);
    d.field("temp", &wheelBarrowController::temp);
    d.method("rotationStart", &wheelBarrowController::rotationStart);
    d.method("rotationEnd", &wheelBarrowController::rotationEnd);
    d.method("movementStart", &wheelBarrowController::movementStart);
    d.method("movementStop", &wheelBarrowController::movementStop);
}

GW_REGISTER(wheelBarrowController);

}  // namespace gw
