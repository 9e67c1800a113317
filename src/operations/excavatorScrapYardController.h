#pragma once
// The scrap-yard excavator: a five-finger grab in place of a bucket. Held buttons turn its upper
// structure (about its local z), boom and stick (about their local x) and all five fingers
// together (each about its own local y) by a fixed speed each physics step, within limits read
// from a component of the part's local rotation. The moved part is outlined, the track texture
// scrolls while the machine drives, and a class-wide event tells the tutorial of a command's first
// use.
#include <array>
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class excavatorScrapYardController : public Script {
public:
    using excavatorButtonEventHandler = ClassEvent<>;
    using excavatorBucketControllerEventHandler = ClassEvent<>;

    static constexpr float outlineWidth = 0.0005f;
    static constexpr float trackStep = 0.001f;  // texture offset per physics step
    static constexpr float trackAboveKmh = 2;

    Ref<GameObject> excavatorBody;                      // upper structure; turns about its local z; own mesh
    Ref<GameObject> excavatorArm;                       // boom; turns about its local x; its mesh is its first child
    Ref<GameObject> excavatorForeArm;                   // stick; own mesh
    Ref<GameObject> clawParent;                         // the grab's body; own mesh
    Ref<GameObject> claw1, claw2, claw3, claw4, claw5;  // fingers; each turns about its local y
    float excavatorBodyTorqueValue = 20;                // degrees per second
    float excavatorArmTorqueValue = 10;
    float excavatorForeArmTorqueValue = 15;
    float excavatorClawTorqueValue = 20;
    float armUpLimit = 0.125f;  // boom: x of its local rotation
    float armDownLimit = -0.235f;
    float foreArmCloseLimit = 0.27f;  // stick: x of its local rotation
    float foreArmFarLimit = -0.716f;
    float clawClosingLimit = 0.822f;  // grab: y of claw1's local rotation
    float clawOpeningLimit = -0.269f;
    Ref<GameObject> excavatorTrack;  // its material's main texture scrolls
    bool isForwardMoving = false;
    MaterialPtr toBeChangeWith;  // the outline
    MaterialPtr tempMaterial;    // the outlined part's own material
    int canvasButtonValue = 0;   // the current command, 1..8
    std::vector<int> CanvasbuttonsPressed;
    std::vector<int> materialsChangedList;
    bool playerNeedsRotation = false;  // a command is held
    Ref<GameObject> player;            // the vehicle with the car physics controller
    int collisionValue = 0;            // the last value sent by a limiter; kept only

    static excavatorButtonEventHandler excavatorButtonEventPublisher;
    static excavatorBucketControllerEventHandler excavatorBucketControllerEventPublisher;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void startRotating(int value);
    void stopRotating();
    void collisionTookPlace(int val);
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();

    // The object whose renderer a command outlines: 1, 2 the body; 3, 4 the boom's mesh (its first
    // child); 5, 6 the grab's body; 7, 8 the stick; null otherwise.
    GameObject* highlightedPart(int command) const;

    static void describe(Describe<excavatorScrapYardController>& d);

private:
    machine::PartHighlight highlight();
    void execute(int command, float step);
    std::array<GameObject*, 5> fingers() const;
    static void turn(GameObject* part, Vec3 axis, float degrees);
};

}  // namespace gw
