#pragma once
// The concrete pump: once started, the concrete body rises in its mould to a set height, then its
// material fades in to full; the completion event is raised once, when both are done. The progress
// fill grows with the time the pump runs. A slider swings the pump's boom between 60 and 130 degrees
// about its own z axis: held on the negative side it swings one way, on the positive side the
// other, and it springs back to 0 when let go, which stops the swing.
#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class Renderer;
class UiImage;
class UiSlider;

class mixerPump : public Script {
public:
    static constexpr float boomSwingSpeed = 15;  // degrees per second
    static constexpr float boomHighAngle = 130;
    static constexpr float boomLowAngle = 60;
    static constexpr float fillPerSecond = 0.05f;  // the bar fills in 20 s of pumping

    Ref<Transform> mixerFromPump;         // the concrete body that rises in the mould
    Ref<GameObject> mixerParticleEffect;  // the pour, shown when the pump starts
    float operationSpeed = 0;             // rise, local units per second
    float colorFillingSpeed = 0;          // alpha added per frame once at the top
    Ref<GameObject> baseImage;            // the progress bar's background
    Ref<UiImage> progressFillImage;
    bool letStartOperation = false;
    bool allowLevelComplete = true;
    float localHeight = 40.5f;  // local y where the concrete stops rising
    bool isToCallEvent = false;
    SceneEvent eventToCall;
    SceneEvent animationEndEvent;
    Ref<Renderer> mixerRenderer;  // found when first enabled: the concrete body's
    Ref<Transform> mixerPipe;     // the boom
    Ref<UiSlider> movementSlider;
    bool sliderClicked = false;
    bool rightRotation = false;
    bool leftRotation = false;

    void start() override;
    void update() override;

    void startOperation();
    void stopOperation();
    void activateAnimationEndEvent();
    void startSliderMovement();
    void stopSliderMovement();
    void sliderValueChanged();

    // The boom's angle about its own z, 0..360.
    float boomAngle() const;

    static void describe(Describe<mixerPump>& d);

private:
    void pump();
    Routine startRotationLeft();
    Routine startRotationRight();
    void turnBoom(float degrees);
};

}  // namespace gw
