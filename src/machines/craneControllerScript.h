#pragma once
// The physics mobile crane: a wheeled carrier whose superstructure is a chain of bodies — the
// turntable, a four-section telescopic boom, two outrigger feet and a hook on a rope of link
// bodies. Held operation buttons turn the turntable, raise the boom by torque, slide its sections
// out and in, move the feet by force and pay the rope out or in. Lowering the outriggers while
// the carrier stands switches it from driving to crane work (driving buttons hidden, operation
// buttons shown, no driving input accepted); raising them switches back. Between operations the
// superstructure is frozen. The hook takes hold of a load it is hauled up against and lets go of
// it when the level says the load has arrived.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class AudioSource;
class FixedJoint;
class RigidBody;
class Rope;

class craneControllerScript : public Script {
public:
    using craneButtonEventHandler = ClassEvent<>;

    static constexpr float outriggerSpeedLimit = 2;  // km/h
    static constexpr float outlineWidth = 0.05f;
    static constexpr float linkMass = 0.3f;

    Ref<GameObject> body;                    // turntable, with its own mesh
    Ref<GameObject> arm1, arm2, arm3, arm4;  // boom sections, base to tip
    Ref<GameObject> feet1, feet2;            // outrigger feet
    Ref<GameObject> hook;
    Ref<GameObject> rope;  // parent of the rope's link bodies
    Ref<GameObject> coil;  // parent of the coil's link bodies
    Ref<GameObject> player;
    float bodyTorqueValue = 0;  // turn rate of the turntable, degrees per second
    float arm1TorqueValue = 0;
    float arm4AddForceValue = 0;  // the last force that extended the boom (40 or 70)
    float feetAddForceValue = 0;
    Ref<GameObject> controllerCanvas;
    std::vector<Ref<GameObject>> controllerCanvasButtons;         // its children, in child order
    std::vector<Ref<GameObject>> vehicleCanvasControllerButtons;  // the driving buttons
    MaterialPtr materialToBeChangeWith;                           // the outline
    MaterialPtr tempMaterial;
    Ref<RigidBody> bodyRigidBody, arm1RigidBody, arm2RigidBody, arm3RigidBody, arm4RigidBody, feet1RigidBody,
        feet2RigidBody;
    int canvasButtonValue = 0;
    std::vector<int> CanvasbuttonsPressed;
    std::vector<int> materialsChangedList;
    bool playerNeedsSomething = false;
    Ref<Rope> coilScript;
    Ref<AudioSource> feetLiftSound;

    // How the build slides the boom and holds loads (see docs/machines.md).
    float telescopeTravel = 2;              // metres each of arm2..arm4 slides out of the one below
    float telescopeExtension = 0;           // metres each section is out, 0..telescopeTravel
    std::string loadTagName = "craneLoad";  // what the hook takes hold of
    float hookReach = 1;                    // metres below the hook's origin
    Ref<GameObject> hookedLoad;             // the load on the hook, if any

    static craneButtonEventHandler craneButtonEventPublisher;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void startOperating(int val);
    void stopOperating();
    void checkingPlayerStatus();
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();
    void releaseLoad();

    // The object whose mesh a command outlines (feet1 for 7 and 8; feet2 follows it); null for
    // any other value than 1..10.
    GameObject* highlightedPart(int command) const;
    // The turntable's heading, local Euler Y made positive into 0..360.
    float heading() const;
    // The world force of a retract press at heading h (the four ranges start at their angle).
    static Vec3 retractForce(float h);

    static void describe(Describe<craneControllerScript>& d);

private:
    machine::PartHighlight highlight();
    void highlightSecondFoot(bool on);
    void applyingConstraints(int val);
    void operate(int command);
    void slideTelescope(Vec3 worldForce);
    void placeTelescope();
    void takeHoldOfLoad();
    void seatHookOnLug(GameObject& load, RigidBody& hookBody);
    void ignoreTheCrane(GameObject& load, bool ignore);
    void switchToOperating();
    void switchToDriving();
    void showOperationButtons(int last, bool on);
    void revealNextLessonButton();
    void holdSuperstructure();
    std::vector<RigidBody*> linkBodies(const Ref<GameObject>& parent) const;

    float sectionRest_[3] = {0, 0, 0};  // each section's joint anchor x when retracted
    Ref<FixedJoint> sectionJoint_[3];
    Ref<FixedJoint> hookJoint_;
    Ref<GameObject> releasedLoad_;     // set down: not taken up again
    float loadDrag_ = 0;               // the hooked load's own drag, given back when it is let go
    Ref<GameObject> seatedLoad_;       // the hook set on its lug, the joint made at the next step
    bool lessonOnOutriggers_ = false;  // the lesson level: working, its buttons coming out one by one
};

}  // namespace gw
