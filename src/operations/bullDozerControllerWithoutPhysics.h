#pragma once
// The kinematic bulldozer of the loading levels: held buttons turn its lift arm and its bucket
// straight about their own x axes, each within limits read from the x component of the part's local
// rotation. The pick and drop zones press and release the same commands to curl and tip the bucket
// (there is no lock-out: their presses and the player's share one state). The operated part is
// outlined, and a class-wide event tells the tutorial of a command's first use.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class bullDozerControllerWithoutPhysics : public Script {
public:
    using bullDozerButtonEventHandler = ClassEvent<>;

    static constexpr float outlineWidth = 0.05f;

    Ref<GameObject> player;              // the bulldozer vehicle
    Ref<GameObject> bullDozerArm;        // lift arm, with its own mesh
    Ref<GameObject> bullDozerCup;        // bucket, with its own mesh
    float bullDozerArmTorqueValue = 10;  // degrees per second
    float bullDozerCupTorqueValue = 10;  // degrees per second
    float armUpLimit = -0.5f;            // limits: the x component of the part's local rotation
    float armDownLimit = 0;
    float cupUpLimit = -0.5f;
    float cupDownLimit = 0.3f;
    int canvasButtonValue = 0;              // the current command, kept after release
    std::vector<int> CanvasbuttonsPressed;  // commands released at least once since the list was emptied
    bool playerNeedsRotation = false;       // a command is held
    int collisionValue = 0;                 // the last value sent by a limiter; kept only
    MaterialPtr toBeChangeWith;             // the outline
    MaterialPtr tempMaterial;               // the outlined part's own material
    std::vector<int> materialsChangedList;  // the command whose highlight was applied last
    bool cupIsFull = false;                 // the bucket holds a load

    static bullDozerButtonEventHandler bullDozerButtonEventPublisher;

    void awake() override;
    void start() override;
    void fixedUpdate() override;

    void startRotating(int val);
    void stopRotating();
    void collisionTookPlace(int val);
    void makingListEmpty();
    void deactivateDelegate();
    void mainMenu();

    // The object whose mesh a command outlines (1, 2 the arm; 3, 4 the bucket); null otherwise.
    GameObject* highlightedPart(int command) const;

    static void describe(Describe<bullDozerControllerWithoutPhysics>& d);

private:
    machine::PartHighlight highlight();
    static void turn(GameObject* part, float degrees);
};

}  // namespace gw
