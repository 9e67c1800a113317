#pragma once
// The physics bulldozer: a tracked vehicle whose push arm and blade are two jointed bodies. Held
// operation buttons turn into torques in the part's own axes: the arm goes down or up, the blade
// tilts or tilts back. While the arm moves, the blade keeps its bearing in the world unless it
// rests against a limiter on the arm, which lets it follow. Whatever is let go of holds its pose,
// and the arm and blade ride rigid with the tracks while the machine is driven. The operated part
// is outlined, and a class-wide event tells the tutorial of a command's first use.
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

class bullDozerController : public Script {
public:
    using bullDozerButtonEventHandler = ClassEvent<>;

    static constexpr float operationSpeedLimit = 5;  // km/h
    static constexpr float outlineWidth = 0.05f;

    Ref<GameObject> bullDozerArm;  // push arm, with its own mesh
    Ref<GameObject> bullDozerCup;  // blade, with its own mesh
    float bullDozerArmTorqueValue = 0;
    float bullDozerCupTorqueValue = 0;
    Ref<GameObject> player;  // the vehicle with the car physics controller
    Ref<RigidBody> bullDozerArmRigidBody, bullDozerCupRigidBody;
    int canvasButtonValue = 0;              // the last pressed command, kept after release
    std::vector<int> CanvasbuttonsPressed;  // commands released at least once since the list was emptied
    bool playerNeedsRotation = false;       // an operation button is held
    int collisionValue = 0;                 // 1 while the blade rests against a limiter, 2 once it left
    MaterialPtr toBeChangeWith;             // the outline
    MaterialPtr tempMaterial;               // the outlined part's own material
    std::vector<int> materialsChangedList;  // the command whose highlight was applied last

    static bullDozerButtonEventHandler bullDozerButtonEventPublisher;

    void awake() override;
    void start() override;
    void onEnable() override;
    void fixedUpdate() override;

    void startRotating(int val);
    void stopRotating();
    void collisionTookPlace(int val);
    void makingListEmpty();
    void deactivateDelegate();
    void mainMenu();
    void checkingPlayerStatus();

    // The object whose mesh a command outlines (1, 2 the arm; 3, 4 the blade); null otherwise.
    GameObject* highlightedPart(int command) const;
    // The part a command moves, for both bulldozers: 1 and 2 the arm, 3 and 4 the blade.
    static GameObject* partOfCommand(int command, GameObject* arm, GameObject* blade);

    static void describe(Describe<bullDozerController>& d);

private:
    machine::PartHighlight highlight();
    void operate(int command);
    void holdPose();
    static bool isDriven(const CarController* car);
};

}  // namespace gw
