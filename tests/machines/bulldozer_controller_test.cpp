// The bulldozer controller's bookkeeping on its real prefab: the outline follows the last pressed
// command, each command's first release is reported once until the tutorial starts over, the
// stops report the blade's contact by message, and the menu button leads to the first scene.
#include "bulldozer_prefab.h"
#include "machines/bullDozerLimitingRotation.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {

using BulldozerController = BulldozerPrefabTest;

TEST_F(BulldozerController, TheOutlineWidthIsSetOnCreation) {
    EXPECT_FLOAT_EQ(dozer->toBeChangeWith->getFloat("_Outline"), 0.05f);
}

// One button of the prefab, the command number it must send and the part that this command moves.
struct HighlightCase {
    const char* button;
    int command;
    const char* outlined;  // the part whose mesh is outlined
};

// gtest finds this by its name and signature and uses it to show the button in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const HighlightCase& c, std::ostream* os) { *os << c.button; }

class BulldozerHighlight : public BulldozerPrefabTest, public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(BulldozerHighlight, TheOperatedPartIsOutlinedAndGetsItsOwnMaterialBack) {
    auto materialOf = [](GameObject* part) { return part->getComponent<Renderer>()->sharedMaterial(); };
    // Comparing with a std::string compares the characters. Two char pointers would compare
    // addresses.
    GameObject* part = GetParam().outlined == std::string("arm") ? arm : blade;
    GameObject* other = part == arm ? blade : arm;
    // Read before the press, because the press replaces what the renderer holds.
    MaterialPtr own = materialOf(part), otherOwn = materialOf(other), outline = dozer->toBeChangeWith;
    ASSERT_NE(own, outline);
    press(GetParam().button);
    EXPECT_EQ(dozer->canvasButtonValue, GetParam().command);
    EXPECT_TRUE(dozer->playerNeedsRotation);
    EXPECT_EQ(materialOf(part), outline);
    // The outline material takes over the part's texture, so the part keeps its look while it is
    // outlined.
    EXPECT_EQ(outline->mainTexture(), own->mainTexture());
    EXPECT_EQ(materialOf(other), otherOwn);
    release();
    EXPECT_FALSE(dozer->playerNeedsRotation);
    EXPECT_EQ(materialOf(part), own);
}

INSTANTIATE_TEST_SUITE_P(Bulldozer, BulldozerHighlight,
                         ::testing::Values(HighlightCase{"ArmDown", 1, "arm"}, HighlightCase{"ArmUp", 2, "arm"},
                                           HighlightCase{"BladeTilt", 3, "blade"},
                                           HighlightCase{"BladeBack", 4, "blade"}),
                         [](const auto& info) { return std::string(info.param.button); });

// Calls startRotating twice with a single stop at the end. The second start has to undo the first
// one's change itself, so the list of changed materials holds just 3 and not 2 and 3.
TEST_F(BulldozerController, ASecondPressRestoresTheFirstPartBeforeOutliningItsOwn) {
    auto materialOf = [](GameObject* part) { return part->getComponent<Renderer>()->sharedMaterial(); };
    MaterialPtr armOwn = materialOf(arm), bladeOwn = materialOf(blade);
    dozer->startRotating(2);
    dozer->startRotating(3);  // another finger, the first still down
    EXPECT_EQ(materialOf(arm), armOwn);
    EXPECT_EQ(materialOf(blade), dozer->toBeChangeWith);
    EXPECT_EQ(dozer->materialsChangedList, std::vector<int>{3});
    dozer->stopRotating();
    EXPECT_EQ(materialOf(blade), bladeOwn);
    EXPECT_EQ(materialOf(arm), armOwn);
}

// Stands in for the tutorial: it counts how often the button event reaches it.
class DozerButtonCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<DozerButtonCounter>&) {}
};
GW_REGISTER(DozerButtonCounter);

// Follows the count through the steps: ArmUp is command 2 and raises it to 1 on its first release,
// a repeat leaves it at 1, and BladeTilt, command 3, makes it 2. Once the list is emptied, ArmUp
// is new again and makes it 3.
TEST_F(BulldozerController, TheFirstReleaseOfEachCommandIsReportedUntilTheTutorialStartsOver) {
    auto* tutorial = rt.createObject("tutorial")->addComponent<DozerButtonCounter>();
    bullDozerController::bullDozerButtonEventPublisher.subscribe(tutorial, &DozerButtonCounter::heard);
    press("ArmUp");
    EXPECT_EQ(tutorial->raised, 0) << "reported on release, not on press";
    release();
    EXPECT_EQ(tutorial->raised, 1);
    hold("ArmUp", 0.1f);
    EXPECT_EQ(tutorial->raised, 1) << "a command is new only once";
    hold("BladeTilt", 0.1f);
    EXPECT_EQ(tutorial->raised, 2);
    EXPECT_EQ(dozer->CanvasbuttonsPressed, (std::vector<int>{2, 3}));

    tutorialController::emptyListEventPublisher.raise();  // back to the lesson list
    EXPECT_TRUE(dozer->CanvasbuttonsPressed.empty());
    hold("ArmUp", 0.1f);
    EXPECT_EQ(tutorial->raised, 3);

    // This event ends the controller's subscriptions to both publishers, itself included. Raising
    // the empty-list event afterwards therefore leaves the 2 in the list.
    tutorialController::unsubscribeTutorialEventPublisher.raise();  // the tutorial is left
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
    EXPECT_EQ(tutorialController::unsubscribeTutorialEventPublisher.subscriberCount(), 0u);
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_EQ(dozer->CanvasbuttonsPressed, std::vector<int>{2}) << "no longer listening";
}

// collisionValue is 0 before any contact, 1 while the blade touches a stop and 2 after it has left
// one. Both stops report the same 1, so the value does not tell which was reached.
TEST_F(BulldozerController, TheStopsReportTheBladeComingAndGoing) {
    EXPECT_EQ(dozer->collisionValue, 0);
    hold("BladeBack", 2);
    EXPECT_EQ(dozer->collisionValue, 1) << "the blade rests against the top stop";
    hold("BladeTilt", 0.5f);
    EXPECT_EQ(dozer->collisionValue, 2) << "and has left it";
    hold("BladeTilt", 2);
    EXPECT_EQ(dozer->collisionValue, 1) << "the bottom stop";
}

TEST_F(BulldozerController, AStopWithoutItsControllerSaysSo) {
    // Clears the link on the top stop only, then drives the blade into it so that the contact has
    // nobody to report to.
    find("Bulldozer/BladeTopStop")->getComponent<bullDozerLimitingRotation>()->bulldozerController = nullptr;
    hold("BladeBack", 2);
    EXPECT_TRUE(Log::contains("bulldozerController is not set"));
}

// Calls the check directly and runs no frames, so nothing but the check itself can change the
// bodies. Braking makes it freeze both parts; steering alone does not.
TEST_F(BulldozerController, TheIdleCheckFreezesArmAndBladeOnlyWhileTheMachineIsDriven) {
    dozer->checkingPlayerStatus();
    EXPECT_FALSE(rb(arm)->isKinematic()) << "standing: the arm stays a body";
    car->steerInput = 1;
    dozer->checkingPlayerStatus();
    EXPECT_FALSE(rb(arm)->isKinematic()) << "steering is the physics step's to catch";
    car->steerInput = 0;
    car->brakeInput = 1;
    dozer->checkingPlayerStatus();
    EXPECT_TRUE(rb(arm)->isKinematic());
    EXPECT_TRUE(rb(blade)->isKinematic());
    EXPECT_TRUE(rb(blade)->freezeRotationX());
}

TEST_F(BulldozerController, MainMenuLoadsTheFirstSceneOfTheBuild) {
    // Registers a scene under index 0 whose builder leaves a marker object. After mainMenu one
    // frame is run, and finding the marker then shows that the scene was really built.
    rt.scenes().registerScene(0, "Boot", [](Scene&) { Runtime::current()->createObject("BootMarker"); });
    dozer->mainMenu();
    rt.frame(1 / 60.f);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0);
    EXPECT_NE(rt.find("BootMarker"), nullptr);
}

}  // namespace
}  // namespace gw::machines_test
