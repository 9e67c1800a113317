#pragma once
// One charge spot on a building to be blown up. The worker carrying a charge walks in: the spot's
// marker goes, the worker stops and fits the charge for six seconds, then (for every spot but the
// last) takes the next charge off the truck. The last spot's detonation control brings the
// building down: a cutscene, at 2.5 s the explosion (effect, sound, the blackened house, its pieces
// thrown loose), at 4.5 s the level is clear.
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/ref.h"
#include "platform/render_data/material.h"
#include "platform/script.h"

namespace gw {

class Animator;
class AudioSource;
class CutscenePlayer;
class GameControllerScript;
class Joystick;
class Renderer;

class customBombDemolition : public Script {
public:
    static constexpr float fittingTime = 6;
    static constexpr float explodeAfter = 2.5f;
    static constexpr float clearAfterExplosion = 2;

    std::string tagToDetect;
    bool isBombFittingAnimationToPlay = false;
    bool isBombCarryAnimationToStop = false;
    Ref<Animator> characterAnimator;
    bool isNextBombToActivate = false;
    Ref<GameObject> characterBomb;  // the charge in the worker's hands
    Ref<GameObject> truckBomb;      // the next charge waiting on the truck
    bool isObjectsToDeactivateStart = false;
    std::vector<Ref<GameObject>> objectsToDeactivateStart;
    bool isObjectsToActivateStart = false;
    std::vector<Ref<GameObject>> objectsToActivateStart;
    bool isObjectsToDeactivateEnd = false;
    std::vector<Ref<GameObject>> objectsToDeactivateEnd;
    bool isObjectsToActivateEnd = false;
    std::vector<Ref<GameObject>> objectsToActivateEnd;
    Ref<GameObject> explosionEffect;
    Ref<AudioSource> explosionSound;
    Ref<GameControllerScript> gameManager;
    Ref<Renderer> houseRenderer;
    MaterialPtr blackMaterial;
    Ref<Joystick> joystick;
    Ref<CutscenePlayer> cutscenePlayer;
    // The building as loose pieces: every body under it is let go at the explosion and thrown
    // outwards at `explosionForce` metres a second, and every renderer under it turns black.
    Ref<GameObject> housePieces;
    float explosionForce = 6;

    void onTriggerEnter(Collider& other) override;

    // Bound in the scene to the detonation control. The house comes down once: a second press
    // while it falls, or after, does nothing.
    void demolishTheHouse();
    bool isDetonated() const { return detonated_; }

    // The scheduled steps.
    void bombFittingAnimationEnd();
    void explode();
    void callLevelClear();

    static void describe(Describe<customBombDemolition>& d);

private:
    void setAnimatorBool(const char* name, bool on);
    void throwPiecesLoose();
    void ignoreDetonated(bool) {}  // read only

    bool used_ = false;  // the worker has been here (its collider is off)
    bool detonated_ = false;
};

}  // namespace gw
