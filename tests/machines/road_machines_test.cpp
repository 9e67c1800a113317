// The road machines on their real prefabs: the breaker's drum and the paver's screed reach both
// ends from wherever they are, hold where they are let go (also while the machine drives), and do
// their work on the road only when lowered; the roller compacts what it rolls over; the pump's
// boom follows its slider through the UI's hit test and the mould fills once Pour is pressed.
#include <cmath>

#include "machines/MachineControls.h"
#include "objectives/tutorialController.h"
#include "operations/mixerPump.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_slider.h"
#include "platform/ui/ui_system.h"
#include "road_machines_prefab.h"

namespace gw::machines_test {
namespace {

// What differs between the breaker and the paver, so that one set of tests can drive both. The
// down and up entries are names of buttons under the machine's Controls.
struct ToolMachine {
    const char* prefab;
    const char* tool;  // the working part, under the machine's root
    const char* down;
    const char* up;
};

// GoogleTest finds this overload by argument lookup and prints the prefab's name for a parameter.
// Without it a failure would show the struct as raw bytes.
void PrintTo(const ToolMachine& m, std::ostream* os) { *os << m.prefab; }

const ToolMachine breaker{"road_breaker.json", "Drum", "DrumDown", "DrumUp"};
const ToolMachine paver{"paver.json", "Screed", "ScreedDown", "ScreedUp"};

// Runs on a yard without any road, since only the movement of the working part is tested here. The
// part and its controller are looked up by the names in the parameter.
class ToolMachineTest : public RoadMachineTest, public ::testing::WithParamInterface<ToolMachine> {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        buildYard(GetParam().prefab, "");
        tool = find(vehicle->name() + "/" + GetParam().tool);
        controller = find(vehicle->name() + "/Operation")->getComponent<roadMachineController>();
        ASSERT_TRUE(tool && controller);
    }
    // Measured in the parent's space, so the machine's driving or rocking on its tracks does not
    // count as movement of the part.
    float height() const { return tool->transform().localPosition().y; }

    GameObject* tool = nullptr;
    roadMachineController* controller = nullptr;
};

TEST_P(ToolMachineTest, ThePartReachesBothEndsFromAnyPoseAndHoldsWhereLetGo) {
    const ToolMachine& m = GetParam();
    float low = controller->lowestHeight, high = controller->highestHeight;
    // Guards the checks below: with equal or swapped limits, reaching an end would prove nothing.
    ASSERT_LT(low, high);
    // From the pose the prefab starts in, from the bottom and from half-way.
    EXPECT_TRUE(holdUntil(
        m.down, [&] { return controller->isLowered(); }, 5))
        << "reaches the bottom";
    EXPECT_NEAR(height(), low, 1e-4f);
    EXPECT_TRUE(holdUntil(
        m.up, [&] { return controller->isRaised(); }, 5))
        << "reaches the top from the bottom";
    EXPECT_NEAR(height(), high, 1e-4f);
    // Long enough to leave the top and short enough not to reach the bottom. The two checks below
    // demand at least 0.05 of distance from either end, so a faster or slower part may need
    // another time here.
    hold(m.down, 0.4f);
    float halfWay = height();
    EXPECT_GT(halfWay, low + 0.05f);
    EXPECT_LT(halfWay, high - 0.05f);
    seconds(2);
    EXPECT_NEAR(height(), halfWay, 1e-4f) << "let go, it stays where it is";
    EXPECT_TRUE(holdUntil(
        m.down, [&] { return controller->isLowered(); }, 5))
        << "reaches the bottom from half-way";
    // Held on at the bottom for half a second more, to show that the part is stopped at its limit
    // and does not sink past it.
    hold(m.down, 0.5f);
    EXPECT_NEAR(height(), low, 1e-4f) << "and stops there";
}

TEST_P(ToolMachineTest, ALoweredPartStaysLoweredWhileTheMachineDrivesAndMovesOnlyBelowTheSpeedLimit) {
    const ToolMachine& m = GetParam();
    // Lowered while the machine stands, because the part does not move above the speed limit.
    ASSERT_TRUE(holdUntil(
        m.down, [&] { return controller->isLowered(); }, 5));
    car->gasInput = 1;
    seconds(4);
    // Without this the next check could pass for the wrong reason: below the limit the part would
    // be allowed to rise.
    ASSERT_GT(car->speed(), controller->speedLimit) << "the machine is faster than its limit";
    EXPECT_NEAR(height(), controller->lowestHeight, 1e-4f);
    // Press and release are split so that the throttle stays on while the button is held.
    press(m.up);
    seconds(0.5f);
    release();
    EXPECT_NEAR(height(), controller->lowestHeight, 1e-4f) << "held above the speed limit, nothing moves";
    car->gasInput = 0;
    EXPECT_GT(vehicle->transform().up().y, 0.98f);
}

// Stands in for the tutorial as a listener, and counts how often the first use of a button is
// reported.
class RoadButtonCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<RoadButtonCounter>&) {}
};
GW_REGISTER(RoadButtonCounter);

TEST_P(ToolMachineTest, TheMovedPartIsOutlinedAndItsFirstUseReportedUntilTheTutorialIsLeft) {
    const ToolMachine& m = GetParam();
    auto* tutorial = rt.createObject("tutorial")->addComponent<RoadButtonCounter>();
    roadMachineController::roadMachineButtonEventPublisher.subscribe(tutorial, &RoadButtonCounter::heard);
    Renderer* r = tool->getComponent<Renderer>();
    // Fetched before the press, while the part still wears its own material, to compare with after
    // the release.
    MaterialPtr own = r->sharedMaterial();
    press(m.down);
    EXPECT_EQ(r->sharedMaterial(), controller->toBeChangeWith) << "outlined while held";
    release();
    EXPECT_EQ(r->sharedMaterial(), own) << "its own material back";
    hold(m.down, 0.2f);
    hold(m.up, 0.2f);
    // Down was pressed twice and up once, yet only 2 reports came: the second press of down is not
    // reported again.
    EXPECT_EQ(tutorial->raised, 2) << "once per command";
    tutorialController::emptyListEventPublisher.raise();
    // Up had been reported before, so a third report shows that the start over cleared the record
    // of used commands.
    hold(m.up, 0.2f);
    EXPECT_EQ(tutorial->raised, 3) << "again after the tutorial starts over";
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    // The publisher is static and outlives the machine, so a subscription left behind would reach
    // into later tests.
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u) << "left, the coupling is dropped";
}

TEST_P(ToolMachineTest, TheEngineIsHeardAndTheHydraulicsWhileThePartMoves) {
    const ToolMachine& m = GetParam();
    auto* engine = find(vehicle->name() + "/Sounds/EngineSound")->getComponent<AudioSource>();
    auto* hydraulics = find(vehicle->name() + "/Sounds/HydraulicSound")->getComponent<AudioSource>();
    ASSERT_TRUE(engine && hydraulics);
    // buildYard() has already started the engine, so it is heard before any button is touched.
    EXPECT_TRUE(engine->isPlaying());
    EXPECT_FALSE(hydraulics->isPlaying());
    press(m.down);
    seconds(0.5f);
    EXPECT_TRUE(hydraulics->isPlaying()) << "the part goes down";
    release();
    // The sound is given two seconds to fall silent after the release, not required to stop in the
    // same step.
    seconds(2);
    EXPECT_FALSE(hydraulics->isPlaying()) << "let go, it rests";
}

// Each TEST_P above runs once per machine, so the four tests make eight runs. A further machine
// with a lowered part needs a ToolMachine entry and a place in this list.
INSTANTIATE_TEST_SUITE_P(RoadMachines, ToolMachineTest, ::testing::Values(breaker, paver));

// --- the breaker on the old road -----------------------------------------------------------------

class BreakerOnTheRoad : public RoadMachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Three pieces and a total of three, so the last piece broken is the one that raises the
        // manager's event.
        buildYard("road_breaker.json", oldRoad(3, 3));
        controller = find("RoadBreaker/Operation")->getComponent<roadMachineController>();
        manager = find("OldRoad")->getComponent<roadManager>();
    }
    // The pieces are centred at z = 6, 9 and 12 and are 3 long, so the road ends at 13.5. At 16
    // the machine's origin is 2.5 beyond it.
    bool pastTheRoad() const { return vehicle->transform().position().z > 16; }
    roadMachineController* controller = nullptr;
    roadManager* manager = nullptr;
};

TEST_F(BreakerOnTheRoad, TheLoweredDrumBreaksEveryPieceItPassesOverOnce) {
    ASSERT_TRUE(holdUntil(
        "DrumDown", [&] { return controller->isLowered(); }, 5));
    // Part throttle, with 30 s as the limit. If the machine got stuck, driveUntil() would return
    // false and the test would stop here.
    ASSERT_TRUE(driveUntil([&] { return pastTheRoad(); }, 30, 0.6f));
    EXPECT_EQ(manager->counter, 3);
    // Looked up through rootNamed(), which also finds an object that is still switched off, so a
    // missing event shows as a plain failed check.
    EXPECT_TRUE(rootNamed("Done")->activeSelf()) << "the task's event raised";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject* piece = find("OldRoad/Piece" + std::to_string(i));
        EXPECT_TRUE(piece->getComponent<roadDestruction>()->callOnce);
        EXPECT_FLOAT_EQ(piece->getComponent<Renderer>()->sharedMaterial()->color().a, 1) << "shows broken";
    }
}

// The counterpart of the test above: the same drive over the same pieces with the drum up, so that
// the breaking depends on the height alone.
TEST_F(BreakerOnTheRoad, ARaisedDrumPassesOverTheRoadAndBreaksNothing) {
    ASSERT_TRUE(holdUntil(
        "DrumUp", [&] { return controller->isRaised(); }, 5));
    ASSERT_TRUE(driveUntil([&] { return pastTheRoad(); }, 30, 0.6f));
    EXPECT_EQ(manager->counter, 0);
    EXPECT_FALSE(rootNamed("Done")->activeSelf());
}

// --- the paver and the roller on the new road ------------------------------------------------------

class PaverOnTheRoad : public RoadMachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The count is static and survives from test to test. Left at 3 by the laying test, it
        // would spoil the zero expected from a raised screed.
        pavorRoadOperation::pilesDone = {};
        // The patches refer to the heap inside the machine's prefab by its id, so they shrink the
        // paver's own hopper load.
        buildYard("paver.json",
                  patches(3, "pavorRoadOperation",
                          R"("materialToChangeWith": "hotAsphalt", "crushPileInPavor": {"ref": "machine/hopperHeap"},
                                           "maxPatches": 3)"));
        controller = find("Paver/Operation")->getComponent<roadMachineController>();
        heap = find("Paver/Hopper/Heap");
    }
    // The last patch ends at 13.5, which leaves 4.5 for the screed to clear it too.
    bool pastTheRoad() const { return vehicle->transform().position().z > 18; }
    pavorRoadOperation* patch(int i) const {
        return find("Patches/Patch" + std::to_string(i))->getComponent<pavorRoadOperation>();
    }
    roadMachineController* controller = nullptr;
    GameObject* heap = nullptr;
};

TEST_F(PaverOnTheRoad, TheLoweredScreedLaysEveryPatchAndTheHopperEmptiesByAStepEach) {
    // Copied before the drive, since the scale itself changes with each patch laid.
    Vec3 heapWas = heap->transform().localScale();
    ASSERT_TRUE(holdUntil(
        "ScreedDown", [&] { return controller->isLowered(); }, 5));
    ASSERT_TRUE(driveUntil([&] { return pastTheRoad(); }, 40, 0.6f));
    seconds(1);  // the last fade and heap step run out
    EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Renderer* r = patch(i)->gameObject().getComponent<Renderer>();
        EXPECT_TRUE(patch(i)->isDone);
        EXPECT_TRUE(r->enabled()) << "shown once laid";
        EXPECT_EQ(r->sharedMaterial()->name(), "laidAsphalt") << "its own material back after the fade";
    }
    Vec3 heapNow = heap->transform().localScale();
    // Each patch takes 0.002 off the width, 0.006 for the three. The tolerance is under a third of
    // one step, so a missed or doubled step fails.
    EXPECT_NEAR(heapWas.x - heapNow.x, 3 * 0.002f, 0.0006f);
    // The length shrinks far more than the width: over 0.2 in all, or more than 0.066 a patch.
    EXPECT_LT(heapNow.z, heapWas.z - 0.2f) << "visibly smaller";
}

TEST_F(PaverOnTheRoad, ARaisedScreedLaysNothing) {
    ASSERT_TRUE(holdUntil(
        "ScreedUp", [&] { return controller->isRaised(); }, 5));
    ASSERT_TRUE(driveUntil([&] { return pastTheRoad(); }, 40, 0.6f));
    EXPECT_FLOAT_EQ(pavorRoadOperation::pilesDone.value, 0);
    // The patches are built with their renderer off, so it must still be off after the pass.
    EXPECT_FALSE(find("Patches/Patch0")->getComponent<Renderer>()->enabled());
}

class RollerOnTheRoad : public RoadMachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // Static like the paver's count, and reset for the same reason: the task ends at three, so
        // progress left over would end it early.
        rollerRoadOperation::progress = {};
        buildYard("road_roller.json",
                  patches(3, "rollerRoadOperation",
                          R"("toChangeWith": "compactingAsphalt", "numberOfPatches": 3, "tagToBeDetected": "roadRoller",
                             "updateInfoPanel": false, "toActivateObjective": {"ref": "rolled"})") +
                      R"(,{"name": "Rolled", "id": "rolled", "active": false})");
    }
};

TEST_F(RollerOnTheRoad, TheDrumCompactsEveryPatchItRollsOverAndTheLastEndsTheTask) {
    // Nothing is lowered first: the drum rolls on the ground, and driving over the patches is the
    // whole operation.
    ASSERT_TRUE(driveUntil([&] { return vehicle->transform().position().z > 18; }, 40, 0.6f));
    seconds(1);
    EXPECT_FLOAT_EQ(rollerRoadOperation::progress.value, 3);
    EXPECT_TRUE(rootNamed("Rolled")->activeSelf());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GameObject* p = find("Patches/Patch" + std::to_string(i));
        EXPECT_EQ(p->getComponent<Renderer>()->sharedMaterial()->name(), "laidAsphalt");
        // With the trigger off, rolling over the patch again cannot count it a second time.
        EXPECT_FALSE(p->getComponent<BoxCollider>()->enabled()) << "done with, its trigger is off";
    }
}

// --- the concrete pump ---------------------------------------------------------------------------

class PumpTest : public RoadMachineTest {
protected:
    // The overrides point the prefab's pump at this yard's mould. The concrete starts at a local
    // height of -0.4 and is to rise to 0, and the event then switches Poured on.
    void SetUp() override {
        MachineTest::SetUp();
        buildYard(
            "concrete_pump.json", R"(,{"name": "Mould", "position": [6, 0, 0], "children": [
            {"name": "Concrete", "id": "concrete", "position": [0, -0.4, 0], "components": [
              {"type": "Renderer", "fields": {"mesh": "box", "size": [2, 0.4, 6], "material": "pumpConcrete"}}]}]},
            {"name": "Poured", "id": "poured", "active": false})",
            R"(,{"object": "#operation", "component": "mixerPump", "fields": {"mixerFromPump": {"ref": "concrete"},
                      "localHeight": 0, "eventToCall": [{"target": {"ref": "poured"}, "component": "GameObject",
                      "method": "SetActive", "argument": true}]}})");
        pump = find("ConcretePump/Operation")->getComponent<mixerPump>();
        ASSERT_TRUE(pump);
        slider = find("ConcretePump/Controls/BoomSlider");
        steps(1);
    }
    GameObject* button(const std::string& name) const override { return find("ConcretePump/Controls/" + name); }
    // A finger on the slider at `along` (-1 left end .. 1 right end), through the hit test.
    Vec2 onSlider(float along) const {
        UiArea a = *UiSystem::get().screenArea(*slider);
        // The factor 0.45 instead of 0.5 keeps the finger inside the slider's edges: -0.8 lands 36
        // % of the width left of the centre.
        return {a.center().x + along * a.width * 0.45f, a.center().y};
    }
    float boom() const { return pump->boomAngle(); }

    mixerPump* pump = nullptr;
    GameObject* slider = nullptr;
};

TEST_F(PumpTest, TheSliderSwingsTheBoomToEachEndAndSpringsBackWhenLetGo) {
    float start = boom();
    // The boom has to start strictly between its ends at 60 and 130, so that it can swing either
    // way.
    ASSERT_GT(start, 60);
    ASSERT_LT(start, 130);
    ASSERT_TRUE(Input::get().touchDown(0, onSlider(-0.8f)));
    seconds(1);
    EXPECT_NEAR(boom(), start + 15, 1) << "15 degrees a second";
    Input::get().touchMove(0, onSlider(0));  // back to the middle, still held
    // Centring the slider does not stop the swing, only letting go does. The boom started above 60
    // and has gained 15, so at most 55 degrees remain, which take about 3.7 s at 15 a second.
    seconds(4);
    EXPECT_NEAR(boom(), 130, 0.5f) << "the swing goes on to its end";
    Input::get().touchUp(0, onSlider(0));
    steps(2);
    EXPECT_FLOAT_EQ(slider->getComponent<UiSlider>()->value(), 0) << "springs back";
    ASSERT_TRUE(Input::get().touchDown(0, onSlider(-0.8f)));
    seconds(1);
    EXPECT_NEAR(boom(), 130, 0.5f) << "at its end it does not move further";
    Input::get().touchMove(0, onSlider(0.8f));
    seconds(1);
    // One second back from the end: 130 - 15 = 115.
    EXPECT_NEAR(boom(), 115, 1) << "the other side swings it back";
    Input::get().touchUp(0, onSlider(0.8f));
    steps(1);
    // Read one step after the release, so that the boom has taken notice of it before its rest is
    // measured.
    float letGo = boom();
    seconds(1);
    EXPECT_NEAR(boom(), letGo, 0.01f) << "let go, it stops at once";
    ASSERT_TRUE(Input::get().touchDown(0, onSlider(0.8f)));
    // From about 115 down to 60 takes some 3.7 s, so the rest of the six seconds shows that the
    // boom stops at its lower end.
    seconds(6);
    Input::get().touchUp(0, onSlider(0.8f));
    EXPECT_NEAR(boom(), 60, 0.5f);
}

TEST_F(PumpTest, PourFillsTheMouldThenRaisesItsEventOnce) {
    press("Pour");
    // Let go at once: the pour has to run on by itself after a single tap.
    release();
    EXPECT_TRUE(pump->letStartOperation);
    Transform& concrete = find("Mould/Concrete")->transform();
    Renderer* r = concrete.gameObject().getComponent<Renderer>();
    EXPECT_TRUE(find("ConcretePump/Controls/ProgressBack")->activeSelf());
    int frames = 0;
    // The limit of 2400 steps makes a pour that never finishes fail the check below instead of
    // hanging the test.
    while (!rootNamed("Poured")->activeSelf() && frames < 60 * 40) {
        steps(1);
        ++frames;
    }
    EXPECT_TRUE(rootNamed("Poured")->activeSelf());
    EXPECT_GE(concrete.localPosition().y, 0);
    EXPECT_GE(r->material()->color().a, 1.0f) << "fully shown";
    // Switched off by hand, so that a second raise of the event would be seen turning it on again.
    rootNamed("Poured")->setActive(false);
    seconds(1);
    EXPECT_FALSE(rootNamed("Poured")->activeSelf()) << "raised once";
    EXPECT_GT(find("ConcretePump/Controls/ProgressBack/Fill")->getComponent<UiImage>()->fillAmount(), 0);
}

}  // namespace
}  // namespace gw::machines_test
