#pragma once
// The kinematic excavator: held buttons turn its upper structure, boom, stick or bucket straight
// by a fixed speed each physics step, within limits read from the x component of the part's local
// rotation. Material is not simulated: pick and drop zones curl or tip the bucket by themselves
// for three seconds (presses are ignored meanwhile) and show the load in the bucket or set it
// down. The moved part's first child is outlined, the track texture scrolls while the machine
// drives, and a class-wide event tells the tutorial of a command's first use.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class excavatorControllerWithoutPhysics : public Script {
public:
    using excavatorButtonEventHandler = ClassEvent<>;
    using excavatorBucketControllerEventHandler = ClassEvent<>;

    static constexpr float outlineWidth = 0.006f;
    static constexpr float trackStep = 0.01f;    // texture offset per physics step
    static constexpr float trackAboveKmh = 2;    // the track scrolls only faster than this
    static constexpr float pushBackSeconds = 1;  // pushExcavatorBack swings back this long

    Ref<GameObject> excavatorBody;        // upper structure; turns about its local y
    Ref<GameObject> excavatorArm;         // boom; turns about its local x
    Ref<GameObject> excavatorForeArm;     // stick; turns about its local x
    Ref<GameObject> excavatorBucket;      // turns about its local x
    float excavatorBodyTorqueValue = 20;  // degrees per second
    float excavatorArmTorqueValue = 10;
    float excavatorForeArmTorqueValue = 15;
    float excavatorBucketTorqueValue = 20;
    float armUpLimit = 0.125f;  // limits: the x component of the part's local rotation
    float armDownLimit = -0.235f;
    float foreArmCloseLimit = 0.27f;
    float foreArmFarLimit = -0.716f;
    float bucketUpLimit = 0.822f;
    float bucketDownLimit = -0.269f;
    std::vector<Ref<GameObject>> excavatorTrack;  // track meshes whose texture scrolls
    bool isForwardMoving = false;
    MaterialPtr toBeChangeWith;                    // the outline
    MaterialPtr tempMaterial;                      // the outlined part's own material
    int canvasButtonValue = 0;                     // the current command, 1..8 (0: none yet)
    std::vector<int> CanvasbuttonsPressed;         // commands released at least once since the list was emptied
    std::vector<int> materialsChangedList;         // the command whose highlight is applied; one entry at most
    bool playerNeedsRotation = false;              // a command is being executed
    Ref<GameObject> player;                        // the vehicle with the car physics controller
    bool startCupRotationUp = false;               // a pick zone curls the bucket
    bool startCupRotationDown = false;             // a drop zone tips it
    int collisionValue = 0;                        // the last value sent by a limiter; kept only
    bool cupIsFull = false;                        // the bucket holds a load
    bool bucketControllerDelegateCallOnce = true;  // the bucket event may be raised in this hold

    static excavatorButtonEventHandler excavatorButtonEventPublisher;
    static excavatorBucketControllerEventHandler excavatorBucketControllerEventPublisher;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void startRotating(int value);
    void stopRotating();
    void pushExcavatorBack();
    void stopForceRotation();
    void collisionTookPlace(int val);
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();

    // The object whose renderer a command outlines: the first child of its part (1, 2 body; 3, 4
    // boom; 5, 6 bucket; 7, 8 stick); null for any other value or a part without children.
    GameObject* highlightedPart(int command) const;
    // Whether a zone is curling or tipping the bucket (presses are ignored meanwhile).
    bool bucketDrivenByZone() const { return startCupRotationUp || startCupRotationDown; }

    static void describe(Describe<excavatorControllerWithoutPhysics>& d);

private:
    machine::PartHighlight highlight();
    void execute(int command, float step);
    void scrollTracks();
    static void turn(GameObject* part, Vec3 axis, float degrees);
    static float x(const Ref<GameObject>& part);
};

}  // namespace gw
