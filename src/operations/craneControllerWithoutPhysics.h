#pragma once
// The kinematic mobile crane: a carrier driven with the car physics controller whose turntable,
// boom, three telescopic sections, outrigger feet and rope are moved straight by held buttons,
// each within its limits. Lowering the outriggers while the carrier stands switches it from
// driving to crane work (driving buttons hidden, operation buttons shown, no driving input);
// raising them switches back. The operated part is outlined and a class-wide event tells the
// tutorial of a command's first use.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/routine.h"
#include "platform/script.h"

namespace gw {

class AudioSource;
class Rope;

class craneControllerWithoutPhysics : public Script {
public:
    using craneButtonEventHandler = ClassEvent<>;

    // The warning says 2 km/h, and so does the physics crane: both the press and the release use it.
    static constexpr float outriggerSpeedLimit = 2;  // km/h
    static constexpr float outlineWidth = 0.05f;
    static constexpr float ropeSpeed = 2;  // metres per second

    Ref<GameObject> player;            // the carrier, with the car physics controller
    Ref<GameObject> body;              // turntable, turns about its local y
    Ref<GameObject> arm1;              // boom base, turns about its local z
    Ref<GameObject> arm2, arm3, arm4;  // telescopic sections, slide along their local x
    Ref<GameObject> feet1, feet2;      // outrigger feet, slide along their local y
    float bodyTorqueValue = 20;        // degrees per second
    float arm1TorqueValue = 6;         // degrees per second
    float arm4AddForceValue = 10;      // telescope step per physics step, local units
    float arm1UpLimit = 60;            // degrees
    float arm1DownLimit = 6;           // degrees
    float arm2ForwardLimit = 11.53f, arm2BackwardLimit = 4.61f;
    float arm3ForwardLimit = 7.66f, arm3BackwardLimit = 0.66f;
    float arm4ForwardLimit = 7, arm4BackwardLimit = 0.51f;
    float feetUpLimit = 0.5f, feetDownLimit = 0.08f;  // local y of feet1
    Ref<GameObject> controllerCanvas;
    std::vector<Ref<GameObject>> controllerCanvasButtons;         // its children, in child order
    std::vector<Ref<GameObject>> vehicleCanvasControllerButtons;  // the driving buttons
    MaterialPtr materialToBeChangeWith;                           // the outline
    MaterialPtr tempMaterial;
    int canvasButtonValue = 0;              // the current command, 1..10, kept after release
    std::vector<int> CanvasbuttonsPressed;  // commands released at least once
    std::vector<int> materialsChangedList;  // the last highlighted command
    bool playerNeedsSomething = false;      // a command is held
    Ref<AudioSource> feetLiftSound;
    Ref<Rope> coilScript;

    static craneButtonEventHandler craneButtonEventPublisher;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void startOperating(int val);
    void stopOperating();
    void resetCrane();
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();

    // The object whose mesh a command outlines (feet1 for 7 and 8; feet2 goes with it); null for
    // 9, 10 and anything else.
    GameObject* highlightedPart(int command) const;
    // A part's local Euler angle about z (the boom's) or y (the turntable's), in 0..360.
    static float localAngle(const GameObject& part, int axis);

    static void describe(Describe<craneControllerWithoutPhysics>& d);

private:
    machine::PartHighlight highlight();
    void highlightSecondFoot(bool on);
    void operate(int command, float step);
    void showWarning();
    void showOperationButtons(int last, bool on);
    float footHeight() const;
    Routine resetCraneLoop();
};

}  // namespace gw
