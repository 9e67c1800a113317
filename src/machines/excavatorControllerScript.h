#pragma once
// The physics excavator: a tracked vehicle whose upper structure is a chain of four jointed
// bodies (upper body, boom, stick, bucket). Held operation buttons turn into torques on one body
// at a time, in the body's own axes, with the others held by rotation freezes; the whole arm is
// made rigid while the machine is driven and put to sleep while idle. The operated part is
// outlined, the track texture scrolls while the machine moves, and two class-wide events tell the
// tutorial of a command's first use and the task hub that the bucket was tipped far enough to
// empty it.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class CarController;
class RigidBody;

class excavatorControllerScript : public Script {
public:
    using excavatorButtonEventHandler = ClassEvent<>;
    using excavatorBucketControllerEventHandler = ClassEvent<>;

    static constexpr float operationSpeedLimit = 5;  // km/h
    static constexpr float outlineWidth = 0.002f;

    Ref<GameObject> excavatorBody;     // upper body, with its own mesh
    Ref<GameObject> excavatorArm;      // boom; its mesh is its first child
    Ref<GameObject> excavatorForeArm;  // stick
    Ref<GameObject> excavatorBucket;
    float excavatorBodyTorqueValue = 0;  // times 20 for the body turn
    float excavatorArmTorqueValue = 0;
    float excavatorForeArmTorqueValue = 0;
    float excavatorBucketTorqueValue = 0;
    Ref<GameObject> excavatorTrack;  // its material's main texture scrolls
    bool isForwardMoving = false;
    MaterialPtr toBeChangeWith;  // the outline
    MaterialPtr tempMaterial;    // the outlined part's own material
    Ref<RigidBody> excavatorBodyRigidBody, excavatorArmRigidBody, excavatorForeArmRigidBody, excavatorBucketRigidBody;
    int canvasButtonValue = 0;              // the last pressed command, kept after release
    std::vector<int> CanvasbuttonsPressed;  // commands released at least once since the list was emptied
    std::vector<int> materialsChangedList;  // the command whose highlight was applied last
    bool playerNeedsRotation = false;       // an operation button is held
    Ref<GameObject> player;                 // the vehicle with the car physics controller
    int collisionValue = 0;                 // 1 while the limiter touches, 2 once it let go
    int bucketCollisionValue = 0;           // the same for the bucket's own limiters
    bool bucketControllerDelegateCallOnce = true;

    static excavatorButtonEventHandler excavatorButtonEventPublisher;
    static excavatorBucketControllerEventHandler excavatorBucketControllerEventPublisher;

    void awake() override;
    void start() override;
    void onEnable() override;
    void fixedUpdate() override;

    void startRotating(int value);
    void stopRotating();
    void collisionTookPlace(int val);
    void bucketCollisionTookPlace(int val);
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();
    void checkingPlayerStatus();
    void vehicleSpeed();

    // The object whose mesh a command outlines (1, 2 body; 3, 4 the boom's first child; 5, 6
    // bucket; 7, 8 stick); null for any other value.
    GameObject* highlightedPart(int command) const;

    static void describe(Describe<excavatorControllerScript>& d);

private:
    struct Parts;
    machine::PartHighlight highlight();
    void operate(int command);
    void holdPose();  // the idle freezes
    static bool isDriven(const CarController* car);
    float travelSpeed() const;  // km/h along the ground
    void checkBucketTipped();
    void scrollTrack(const CarController* car);
};

}  // namespace gw
