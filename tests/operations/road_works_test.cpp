// The road works' site scripts on a level in play: paver and roller patches counted across the
// level, the objectives and bars they drive, the old road's pieces and their manager, the lanes'
// material swap, the pump's mould and the task skips. The machines' tools are kinematic trigger
// bodies moved by hand, reported by the physics on the next step as a driven machine's are.
#include <string>
#include <vector>

#include "operations/changeMaterial.h"
#include "operations/mixerPump.h"
#include "operations/pavorRoadOperation.h"
#include "operations/roadDestruction.h"
#include "operations/roadManager.h"
#include "operations/roadWorksTaskSkip.h"
#include "operations/rollerRoadOperation.h"
#include "operations_fixture.h"
#include "platform/render_data/renderer.h"
#include "platform/scene_event.h"

namespace gw::testing {
namespace {

// Beside the strip of patches, which runs along z from the site.
const Vec3 away = site + Vec3{20, 0, 0};

// Builds the site from bare objects: hidden patches every 3 m along z, and a tagged tool put into
// a patch and taken out again, with one physics step after each move to report the crossing. The
// paver's pilesDone and the roller's progress are counts shared by all patches of their kind and
// outlive a level, so tests read and set them directly, but only after the patches exist, since a
// level's first patch resets its count. Waits are chosen around the scripts' delays and fades.
class RoadWorksTest : public CountingZoneTest {
protected:
    // The base SetUp brings a level into play first, so patches made in a test belong to a running
    // level. Both materials are new for each test, because tests change their colour and offset.
    void SetUp() override {
        CountingZoneTest::SetUp();
        fade = std::make_shared<Material>("fade");
        own = std::make_shared<Material>("own");
    }

    // A hidden patch `i` metres along the site with its script.
    template <class Patch>
    Patch* patch(int i, GameObject* parent = nullptr) {
        // Under a parent the patch follows that parent's active state, and scripts that search
        // their parents or a group's children can find it.
        GameObject* go = parent ? child(parent, "Patch" + std::to_string(i)) : root("Patch" + std::to_string(i));
        go->transform().setPosition(site + Vec3{0, 0, 3.0f * float(i)});
        auto* r = go->addComponent<Renderer>();
        r->setSharedMaterial(own);
        // Starts unseen, so an enabled renderer later means that the patch was laid.
        r->setEnabled(false);
        auto* box = go->addComponent<BoxCollider>();
        // 2.5 m long at a spacing of 3 m leaves gaps of half a metre, and a 0.5 m tool at the
        // centre of one patch touches no other.
        box->setSize({4, 0.3f, 2.5f});
        box->setTrigger(true);
        // The script goes on last, so the renderer and the trigger are there whenever it first
        // looks for them.
        return go->addComponent<Patch>();
    }
    // The machine's tool, tagged, passed through patch `i` (into it, then out again).
    void pass(GameObject* tool, int i) {
        // Going in and out again makes the next pass over the same patch a new entry, which the
        // tests of double counting need.
        move(tool, site + Vec3{0, 0, 3.0f * float(i)});
        move(tool, away);
    }

    MaterialPtr fade, own;
};

// Every patch gets the same lists, as whichever one is laid when the count reaches 5 or 10 does
// the switching.
TEST_F(RoadWorksTest, ThePaverCountsEveryPatchAcrossTheLevelAndSwitchesObjectivesAtTheirCounts) {
    std::vector<GameObject*> objectives{root("AfterFive", false), root("AfterTen", false)};
    GameObject* marker = root("Marker");
    std::vector<pavorRoadOperation*> patches;
    for (int i = 0; i < 10; ++i) {
        auto* p = patch<pavorRoadOperation>(i);
        p->materialToChangeWith = fade;
        // There is no hopper heap in this test, so the step that shrinks it is switched off.
        p->isCrushPileInPavorToChangeSize = false;
        // Paired by position with toActivateObjective: 5 goes with AfterFive, 10 with AfterTen.
        p->afterWhenToActivateObjective = {5, 10};
        p->toActivateObjective = refs(objectives);
        p->toDeactivateObjects = {marker};
        patches.push_back(p);
    }
    GameObject* distributor = stone("Distributor", away, pavorRoadOperation::distributorTag);
    // One step lets the patches start before the tool reaches the first of them.
    steps(1);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        pass(distributor, i);
        EXPECT_TRUE(patches[size_t(i)]->isDone);
        EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, float(i + 1));
        // True from i = 4, the fifth patch, and from then on: an objective stays on once switched.
        EXPECT_EQ(objectives[0]->activeSelf(), i + 1 >= 5) << "the fifth patch switches the first on";
        EXPECT_EQ(objectives[1]->activeSelf(), i + 1 >= 10);
        EXPECT_FALSE(marker->activeSelf());
    }
    pass(distributor, 3);
    EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, 10) << "a laid patch does not count again";
    // The same kind of body with another tag, so the tag alone makes the difference.
    GameObject* untagged = stone("Wheel", away, "Untagged");
    auto* late = patch<pavorRoadOperation>(11);
    steps(1);
    pass(untagged, 11);
    EXPECT_FALSE(late->isDone) << "only the distributor lays";
}

// Laying swaps own for fade, keeps own in orignalMaterial and moves the offset of fade down to 0
// before own comes back.
TEST_F(RoadWorksTest, ALaidPatchFadesInWithTheRevealOffsetThenTakesItsOwnMaterialBack) {
    auto* p = patch<pavorRoadOperation>(0);
    p->materialToChangeWith = fade;
    p->isCrushPileInPavorToChangeSize = false;
    Renderer* r = p->gameObject().getComponent<Renderer>();
    GameObject* distributor = stone("Distributor", away, pavorRoadOperation::distributorTag);
    steps(1);
    move(distributor, site);
    EXPECT_TRUE(r->enabled());
    EXPECT_EQ(r->sharedMaterial(), fade);
    EXPECT_EQ(p->orignalMaterial, own);
    float offset = fade->textureOffset("_Alpha").x;
    EXPECT_LT(offset, 0.45f);
    EXPECT_GT(offset, 0.3f) << "from 0.45, 0.03 a frame";
    // 0.45 / 0.03 is 15 frames, and the move has already used the first, so 16 more are enough.
    steps(16);
    EXPECT_EQ(r->sharedMaterial(), own) << "about 15 frames";
    EXPECT_LE(fade->textureOffset("_Alpha").x, 0);
}

TEST_F(RoadWorksTest, ThePaversBarShowsTheShareOfMaxPatchesAndTheHopperHeapShrinksAStepAPatch) {
    GameObject* heap = root("Heap");
    heap->transform().setLocalScale({1, 1, 1});
    auto* p = patch<pavorRoadOperation>(0);
    p->crushPileInPavor = heap;
    p->isShowProgress = true;
    p->gameController = lv.game;
    // Set after the patch is made, because the level's first patch puts the count back to 0.
    // Laying this one gives 45, and 45 / 90 fills half the bar.
    pavorRoadOperation::pilesDone.value = 44;
    GameObject* distributor = stone("Distributor", away, pavorRoadOperation::distributorTag);
    steps(1);
    move(distributor, site);
    // The heap shrinks over several frames; 30 steps let it finish.
    steps(30);
    EXPECT_TRUE(lv.fillBase->activeSelf());
    EXPECT_FLOAT_EQ(lv.fillImage->fillAmount(), 0.5f) << "45 of the default 90";
    Vec3 s = heap->transform().localScale();
    // One patch takes 0.002 off the width and 0.08 off the length of a heap of scale 1.
    EXPECT_NEAR(s.x, 0.998f, 0.0002f);
    EXPECT_NEAR(s.z, 0.92f, 0.005f);
    EXPECT_NEAR(heap->transform().localPosition().y, -0.01f, 1e-5f) << "lowered once";
}

// A count goes back to 0 when the first patch of its kind wakes in a new level, not when the level
// loads and not for later patches of the same level.
TEST_F(RoadWorksTest, ThePatchCountsStartOverWithEachLevelButNotForPatchesSwitchedOnLater) {
    // Inactive, so the patch put under it stays asleep until the group is switched on.
    GameObject* group = root("Later", false);
    patch<pavorRoadOperation>(0);
    patch<rollerRoadOperation>(1);
    patch<rollerRoadOperation>(2, group);
    // Values other than 0, so a reset can be told from a count that was left alone.
    pavorRoadOperation::pilesDone.value = 7;
    rollerRoadOperation::progress.value = 3;
    group->setActive(true);
    EXPECT_FLOAT_EQ(rollerRoadOperation::progress.value, 3) << "the same level: the count goes on";
    // The shared counts survive the change of level; only a patch that wakes in the new one clears
    // them.
    loadToPlay(6);
    patch<pavorRoadOperation>(0);
    EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, 0) << "a new level starts at 0";
    GameObject* lanes = root("Lanes", false);
    // Its parent is inactive, so it has not woken and the 3 from the level before still stands.
    patch<rollerRoadOperation>(1, lanes);
    EXPECT_FLOAT_EQ(rollerRoadOperation::progress.value, 3) << "no roller patch of this level yet";
    lanes->setActive(true);
    EXPECT_FLOAT_EQ(rollerRoadOperation::progress.value, 0) << "the level's first, switched on late, starts at 0";
}

TEST_F(RoadWorksTest, TheRollerCountsItsPatchesOnItsBarAndTheLastMarksTheTaskAndHidesTheBar) {
    // The bar's background and its fill both start hidden, so the patches must be what shows them.
    GameObject* back = root("RollBack", false);
    auto* image = child(back, "Fill", false)->addComponent<UiImage>();
    GameObject* next = root("Next", false);
    std::vector<rollerRoadOperation*> patches;
    for (int i = 0; i < 3; ++i) {
        auto* p = patch<rollerRoadOperation>(i);
        p->toChangeWith = fade;
        // Each patch adds a third to the bar, and the third one completes the task.
        p->numberOfPatches = 3;
        p->tagToBeDetected = "roller";
        p->toActivateObjective = next;
        p->backgroundImage = back;
        p->imageToShowProgress = image;
        // Counts from 1: number 1 is the first row of the task panel, index 0 in completedTasks().
        p->infoPanelImageNumber = 1;
        patches.push_back(p);
    }
    // Just past the three-second delay before the bar appears.
    seconds(3.1f);
    EXPECT_TRUE(back->activeSelf()) << "the bar shows 3 s after the patches are switched on";
    EXPECT_TRUE(image->gameObject().activeSelf());
    GameObject* drum = stone("Drum", away, "roller");
    steps(1);
    pass(drum, 0);
    EXPECT_NEAR(image->fillAmount(), 1 / 3.0f, 1e-5f);
    pass(drum, 0);
    EXPECT_FLOAT_EQ(rollerRoadOperation::progress.value, 1) << "a rolled patch does not count again";
    pass(drum, 1);
    // Two of three patches rolled: the task must still be open.
    EXPECT_EQ(completedTasks()[0], false);
    pass(drum, 2);
    EXPECT_TRUE(next->activeSelf());
    EXPECT_EQ(completedTasks()[0], true) << "the task is marked";
    EXPECT_FALSE(back->activeSelf()) << "hidden right after the last patch";
    EXPECT_FALSE(image->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(image->fillAmount(), 0);
    // Gives the last patch time to finish its fade, after which each has its own material back and
    // its trigger switched off.
    steps(50);
    for (auto* p : patches) {
        EXPECT_EQ(p->gameObject().getComponent<Renderer>()->sharedMaterial(), own);
        EXPECT_FALSE(p->gameObject().getComponent<BoxCollider>()->enabled());
    }
}

TEST_F(RoadWorksTest, TheOldRoadsPiecesCountOnceAndEveryPieceAtOrPastTheTotalRaisesTheEvent) {
    GameObject* road = root("OldRoad");
    auto* manager = road->addComponent<roadManager>();
    // One less than the number of pieces, so the third goes past the total.
    manager->totalObjects = 2;
    manager->baseImage = root("BreakBack", false);
    manager->imageToShowProgress = child(manager->baseImage.get(), "Fill")->addComponent<UiImage>();
    int raised = 0;
    manager->taskCompleteEvent.addListener([&raised] { ++raised; });
    std::vector<roadDestruction*> pieces;
    for (int i = 0; i < 3; ++i) {
        // Made as children of the road, since a piece looks for its roadManager among its parents.
        auto* piece = patch<roadDestruction>(i, road);
        piece->isSizeToChange = true;
        piece->requiredSize = {1, 3, 1};
        piece->isChildParticleToActivate = true;
        // Hidden and the piece's first child, the one expected to be active once the piece is
        // broken.
        child(&piece->gameObject(), "Dust", false);
        pieces.push_back(piece);
    }
    // Alpha 0 on the material the pieces share, so the fade to 1 can be seen and a change to the
    // shared one would show.
    own->setColor({0.4f, 0.4f, 0.4f, 0});
    GameObject* drum = stone("Drum", away, "roadDemolisher");
    steps(1);
    pass(drum, 0);
    EXPECT_TRUE(manager->baseImage->activeSelf());
    // One piece of the total of 2.
    EXPECT_FLOAT_EQ(manager->imageToShowProgress->fillAmount(), 0.5f);
    pass(drum, 0);
    EXPECT_FLOAT_EQ(manager->counter, 1) << "a broken piece does not count twice";
    EXPECT_EQ(raised, 0);
    pass(drum, 1);
    EXPECT_EQ(raised, 1);
    pass(drum, 2);
    EXPECT_EQ(raised, 2) << "a piece past the total raises the event again";
    // Leaves a little over a second for the fade and the growth to requiredSize to end.
    seconds(1.1f);
    Renderer* r = pieces[0]->gameObject().getComponent<Renderer>();
    EXPECT_FLOAT_EQ(r->material()->color().a, 1) << "its broken look faded in";
    // material() gives the renderer a copy of its own, so fading one piece must leave the shared
    // alpha at 0.
    EXPECT_FLOAT_EQ(own->color().a, 0) << "on its own copy of the material";
    EXPECT_EQ(pieces[0]->transform().localScale(), (Vec3{1, 3, 1}));
    EXPECT_TRUE(pieces[0]->transform().child(0)->gameObject().activeSelf()) << "its dust";
}

TEST_F(RoadWorksTest, APieceWithoutARoadManagerSaysSoAndStillBreaks) {
    // Made without a parent, so the search for a manager finds none; callOnce still has to mark
    // the piece as broken.
    auto* piece = patch<roadDestruction>(0);
    GameObject* drum = stone("Drum", away, "roadDemolisher");
    steps(1);
    move(drum, site);
    EXPECT_TRUE(piece->callOnce);
    EXPECT_TRUE(Log::contains("no roadManager among the piece's parents"));
}

TEST_F(RoadWorksTest, TheLanesTakeTheFinishedMaterialTwoSecondsAfterTheSwapIsSwitchedOn) {
    GameObject* lanes = root("Lanes");
    // The swap finds the lanes by this tag, not through a reference.
    lanes->setTag(changeMaterial::lanesTag);
    std::vector<Renderer*> lane;
    for (int i = 0; i < 3; ++i) {
        lane.push_back(child(lanes, "Lane" + std::to_string(i))->addComponent<Renderer>());
        lane.back()->setSharedMaterial(own);
    }
    Renderer* grandchild = child(&lane[0]->gameObject(), "Marking")->addComponent<Renderer>();
    grandchild->setSharedMaterial(own);
    auto finished = std::make_shared<Material>("finished");
    // Created inactive so that newMat is in place before the script wakes, and so that the two
    // seconds run from setActive.
    GameObject* swap = root("Swap", false);
    swap->addComponent<changeMaterial>()->newMat = finished;
    swap->setActive(true);
    // 1.9 s and then 2.1 s after switching on, one on each side of the delay.
    seconds(1.9f);
    EXPECT_EQ(lane[0]->sharedMaterial(), own);
    seconds(0.2f);
    for (Renderer* r : lane) EXPECT_EQ(r->sharedMaterial(), finished);
    EXPECT_EQ(grandchild->sharedMaterial(), own) << "direct children only";
}

TEST_F(RoadWorksTest, LanesMissingFromTheLevelAreReportedAndNothingChanges) {
    root("Swap")->addComponent<changeMaterial>();
    // Waits out the same two-second delay, with no tagged object in the level.
    seconds(2.1f);
    EXPECT_TRUE(Log::contains("no object tagged \"roadConstructionLanes\""));
}

TEST_F(RoadWorksTest, TheMouldFillsRisesThenFadesInAndRaisesItsEventOnTheNextFrameOnce) {
    GameObject* concrete = root("Concrete");
    // 0.6 below the height of 40.5 at which the rise ends and the fade begins.
    concrete->transform().setLocalPosition({0, 39.9f, 0});
    auto* r = concrete->addComponent<Renderer>();
    r->setSharedMaterial(own);
    own->setColor({0.6f, 0.6f, 0.6f, 0});
    auto* pump = root("Pump")->addComponent<mixerPump>();
    pump->mixerFromPump = &concrete->transform();
    // 60 units a second over a frame of 1/60 s is 1 unit, more than the 0.6 left to rise.
    pump->operationSpeed = 60;  // a frame to the top
    // Added to alpha each frame, so four frames take it from 0 to 1.
    pump->colorFillingSpeed = 0.25f;
    pump->isToCallEvent = true;
    GameObject* done = root("Done", false);
    // The event switches Done on, which makes the frame in which it is raised visible.
    pump->eventToCall.addAction({done, "GameObject", "SetActive", Value(true)});
    pump->progressFillImage = fill;
    fill->setFillAmount(0);
    rt.frame(1 / 60.f);
    pump->startOperation();
    rt.frame(1 / 60.f);
    EXPECT_GE(concrete->transform().localPosition().y, 40.5f);
    for (int i = 1; i <= 4; ++i) {
        rt.frame(1 / 60.f);
        EXPECT_NEAR(r->material()->color().a, 0.25f * float(i), 1e-5f);
        EXPECT_FALSE(done->activeSelf());
    }
    rt.frame(1 / 60.f);
    EXPECT_TRUE(done->activeSelf()) << "the frame after alpha 1";
    // Switched off by hand, so a second raise would show by turning it on again.
    done->setActive(false);
    rt.frame(1 / 60.f);
    EXPECT_FALSE(done->activeSelf()) << "once only";
    // Seven frames have run since startOperation: one to rise, four to fade, one for the event and
    // one after it. At 0.05 a second that is 7 * 0.05 / 60, about 0.0058.
    EXPECT_NEAR(fill->fillAmount(), 7 * 0.05f / 60, 1e-4f) << "the bar grows with the time pumped";
}

// One patch is laid by the machine and three by the skip: 1 + 3 = 4, so the laid one must be
// passed over.
TEST_F(RoadWorksTest, ASkippedTaskFinishesTheRestAsTheMachineWouldHave) {
    GameObject* group = root("Patches");
    GameObject* paved = root("Paved", false);
    std::vector<pavorRoadOperation*> patches;
    for (int i = 0; i < 4; ++i) {
        patches.push_back(patch<pavorRoadOperation>(i, group));
        patches.back()->isCrushPileInPavorToChangeSize = false;
        // Only the fourth patch reaches this count, so the objective comes on only if the skip
        // counts as the machine does.
        patches.back()->afterWhenToActivateObjective = {4};
        patches.back()->toActivateObjective = {paved};
    }
    GameObject* distributor = stone("Distributor", away, pavorRoadOperation::distributorTag);
    steps(1);
    pass(distributor, 0);
    auto* skip = root("Skip")->addComponent<roadWorksTaskSkip>();
    skip->parts = group;
    skip->layPatches();
    EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, 4) << "the one laid already counted once";
    for (auto* p : patches) EXPECT_TRUE(p->gameObject().getComponent<Renderer>()->enabled());
    EXPECT_TRUE(paved->activeSelf()) << "the fourth switches the objective on";
    // A skip with no parts set has nothing to finish and must say so in the log.
    root("Empty")->addComponent<roadWorksTaskSkip>()->rollPatches();
    EXPECT_TRUE(Log::contains("parts is not set"));
}

}  // namespace
}  // namespace gw::testing
