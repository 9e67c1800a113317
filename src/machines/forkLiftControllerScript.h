#pragma once
// The physics forklift: a wheeled truck whose fork carriage slides up and down its mast, pushed by
// a force while a lift button is held. A pallet the forks touch is locked to the carriage with a
// fixed joint once it has been lifted high enough, and set down again (the joint removed, its
// weight back) once the forks come down below the release height. Both are decided by a check
// once a second, which also makes the carriage rigid again when no button is held. Short
// instructions show in the level controller's message panel.
//
// The mast has no sliding joint: the carriage rides on a fixed joint to the mast whose anchor the
// controller moves a little higher (or lower) each physics step a button is held, at the force
// over the carriage's mass in metres per second, within the mast's travel.
#include <vector>

#include "machines/MachineControls.h"
#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class FixedJoint;
class GameControllerScript;
class RigidBody;

class forkLiftControllerScript : public Script {
public:
    using forkLiftButtonEventHandler = ClassEvent<>;

    static constexpr float lockAboveLoadHeight = 3;  // the load's local y above which it is locked
    static constexpr float instructionsFor = 3;      // seconds the lock message stays

    Ref<GameObject> forkLifter;  // the fork carriage, with its physics body
    float addForceValue = 0;     // newtons while a lift button is held
    Ref<GameObject> objectToLift;
    float objectToLiftFixedJointRemoveHeight = -0.02f;
    Ref<FixedJoint> objectToLiftFixedJoint;  // the last joint removed (reads empty once it is gone)
    bool playerNeedsSomething = false;
    int directionOfLift = 0;  // 1 up, 2 down
    std::vector<int> CanvasbuttonsPressed;
    Ref<RigidBody> forkLifterRigidBody;
    int collisionValue = 0;  // 1 while the forks touch the load, 2 after
    bool objectLocked = false;
    Ref<GameControllerScript> gameManager;

    // The mast's travel: the carriage's local y stays between these.
    float forkLifterLowest = -0.1f;
    float forkLifterHighest = 3.3f;

    static forkLiftButtonEventHandler forkLiftButtonEventPublisher;

    void awake() override;
    void start() override;
    void onEnable() override;
    void fixedUpdate() override;

    void liftForK(int direction);
    void stopForkLift();
    void collisionTookPlace(int val);
    void checkingPlayerStatus();
    void disableInstructions();
    void makingListEmpty();
    void delegateUnsubscriber();
    void mainMenu();

    // The carriage's local y on the mast.
    float forkHeight() const;
    // Whether the load hangs on the carriage's joint.
    bool loadLocked() const;

    static void describe(Describe<forkLiftControllerScript>& d);

private:
    void slideCarriage(float metresPerSecond);
    void holdCarriage();
    void showMessage(const char* text);
    void hideMessage();
    FixedJoint* loadJoint() const;
    void ignoreHeight(float) {}  // the height is read-only; a copied value means nothing

    Ref<FixedJoint> carriageJoint_;  // the carriage's joint to the mast
};

}  // namespace gw
