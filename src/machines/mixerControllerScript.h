#pragma once
// The concrete mixer: the player spins the drum with left-to-right swipes and must keep it within
// a speed band until a progress bar fills; then the level moves on to the next machine. The
// mixer has no car physics controller of its own; the level controller switches this component.
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/script.h"

namespace gw {

class GameControllerScript;
class RigidBody;
class UiImage;
class UiSlider;

class mixerControllerScript : public Script {
public:
    static constexpr float secondsToFill = 20;  // in the band

    float comfortZoneHorizontalSwipe = 100;  // largest vertical travel of a swipe, pixels
    float minSwipeDistance = 5;              // pixels
    float startTime = 0;                     // of touch-down
    Vec2 startPos;                           // of touch-down
    float maxSwipeTime = 5;                  // seconds
    float wheelTorqueMultiplier = 20;
    float mixerTorqueMultiplier = 10;
    Ref<UiSlider> mixerRPMSlider;  // shows the drum's angular speed
    float minRPM = 1;              // the band, radians per second
    float maxRPM = 8;
    float fromWhenToStartCheckingRPMValue = 4;
    bool startCheckingRPMValue = false;  // the progress runs
    bool x = false, z = true;            // the drum's spin axis (x wins)
    Ref<GameObject> steeringWheel;       // the spin wheel, with its own body
    Ref<RigidBody> rigidBody;            // the drum's, on this object
    Ref<GameObject> progressImageParent;
    Ref<UiImage> mixerProgressImage;
    Ref<GameControllerScript> gameManager;
    float timer = 0;  // seconds in the band
    bool activateNextObjective = false;
    Ref<GameObject> nextObjective, previousObjective;
    Ref<GameObject> fadeInImage;  // optional, shown at the end
    Ref<GameObject> vehicleControls;
    Ref<GameObject> topMenu;
    bool runOnce = true;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

    void mixerIsDeactivatedInTutorialScene();
    void delegateUnsubscriber();
    void mainMenu();

    // The drum's spin speed about its axis, radians per second.
    float drumSpeed() const;

    static void describe(Describe<mixerControllerScript>& d);

private:
    void resetProgress();
    void finish(bool xAxis);
    void readSwipe();
    void setFill(float amount) const;
    void showProgressFrame(bool on) const;
};

}  // namespace gw
