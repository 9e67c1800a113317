/*
 * Supplies the tray's easing routine and the changes to the barrow's body and drive. A caller's
 * Coast carries the state from startCoast to endCoast, so the torque taken away is the torque put
 * back.
 */
#include "machines/wheelBarrowTipping.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/time.h"

namespace gw::machine {

// The state is read through a reference on every frame, so the int must outlive the routine. The
// tray is looked up again after each wait, as it may have gone.
Routine tipTray(Ref<GameObject> tray, const int& state, const char* onceLog, const char* everyFrameLog) {
    if (onceLog) Log::info(onceLog);
    // The target lies beyond the 7 degree limit on purpose: easing only creeps up on its target,
    // so aiming at 7 could keep the loop going.
    const Quat tipped = Quat::angleAxis(8, Vec3::right());
    while (GameObject* t = tray.get()) {
        Transform& tr = t->transform();
        if (!(tr.localEulerAngles().x < 7 && state == 1)) break;
        if (everyFrameLog) Log::info(everyFrameLog);
        tr.setLocalRotation(Quat::slerp(tr.localRotation(), tipped, Time::deltaTime() * 3));
        co_await nextFrame();
    }
}

void setVehicleKinematic(const Ref<GameObject>& vehicle, bool on) {
    if (RigidBody* body = vehicle ? vehicle->getComponent<RigidBody>() : nullptr) body->setKinematic(on);
}

void setVehicleDrag(const Ref<GameObject>& vehicle, float drag) {
    if (RigidBody* body = vehicle ? vehicle->getComponent<RigidBody>() : nullptr) body->setDrag(drag);
}

void startCoast(const Ref<GameObject>& vehicle, Coast& coast) {
    setVehicleDrag(vehicle, coastingDrag);
    // A second start must not save again: a torque of 300 is already 0 by then, and 0 would be
    // kept.
    if (coast.on) return;
    coast = Coast{.on = true};
    if (CarController* car = vehicle ? vehicle->getComponent<CarController>() : nullptr) {
        coast.drive = true;
        coast.keptTorque = car->engineTorque;
        car->engineTorque = 0;
    }
}

void endCoast(const Ref<GameObject>& vehicle, Coast& coast) {
    if (!coast.on) return;
    setVehicleDrag(vehicle, rollingDrag);
    CarController* car = vehicle ? vehicle->getComponent<CarController>() : nullptr;
    if (car && coast.drive) car->engineTorque = coast.keptTorque;
    // Cleared even when the controller is gone, so the next startCoast saves afresh.
    coast = Coast{};
}

}  // namespace gw::machine
