#pragma once
// The wrecking ball's demolition: the crane is put in place, and each press of the smash button
// swings the ball into the building. Four seconds into a hit the building shows its next stage of
// damage and a heap of debris falls; after the fourth the last stage (the building in pieces)
// stays, the final cutscene plays and the level is cleared. The damage display counts down what is
// left standing.
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/script.h"

namespace gw {

class CutscenePlayer;
class TweenAnimation;
class UiButton;
class UiImage;
class UiText;

class craneDemolishing : public Script {
public:
    static constexpr float debrisAfter = 4;         // seconds into a hit
    static constexpr float hitLasts = 7.5f;         // seconds until the button comes back
    static constexpr float levelClearAfter = 3.5f;  // seconds after the last debris

    Ref<GameObject> demolishingBall;  // with a physics body
    bool isBallKinematicToReset = false;
    Ref<Transform> demolishingCrane, craneFinalLocationTransform;
    Ref<CutscenePlayer> initialCraneSettingCutscene, wallHitCutscene, finalCutscene;
    SceneEvent eventToCall;
    Ref<UiButton> smashButton;
    Ref<UiText> hitRemainingText;
    Ref<GameObject> blinkingImage;
    Ref<UiImage> fillImage;
    Ref<TweenAnimation> HouseAnim;
    std::vector<Ref<GameObject>> DestructMeshes;  // the building at each stage, index = hits remaining
    int hitRemaining = 4;
    std::vector<Ref<GameObject>> debris;  // one heap shown per hit
    bool canHit = true;

    void setCraneForDemolishing();
    void startDemolishing();
    void hitFinished();
    void fallDebris();
    void callLevelClear();

    static void describe(Describe<craneDemolishing>& d);

private:
    void setBallKinematic(bool on);
    void showStage(int stage);
    void showDamage(int remaining);
};

}  // namespace gw
