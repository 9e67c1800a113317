#pragma once
// The task hub of a level that uses the excavator's bucket, the dump truck's bed or the
// wheelbarrow. It listens to those machines' class-wide events, plays the material leaving the
// bucket, the bed or the tray, switches the level's objective objects when an operation completes
// a task, refreshes the task panel and, at the end of the wheelbarrow's part, hands over to the
// next vehicle. It keeps its own count of the wheelbarrow's stages; the task list's counter
// belongs to the level controller.
#include <vector>

#include "objectives/dumperTruckFuntionality.h"
#include "objectives/excavatorFunctionality.h"
#include "objectives/wheelBarrowFunctionality.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;

class vehiclesFuntionalityControllerScript : public Script {
public:
    // Vehicle codes in the objective area's reports.
    static constexpr int wheelBarrowCode = 2;
    static constexpr int dumpTruckCode = 6;

    int collisionStatus = 0;  // last status from the objective area: 1 inside, 0 left
    Ref<GameControllerScript> gameManager;
    wheelBarrowFunctionality wheelBarrowFunctionalityObjects;
    dumperTruckFuntionality dumperTruckFuntionalityObjects;
    excavatorFunctionality excavatorFunctionalityObjects;
    std::vector<Ref<GameObject>> toActivateObjective;    // all at once, or one per wheelbarrow stage
    std::vector<Ref<GameObject>> toDeactivateObjective;  // the same way
    int objectiveNumber = 0;                             // wheelbarrow stage

    void awake() override;
    void start() override;

    // [vehicle code, status], sent by the objective area by message name.
    void vehicleInExpectedArea(const std::vector<int>& values);
    void wheelBarrowRotationStatus(int rotationStatus);
    void wheelBarrowStartOperation();
    void dumperTruckRotationStatus(int rotationStatus);
    void dumperTruckStartOperation();
    void excavatorBucketRotationReady();
    void taskCompleted();
    void deactivateDelagates();

    // The bucket events of excavators whose controllers live above this layer (the kinematic
    // excavator's): each registers itself once, and every hub subscribes to it beside the physics
    // excavator's, with the same handler.
    static std::vector<ClassEvent<>*>& bucketEventsFromAbove();
    struct RegisterBucketEvent {
        explicit RegisterBucketEvent(ClassEvent<>& event) { bucketEventsFromAbove().push_back(&event); }
    };

    static void describe(Describe<vehiclesFuntionalityControllerScript>& d);

private:
    Routine wheelBarrowPileRotationUp();
    Routine wheelBarrowChasisRotation();
    Routine wheelBarrowMakeItEmpty();
    Routine platformRotateUp();
    Routine platformRotateDown();
    Routine dumperTruckEmpty();

    void subscribeAll();
    void revealGroundPile(int which);  // 0 or 1: the first or second load of this emptying
    void endWheelBarrowStage();
    // The level controller, or null with a logged error naming what needed it.
    GameControllerScript* game(const char* forWhat) const;
    void refreshTaskPanel(const char* forWhat) const;
    // The active vehicle stands still while material leaves it: speed 0, kinematic, no driving
    // controls; and is let go again afterwards.
    void freezeActiveVehicle() const;
    void releaseActiveVehicle() const;
    void setDrivingControls(bool on) const;
};

}  // namespace gw
