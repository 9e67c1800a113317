// The explosive demolition's detonation and the small work-site triggers, on a level in play.
#include <string>

#include "operations/activateBomb.h"
#include "operations/customBombDemolition.h"
#include "operations/disableBridgeComponents.h"
#include "operations/displayWarning.h"
#include "operations/distanceDirection.h"
#include "operations/triggerStone.h"
#include "operations_fixture.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_text.h"

namespace gw::testing {
namespace {

// Checks the detonation of a small house and then several separate work-site scripts, on the level
// that the base fixture provides. spotWithHouse builds the site and wires up a
// customBombDemolition; demolishTheHouse starts its clock, and the tests stop just before and just
// after the explosion and the clearing of the level. The trigger scripts are tried by moving
// tagged bodies into a zone at the site, the warning by dropping boxes on a wall. Where a
// reference is left out, the test looks for the logged message and for what still works.
class ExplosiveDemolition : public CountingZoneTest {
protected:
    // A house of three stacked blocks standing at the site, a spot that knows how to bring it down.
    customBombDemolition* spotWithHouse() {
        pieces = root("House");
        pieces->transform().setPosition(site);
        for (int i = 0; i < 3; ++i) {
            GameObject* block = child(pieces, "Block" + std::to_string(i));
            // The blocks stand in a row at x offsets -1, 0 and 1. They are unit cubes with their
            // centres at 0.5, so they touch each other and rest on the ground, whose top is level
            // with the site.
            block->transform().setPosition(site + Vec3{float(i) - 1, 0.5f, 0});
            block->addComponent<BoxCollider>()->setSize({1, 1, 1});
            // Kinematic holds the house still until the explosion hands the blocks over to the
            // physics.
            block->addComponent<RigidBody>()->setKinematic(true);
            block->addComponent<Renderer>()->setMaterial(brick());
        }
        GameObject* ground = root("Ground");
        ground->transform().setPosition(site + Vec3{0, -0.5f, 0});
        ground->addComponent<BoxCollider>()->setSize({60, 1, 60});
        effect = root("Explosion", false);
        // One unit to the -z side of the row and level with the block centres, so a blast from
        // here pushes the outer blocks sideways and the middle one towards +z.
        effect->transform().setPosition(site + Vec3{0, 0.5f, -1});
        sound = root("Boom")->addComponent<AudioSource>();
        sound->setClip(AudioClip{"explosion", 1});
        cutscene = root("Cutscene")->addComponent<CutscenePlayer>();
        cutscene->playOnAwake = false;
        // Longer than the 4.5 s to the cleared level, so the tests also show that clearing does
        // not wait for the cutscene to end.
        cutscene->timeline.duration = 6;
        GameObject* go = root("Spot");
        auto* spot = go->addComponent<customBombDemolition>();
        spot->explosionEffect = effect;
        spot->explosionSound = sound;
        spot->gameManager = lv.game;
        // Only the first block's renderer is set here, yet the detonation test expects the burnt
        // material on all three; the others are reached through housePieces.
        spot->houseRenderer = pieces->transform().child(0)->gameObject().getComponent<Renderer>();
        spot->blackMaterial = MaterialLibrary::define("burnt");
        spot->cutscenePlayer = cutscene;
        spot->housePieces = pieces;
        return spot;
    }
    // The tests compare sharedMaterial() with a new call of this, so they count on define giving
    // an equal material for a repeated name.
    static MaterialPtr brick() { return MaterialLibrary::define("brick"); }

    GameObject *pieces = nullptr, *effect = nullptr;
    AudioSource* sound = nullptr;
    CutscenePlayer* cutscene = nullptr;
};

TEST_F(ExplosiveDemolition, TheDetonationPlaysTheCutsceneExplodesAtTwoAndAHalfSecondsAndClearsTheLevelAtFourAndAHalf) {
    customBombDemolition* spot = spotWithHouse();
    // Gives the new objects a frame in the running scene before the detonator is pressed.
    steps(1);
    spot->demolishTheHouse();
    steps(1);
    EXPECT_EQ(cutscene->state(), CutsceneState::Playing);
    // The checks fall about 2.4 and 2.6 s after the press, either side of the explosion at 2.5,
    // and then at 4.3 and 4.6, either side of the clearing at 4.5.
    seconds(2.4f);
    EXPECT_FALSE(effect->activeSelf());
    for (Renderer* r : pieces->getComponentsInChildren<Renderer>()) EXPECT_EQ(r->sharedMaterial(), brick());
    for (RigidBody* b : pieces->getComponentsInChildren<RigidBody>()) EXPECT_TRUE(b->isKinematic());
    seconds(0.2f);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(sound->isPlaying());
    for (Renderer* r : pieces->getComponentsInChildren<Renderer>()) EXPECT_EQ(r->sharedMaterial(), spot->blackMaterial);
    for (RigidBody* b : pieces->getComponentsInChildren<RigidBody>()) EXPECT_FALSE(b->isKinematic());
    seconds(1.7f);
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
    // The blocks were thrown away from the blast, the middle one up and forwards.
    Vec3 left = pieces->transform().child(0)->position(), right = pieces->transform().child(2)->position();
    // The outer blocks began at offsets of -1 and 1, so passing 1.2 means that each has moved
    // outwards by more than 0.2.
    EXPECT_LT(left.x, site.x - 1.2f);
    EXPECT_GT(right.x, site.x + 1.2f);
    seconds(0.3f);
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
    EXPECT_TRUE(lv.levelClearDialogue->activeSelf());
}

TEST_F(ExplosiveDemolition, ASecondPressOfTheDetonatorDoesNotBlowTheHouseUpAgain) {
    customBombDemolition* spot = spotWithHouse();
    steps(1);
    spot->demolishTheHouse();
    seconds(1);
    spot->demolishTheHouse();
    seconds(1.6f);  // the first explosion
    // The effect is switched off at 2.6 s so that a second explosion would show. The second press
    // came at 1 s and would go off at 3.5; the check is at 3.7.
    effect->setActive(false);
    seconds(1.1f);  // where a second one would come
    EXPECT_FALSE(effect->activeSelf());
    seconds(2);
    EXPECT_EQ(lv.game->currentState, GameState::isLevelClear);
    EXPECT_TRUE(spot->isDetonated());
}

TEST_F(ExplosiveDemolition, ASpotWithoutTheLevelControllerOrItsPiecesSaysSoAndStillExplodes) {
    customBombDemolition* spot = spotWithHouse();
    // Each of the three references is cleared after the wiring, while the effect stays set and
    // shows that the explosion still runs.
    spot->gameManager = nullptr;
    spot->cutscenePlayer = nullptr;
    spot->blackMaterial = nullptr;
    steps(1);
    spot->demolishTheHouse();
    seconds(5);
    EXPECT_TRUE(Log::contains("customBombDemolition on \"Spot\": cutscenePlayer is not set"));
    EXPECT_TRUE(Log::contains("customBombDemolition on \"Spot\": blackMaterial is not set"));
    EXPECT_TRUE(Log::contains("customBombDemolition on \"Spot\": gameManager is not set; the level cannot be cleared"));
    EXPECT_TRUE(effect->activeSelf());
    // Five seconds is past the moment of clearing, so the level is still in play because the spot
    // had no controller to tell.
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay);
}

// A walker stand-in: a kinematic body with the tag, moved into a trigger by hand.
GameObject* visitor(const std::string& tag) {
    GameObject* go = root("Visitor");
    go->setTag(tag);
    // Starts outside the zone, so that moving in is a real entry.
    go->transform().setPosition(offSite);
    auto* body = go->addComponent<RigidBody>();
    body->setKinematic(true);
    go->addComponent<BoxCollider>()->setSize({0.5f, 1.8f, 0.5f});
    return go;
}

TEST_F(ExplosiveDemolition, TheDetonatorSwitchesItsObjectsAndKneelsTheWorkerOnEveryEntryOfTheTagOnly) {
    GameObject* button = root("Detonate", false);
    GameObject* marker = root("Marker");
    GameObject* worker = visitor("Player");
    auto* animator = worker->addComponent<Animator>();
    // The bool is named fitBomb and the state fitBombf. No transition between the two states is
    // set up here, and both the bool and the state are checked after the entry.
    animator->setParameters({{"fitBomb", AnimatorParameterType::Bool, 0}});
    AnimatorLayer base;
    base.name = "Base";
    for (const char* state : {"idle", "fitBombf"}) {
        AnimationClip clip;
        clip.name = state;
        base.states.push_back(clip);
    }
    animator->setLayers({base});
    GameObject* zone = root("Plunger");
    zone->transform().setPosition(site);
    auto* box = zone->addComponent<BoxCollider>();
    box->setSize({2, 2, 2});
    box->setTrigger(true);
    auto* plunger = zone->addComponent<activateBomb>();
    plunger->tagToDetect = "Player";
    plunger->isObjectsToActivate = true;
    plunger->objectsToActivate = {button};
    plunger->isObjectsToDeactivate = true;
    plunger->objectsToDeactivate = {marker};
    plunger->character = worker;

    // The untagged body goes first, while the button is still hidden, so a script that ignored the
    // tag would be caught here.
    GameObject* stranger = visitor("Untagged");
    moveIn(stranger);
    EXPECT_FALSE(button->activeSelf());
    EXPECT_FALSE(animator->getBool("fitBomb"));
    moveIn(worker);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(marker->activeSelf());
    EXPECT_TRUE(animator->getBool("fitBomb"));
    EXPECT_EQ(animator->currentState(), "fitBombf");
    // Out, the button hidden by someone else, and in again: it shows again.
    moveOut(worker);
    // Button and bool are put back by hand, so that the second entry has something to change;
    // without this the last two checks would pass on what the first entry left.
    button->setActive(false);
    animator->setBool("fitBomb", false);
    moveIn(worker);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_TRUE(animator->getBool("fitBomb"));

    // With a character that has no Animator, an entry is expected to log the problem and nothing
    // more is checked.
    plunger->character = root("NoAnimator");
    moveOut(worker);
    moveIn(worker);
    EXPECT_TRUE(Log::contains("activateBomb on \"Plunger\": \"NoAnimator\" has no Animator"));
}

TEST_F(ExplosiveDemolition, EachBucketKnockShowsTheWarningAndHidesItTwoSecondsLaterSoASecondKnockShowsItForOneSecond) {
    GameObject* wall = root("PoliceCar");
    wall->transform().setPosition(site);
    wall->addComponent<BoxCollider>()->setSize({4, 1, 4});
    wall->addComponent<displayWarning>();
    // Drops a box from just above the wall: its bottom is at 0.7 and the wall's top at 0.5, so at
    // 3 units a second it lands within about 0.07 s.
    auto knock = [&](const std::string& tag) {
        GameObject* bucket = root("Bucket");
        bucket->setTag(tag);
        bucket->transform().setPosition(site + Vec3{0, 1.2f, 0});
        bucket->addComponent<BoxCollider>()->setSize({1, 1, 1});
        bucket->addComponent<RigidBody>()->setVelocity({0, -3, 0});
        return bucket;
    };
    // The script is given no references here; the banner and the text line are the level's first
    // two objective elements.
    GameObject* banner = lv.objectiveElements[0];
    banner->setActive(false);
    UiText* line = lv.objectiveElements[1]->addComponent<UiText>();
    GameObject* stone = knock("stone");
    seconds(0.5f);
    EXPECT_FALSE(banner->activeSelf()) << "only the bucket counts";
    // Taken away so that the stone does not lie between the wall and the next box.
    destroy(stone);
    steps(1);

    knock("excavatorBucket");
    // Steps until the banner appears, at most 20 times, so that the two seconds are counted from
    // the knock itself and not from the drop.
    for (int i = 0; i < 20 && !banner->activeSelf(); ++i) steps(1);
    ASSERT_TRUE(banner->activeSelf());
    EXPECT_EQ(line->text(), "Don't Damage The Excavator, Avoid Blue Outline");
    seconds(1);
    knock("bucketColliders");  // the bucket's other colliders
    seconds(0.5f);
    EXPECT_TRUE(banner->activeSelf());
    // 1 + 0.5 + 0.6 is 2.1 s after the first knock. Its hiding is not put off by the second knock,
    // which came only about a second earlier.
    seconds(0.6f);  // two seconds after the first knock
    EXPECT_FALSE(banner->activeSelf());
    seconds(1);  // two seconds after the second
    // About 3.1 s after the first knock the second one's own hiding has come as well, and finds
    // the banner already off.
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_TRUE(Log::contains("displayWarning on \"PoliceCar\": hit by \"Bucket\""));
}

TEST_F(ExplosiveDemolition, ThePlayersMachineDrivingIntoTheTriggerLetsTheFirstThreeStonesFall) {
    std::vector<GameObject*> rocks;
    for (int i = 0; i < 4; ++i) {
        // The rocks hang at z 8, well outside the zone, which reaches only 2 from the site, so
        // they cannot set off the trigger themselves.
        GameObject* rock = stone("Rock" + std::to_string(i), site + Vec3{float(i) * 2, 6, 8});
        rock->getComponent<RigidBody>()->setUseGravity(true);  // held up only by being kinematic
        rocks.push_back(rock);
    }
    GameObject* zone = root("StoneTrigger");
    zone->transform().setPosition(site);
    auto* box = zone->addComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    auto* trigger = zone->addComponent<triggerStone>();
    // All four rocks are listed, so the fourth stays up because the script stops at three and not
    // because it was left out.
    trigger->SnowStone = refs(rocks);

    moveIn(visitor("Untagged"));
    seconds(0.5f);
    for (GameObject* r : rocks) EXPECT_TRUE(r->getComponent<RigidBody>()->isKinematic());
    moveIn(visitor("Player"));
    seconds(0.5f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(rocks[size_t(i)]->getComponent<RigidBody>()->isKinematic()) << i;
        // Half a second of free fall under earth gravity is about 1.2 units, so half a unit leaves
        // room. The limit of 5.5 is an absolute height and fits a site at y 0.
        EXPECT_LT(rocks[size_t(i)]->transform().position().y, 6 - 0.5f) << "stone " << i << " did not fall";
    }
    EXPECT_TRUE(rocks[3]->getComponent<RigidBody>()->isKinematic()) << "only three fall";
}

TEST_F(ExplosiveDemolition, StonesMissingOrWithoutABodyAreReportedAndTheOthersStillFall) {
    GameObject* rock = stone("Rock", site + Vec3{0, 6, 8});
    GameObject* bare = root("Bare");
    GameObject* zone = root("StoneTrigger");
    zone->transform().setPosition(site);
    auto* box = zone->addComponent<BoxCollider>();
    box->setSize({4, 4, 4});
    box->setTrigger(true);
    // Two entries for three places: the first has no body, the second is a proper stone and the
    // third is missing. The stone in the middle shows that a bad entry does not end the loop.
    zone->addComponent<triggerStone>()->SnowStone = refs({bare, rock});
    moveIn(visitor("Player"));
    EXPECT_FALSE(rock->getComponent<RigidBody>()->isKinematic());
    EXPECT_TRUE(Log::contains("triggerStone on \"StoneTrigger\": SnowStone[0] (\"Bare\") has no RigidBody"));
    EXPECT_TRUE(Log::contains("triggerStone on \"StoneTrigger\": SnowStone[2] is not set"));
}

TEST_F(ExplosiveDemolition, TwoSecondsInTheBridgesFirstPartIsSwitchedOff) {
    GameObject* bridge = root("Bridge");
    bridge->setTag("bridge");
    // Deck must be created before Piers: the script switches off the first child, and the order of
    // creation decides which that is.
    GameObject* unbuilt = child(bridge, "Deck");
    GameObject* piers = child(bridge, "Piers");
    auto* script = root("BridgeSetup")->addComponent<disableBridgeComponents>();
    runSeconds(1.9f);
    EXPECT_TRUE(unbuilt->activeSelf());
    runSeconds(0.2f);
    EXPECT_FALSE(unbuilt->activeSelf());
    EXPECT_TRUE(piers->activeSelf());
    EXPECT_EQ(script->comp.get(), bridge);

    // A level without a bridge, or a bridge of no parts, says so.
    bridge->setTag("Untagged");
    // Called directly, as the delayed call of this script has already run.
    script->changeMaterialFunc();
    EXPECT_TRUE(Log::contains("disableBridgeComponents on \"BridgeSetup\": no active object tagged \"bridge\""));
    // The old bridge lost its tag above, so this childless one is the only object the search can
    // find.
    root("BareBridge")->setTag("bridge");
    script->changeMaterialFunc();
    EXPECT_TRUE(Log::contains("the bridge \"BareBridge\" has no child to switch off"));
}

TEST_F(ExplosiveDemolition, TheHookIsLoggedOnTheSideOfTheLoadItHangsOnAlongX) {
    GameObject* hook = root("Hook");
    GameObject* load = root("Load");
    auto* aid = root("Aid")->addComponent<distanceDirection>();
    aid->hook = &hook->transform();
    aid->objectToPick = &load->transform();
    // Equal x counts as left: only a hook strictly further along x than the load is to the right.
    // The y and z differ in all three cases and must not matter.
    const struct {
        float hookX;
        const char* line;
    } cases[] = {{1, "hook is to the right"}, {-1, "hook is to the left"}, {0, "hook is to the left"}};
    for (auto& c : cases) {
        // Cleared for each case, so that a line logged by the one before cannot satisfy this
        // check.
        Log::clear();
        hook->transform().setPosition({c.hookX, 5, 3});
        load->transform().setPosition({0, 0, -3});
        rt.frame(dt);
        EXPECT_TRUE(Log::contains(c.line)) << c.hookX;
    }
    aid->objectToPick = nullptr;
    Log::clear();
    runSeconds(0.5f);
    int said = 0;
    // Counts the matching lines over half a second of frames, since Log::contains could not tell
    // one message from many.
    for (const LogLine& line : Log::lines()) said += line.text.find("objectToPick is not set") != std::string::npos;
    EXPECT_EQ(said, 1) << "said once, not every frame";
}

}  // namespace
}  // namespace gw::testing
