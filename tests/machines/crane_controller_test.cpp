// The physics crane's controller on its real prefab, worked through its buttons: the constraints
// and kinematic switches of each command, the extend force, the retract headings, the idle
// freeze, the highlight of one part (both feet for the outriggers), the first-use report with the
// tutorial's two events, and the lesson level's one-more-button-per-command reveal.
#include "crane_prefab.h"
#include "objectives/tutorialController.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {

// Bit masks for the table below, joined with |: RY | PY is a body frozen both in height and in
// yaw, and None is a mask with no freeze in it.
constexpr int None = 0;
constexpr int PY = RigidBody::FreezePositionY;
constexpr int RY = RigidBody::FreezeRotationY;

class CraneController : public CranePrefabTest {
protected:
    RigidBody* rb(const char* name) const {
        return find(std::string("Crane/Turntable/Body/Arm1") + name)->getComponent<RigidBody>();
    }
    // Built afresh from the rope's current count at each call, so a test that has let physics run
    // or worked the rope asks again and does not keep an earlier list.
    std::vector<RigidBody*> links() const {
        std::vector<RigidBody*> out;
        for (int i = 0; i < rope->linkBodyCount(); ++i) out.push_back(rope->link(i));
        return out;
    }
    // The handle of the shared material, so a test can tell a highlight by comparing what a part
    // wears before, during and after a press.
    MaterialPtr material(GameObject* part) const { return part->getComponent<Renderer>()->sharedMaterial(); }
};

// --- constraints of each command -----------------------------------------------------------------

struct ConstraintCase {
    const char* button;
    // The number the button leaves in canvasButtonValue, 1 to 6 in this table.
    int command;
    // True for the two boom commands, where the turntable stays locked. Its mask is still checked
    // then: BoomUp expects PY on a body that is kinematic.
    bool bodyKinematic;
    // Whole masks compared for equality, so one freeze too many fails just as a missing one does.
    int body, arm1;
};

// GoogleTest finds this overload through the argument's namespace and prints the button's name in
// a failure where it would otherwise dump the struct's bytes.
void PrintTo(const ConstraintCase& c, std::ostream* os) { *os << c.button; }

class CraneCommands : public CraneController, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(CraneCommands, APressFreesItsPartsWithTheirFreezes) {
    const ConstraintCase& c = GetParam();
    // The turning, boom and telescope buttons are shown only on lowered outriggers, and a press
    // goes through the UI, so this has to come first.
    setUpForLifting();
    hold("BoomUp", 1);  // clear of the cab
    // Longer than the idle delay, which ends between 0.4 and 0.6 s after a release. The parts are
    // kinematic again by then, so the press below has something to free.
    seconds(1);
    RigidBody* arm1Body = arm1->getComponent<RigidBody>();
    ASSERT_TRUE(arm1Body->isKinematic()) << "frozen between operations";
    press(c.button);
    EXPECT_EQ(crane->canvasButtonValue, c.command);
    // True only while the button is down; the command number beside it outlives the release.
    EXPECT_TRUE(crane->playerNeedsSomething);
    EXPECT_EQ(crane->bodyRigidBody->isKinematic(), c.bodyKinematic);
    EXPECT_EQ(crane->bodyRigidBody->constraints(), c.body);
    EXPECT_FALSE(arm1Body->isKinematic());
    EXPECT_EQ(arm1Body->constraints(), c.arm1);
    for (RigidBody* section : {crane->arm2RigidBody.get(), crane->arm3RigidBody.get(), crane->arm4RigidBody.get()})
        EXPECT_FALSE(section->isKinematic());
    // The rope is freed with all six commands, because the hook hangs from the boom that they
    // move.
    for (RigidBody* l : links()) EXPECT_FALSE(l->isKinematic());
    EXPECT_TRUE(crane->feet1RigidBody->isKinematic()) << "the feet stay as they are";
    release();
    EXPECT_FALSE(crane->playerNeedsSomething);
    EXPECT_EQ(crane->canvasButtonValue, c.command) << "the command is kept after the release";
}

// A row reads button, command, body kinematic, body mask, Arm1 mask. TurnLeft's {1, false, None,
// RY | PY} is a free turntable with an arm frozen in height and yaw; BoomUp turns this round, with
// the turntable locked and the arm without freezes. The button also names the test, so each must
// be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Crane, CraneCommands,
                         ::testing::Values(ConstraintCase{"TurnLeft", 1, false, None, RY | PY},
                                           ConstraintCase{"TurnRight", 2, false, None, RY | PY},
                                           ConstraintCase{"BoomUp", 3, true, PY, None},
                                           ConstraintCase{"BoomDown", 4, true, RY, None},
                                           ConstraintCase{"Extend", 5, false, RY, RY | PY},
                                           ConstraintCase{"Retract", 6, false, RY, RY | PY}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(CraneController, TheRopeButtonsFreeOnlyTheRope) {
    setUpForLifting();
    // Lets the idle freeze lock the boom again after the set-up, or the checks for kinematic parts
    // would see what the set-up had freed.
    seconds(1);
    press("PayOut");
    for (RigidBody* l : links()) EXPECT_FALSE(l->isKinematic());
    EXPECT_TRUE(crane->bodyRigidBody->isKinematic());
    EXPECT_TRUE(arm1->getComponent<RigidBody>()->isKinematic());
    EXPECT_TRUE(crane->feet1RigidBody->isKinematic());
    release();
}

TEST_F(CraneController, RetractingSetsTheTipsDragAndTheIdleFreezeGivesItBack) {
    setUpForLifting();
    hold("BoomUp", 1);
    // Slides the sections out a little first, so that Retract has travel to take back.
    hold("Extend", 1);
    press("Retract");
    EXPECT_FLOAT_EQ(crane->arm4RigidBody->drag(), 5);
    release();
    // This wait and the next bracket the idle check: 0.4 s after the release the links still move,
    // at 0.6 s everything is locked. A different delay in the controller means moving both.
    seconds(0.4f);
    EXPECT_FALSE(links()[0]->isKinematic()) << "the rope swings until the idle check";
    seconds(0.2f);
    for (RigidBody* part : {crane->bodyRigidBody.get(), crane->arm1RigidBody.get(), crane->arm4RigidBody.get(),
                            crane->feet1RigidBody.get(), crane->feet2RigidBody.get()})
        EXPECT_TRUE(part->isKinematic());
    // The drag of 5 belongs to the retract alone; the idle freeze, not the release, is where 1 is
    // expected again.
    EXPECT_FLOAT_EQ(crane->arm4RigidBody->drag(), 1);
    for (RigidBody* l : links()) EXPECT_TRUE(l->isKinematic());
    for (Transform* c : crane->coil->transform().children())
        EXPECT_TRUE(c->gameObject().getComponent<RigidBody>()->isKinematic());
}

TEST_F(CraneController, EveryLinkOfTheRopeAndTheCoilWeighsThreeHundredGrams) {
    // Without this a rope with no links would pass, as the loop would check nothing.
    ASSERT_GT(rope->linkBodyCount(), 0);
    for (RigidBody* l : links()) EXPECT_FLOAT_EQ(l->mass(), 0.3f);
    ASSERT_GT(crane->coil->transform().childCount(), 0u);
    for (Transform* c : crane->coil->transform().children())
        EXPECT_FLOAT_EQ(c->gameObject().getComponent<RigidBody>()->mass(), 0.3f);
}

// --- the extend force and the retract headings ---------------------------------------------------

TEST_F(CraneController, TheBoomExtendsHarderWithTheHookLow) {
    // The two readings lie on either side of a local hook height of -1.66: below it the force is
    // 70, above it 40. Hauling in for a second carries the hook across, and the height is checked
    // each time so that a wrong force is not blamed on a hook in the wrong place.
    setUpForLifting();
    hold("BoomUp", 1);
    hold("Extend", 0.2f);
    EXPECT_LT(hook->transform().localPosition().y, -1.66f);
    EXPECT_FLOAT_EQ(crane->arm4AddForceValue, 70);
    hold("HaulIn", 1);
    ASSERT_GT(hook->transform().localPosition().y, -1.66f);
    hold("Extend", 0.2f);
    EXPECT_FLOAT_EQ(crane->arm4AddForceValue, 40);
}

struct HeadingCase {
    float heading;
    Vec3 force;
};

// The function is static and needs only an angle, so no scene is built. Ranges include their lower
// end: 44.9 still gives {0, 0, -2} and 45 already gives {-2, 0, 0}. They are uneven, changing at
// 45, 160, 235 and 332, and the last one runs on through 360 to 45.
TEST(CraneRetract, EachHeadingRangeStartsAtItsAngle) {
    const HeadingCase cases[] = {{0, {0, 0, -2}},   {44.9f, {0, 0, -2}}, {45, {-2, 0, 0}}, {159.9f, {-2, 0, 0}},
                                 {160, {0, 0, 2}},  {234.9f, {0, 0, 2}}, {235, {2, 0, 0}}, {331.9f, {2, 0, 0}},
                                 {332, {0, 0, -2}}, {360, {0, 0, -2}}};
    for (const HeadingCase& c : cases) EXPECT_EQ(craneControllerScript::retractForce(c.heading), c.force) << c.heading;
}

TEST_F(CraneController, ARetractPullsBackAlongTheBoomWhereverItPoints) {
    setUpForLifting();
    hold("BoomUp", 1);
    // Seconds at 20 degrees each, added up: 1.5 s gives 30, three times 4 s gives 110, 190 and
    // 270, and 3 s more gives 330. Together they visit all four force directions.
    for (float turn : {1.5f, 4.0f, 4.0f, 4.0f, 3.0f}) {  // headings about 30, 110, 190, 270, 330
        hold("TurnRight", turn);
        Vec3 boom = arm4->transform().right();
        Vec3 pull = craneControllerScript::retractForce(crane->heading());
        // The force is 2 long and snaps to an axis, so it is seldom exactly opposite the boom. At
        // a heading of 330 the boom's x is sin 330 = -0.5 against {2, 0, 0}, about -1, and a
        // raised boom brings that nearer zero; -0.5 leaves room for it.
        EXPECT_LT(Vec3::dot(pull, boom), -0.5f) << "at heading " << crane->heading();
    }
}

TEST_F(CraneController, TheHeadingReadsInZeroToThreeSixty) {
    setUpForLifting();
    hold("TurnLeft", 1);
    // One second to the left is 0 - 20, read as 340 and not -20. Two seconds back to the right
    // pass through 360 and must read 20, not 380.
    EXPECT_NEAR(crane->heading(), 340, 1.5f);
    hold("TurnRight", 2);
    EXPECT_NEAR(crane->heading(), 20, 1.5f);
}

// --- the highlight -------------------------------------------------------------------------------

TEST_F(CraneController, APressOutlinesItsPartAndTheOutriggersOutlineBothFeet) {
    // Read before the first press, while the parts still wear their own materials; the later
    // checks compare against these handles.
    MaterialPtr paint = material(body), outline = crane->materialToBeChangeWith;
    ASSERT_TRUE(outline);
    EXPECT_FLOAT_EQ(outline->getFloat("_Outline"), 0.05f);
    MaterialPtr steel = material(feet1);
    press("LowerOutriggers");
    EXPECT_EQ(material(feet1), outline);
    EXPECT_EQ(material(feet2), outline);
    release();
    EXPECT_EQ(material(feet1), steel);
    EXPECT_EQ(material(feet2), steel);

    // Held long enough to reach the ground this time, since TurnLeft is not shown before that.
    press("LowerOutriggers");
    seconds(2);
    release();
    press("TurnLeft");
    EXPECT_EQ(material(body), outline);
    press("BoomUp", 1);  // a second finger: the turntable gets its own material back
    EXPECT_EQ(material(body), paint);
    EXPECT_EQ(material(arm1), outline);
    // Only BoomUp's number is left: command 1 went from the list when the turntable got its
    // material back.
    EXPECT_EQ(crane->materialsChangedList, std::vector<int>{3});
    release(1);
    release(0);
    // The turntable and Arm1 wear the same paint, so the one handle read from the turntable serves
    // for both.
    EXPECT_EQ(material(arm1), paint);
    EXPECT_EQ(material(body), paint);
}

// --- first use and the tutorial ------------------------------------------------------------------

class CraneButtonCounter : public Script {
public:
    // Counts how often the crane's button event reached this listener.
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<CraneButtonCounter>&) {}
};
GW_REGISTER(CraneButtonCounter);

class CraneTutorial : public CraneController {
protected:
    void SetUp() override {
        // The base builds the scene and the crane first; the listener is then added to the same
        // runtime and subscribed before a button is pressed.
        CraneController::SetUp();
        tutorial = rt.createObject("tutorial")->addComponent<CraneButtonCounter>();
        craneControllerScript::craneButtonEventPublisher.subscribe(tutorial, &CraneButtonCounter::heard);
    }
    CraneButtonCounter* tutorial = nullptr;
};

// Three holds raise two events, since the second PayOut is no first use. Emptying the list makes
// command 9 new again, hence the third event.
TEST_F(CraneTutorial, EachCommandIsReportedOnItsFirstReleaseUntilTheListIsEmptied) {
    hold("PayOut", 0.2f);
    hold("PayOut", 0.2f);
    hold("HaulIn", 0.2f);
    EXPECT_EQ(tutorial->raised, 2);
    EXPECT_EQ(crane->CanvasbuttonsPressed, (std::vector<int>{9, 10}));
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_TRUE(crane->CanvasbuttonsPressed.empty());
    hold("PayOut", 0.2f);
    EXPECT_EQ(tutorial->raised, 3);
    // Unsubscribing must come before the second raise: the crane then no longer hears the request
    // to empty its list, and the 9 stays.
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    tutorialController::emptyListEventPublisher.raise();
    EXPECT_EQ(crane->CanvasbuttonsPressed, std::vector<int>{9}) << "unsubscribed: the list is kept";
}

TEST_F(CraneTutorial, AnOutriggerPressRefusedForSpeedIsNoUseOfAnyButton) {
    seconds(1);  // settled on its wheels
    car->setSpeed(8);
    press("LowerOutriggers");
    car->setSpeed(8);  // still rolling when let go
    release();
    EXPECT_EQ(tutorial->raised, 0) << "nothing was operated";
    EXPECT_TRUE(crane->CanvasbuttonsPressed.empty());
    car->setSpeed(0);
    seconds(1);
    // The same button at a standstill is counted, which shows that the zero above came from the
    // refusal and not from a deaf listener.
    hold("LowerOutriggers", 0.2f);
    EXPECT_EQ(tutorial->raised, 1);
    EXPECT_EQ(crane->CanvasbuttonsPressed, std::vector<int>{7});
}

class CraneLesson : public CraneController {
protected:
    // The build index is the one thing that differs from the ordinary crane scene, and it switches
    // the lesson's reveal on.
    int buildIndex() const override { return 21; }
};

TEST_F(CraneLesson, EachNewlyUsedCommandRevealsOneMoreButton) {
    hold("LowerOutriggers", 2.5f);  // one command used: buttons 0 and 1, then 1 hidden again
    EXPECT_TRUE(shown("RaiseOutriggers"));
    EXPECT_FALSE(shown("LowerOutriggers"));
    EXPECT_FALSE(shown("TurnLeft"));
    for (const char* b : {"Accelerate", "Reverse", "SteerLeft", "SteerRight"}) EXPECT_FALSE(shown(b));
    // With 9 and 10 the list holds three commands beside the first one's 7, counted together; n
    // used commands show buttons 0 to n.
    hold("PayOut", 0.2f);
    hold("HaulIn", 0.2f);
    // Three used: buttons 0 to 3 on the next release of the outriggers.
    crane->startOperating(7);
    steps(1);
    crane->stopOperating();
    EXPECT_TRUE(shown("TurnLeft"));
    EXPECT_TRUE(shown("TurnRight"));
    EXPECT_FALSE(shown("BoomUp"));
    EXPECT_FALSE(shown("LowerOutriggers"));
    // Numbers from 100 up match no command, so they only lengthen the list, from 3 entries to 15,
    // and drive the reveal beyond the end of the buttons.
    for (int i = 0; i < 12; ++i) crane->CanvasbuttonsPressed.push_back(100 + i);
    crane->startOperating(7);
    crane->stopOperating();
    EXPECT_TRUE(shown("Menu")) << "never past the last button";
}

// A crane scene with nothing set: every button still presses and lets go, and the log names what
// is missing.
TEST(CraneBare, NothingSetIsReportedAndNothingBreaks) {
    // The log and the class events are static and outlive a test; a line logged earlier could
    // otherwise satisfy the checks below.
    Log::clear();
    ClassEventBase::resetAll();
    Runtime rt;
    auto* crane = rt.createObject("Crane")->addComponent<craneControllerScript>();
    rt.runFrames(1, Time::fixedDeltaTime);
    EXPECT_TRUE(Log::contains("arm4 is not set in the scene"));
    EXPECT_TRUE(Log::contains("no rope in the scene"));
    for (int command = 0; command <= 11; ++command) {
        crane->startOperating(command);
        rt.runFrames(2, Time::fixedDeltaTime);
        crane->stopOperating();
        // Thirty frames after each release give the controller's delayed work time to run with its
        // parts unset too.
        rt.runFrames(30, Time::fixedDeltaTime);
    }
    crane->releaseLoad();
    // Commands 0 to 11 were each used once, and each first use is listed even though no part could
    // move.
    EXPECT_EQ(crane->CanvasbuttonsPressed.size(), 12u);
}

}  // namespace
}  // namespace gw::machines_test
