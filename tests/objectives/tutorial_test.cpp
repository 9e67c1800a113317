// The tutorial scene as shipped, played by touch: each machine's lesson brings out its buttons one
// at a time as each is first used, back starts every lesson over, and leaving drops every
// subscription, so that coming back starts fresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "machines/bullDozerController.h"
#include "machines/craneControllerScript.h"
#include "machines/dumpTruckControllerScript.h"
#include "machines/excavatorControllerScript.h"
#include "machines/forkLiftControllerScript.h"
#include "machines/machines_fixture.h"
#include "objectives/tutorialController.h"
#include "platform/log.h"
#include "platform/physics/chase_camera.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_image.h"

namespace gw::machines_test {
namespace {

constexpr int tutorialIndex = 83;

struct Lesson {
    const char* machine;  // the list's button
    int code;
    const char* panel;
    std::vector<std::string> buttons;  // in lesson order
};

std::ostream& operator<<(std::ostream& os, const Lesson& l) { return os << l.machine; }

const std::vector<Lesson>& lessons() {
    static const std::vector<Lesson> all{
        {"Bulldozer", 0, "BulldozerPanel", {"ArmUp", "ArmDown", "BladeTilt", "BladeBack"}},
        {"Excavator",
         1,
         "ExcavatorPanel",
         {"CabLeft", "CabRight", "BoomUp", "BoomDown", "StickIn", "StickOut", "BucketDig", "BucketDump"}},
        {"Crane",
         3,
         "CranePanel",
         {"OutriggersDown", "TurnLeft", "TurnRight", "BoomUp", "BoomDown", "Extend", "Retract", "HookDown", "HookUp",
          "OutriggersUp"}},
        {"Forklift", 4, "ForkliftPanel", {"ForksUp", "ForksDown"}},
        {"DumpTruck", 6, "DumpTruckPanel", {"BedUp", "BedDown"}},
    };
    return all;
}

class TutorialScene : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        prefs = PreferenceStore::inMemory();  // the boot scene, left for, writes its keys here
        Prefs::install(prefs.get());
        rt.addService(std::make_unique<SceneLoader>(defaultContentRoot())).install(rt.scenes());
        openTutorial();
    }

    void openTutorial() {
        ASSERT_TRUE(rt.scenes().loadScene(tutorialIndex));
        steps(2);
        tutorial = rt.findObjectOfType<tutorialController>();
        ASSERT_TRUE(tutorial);
    }

    // Buttons by their path from the scene's root objects.
    GameObject* button(const std::string& path) const override { return rt.find(path); }
    void tap(const std::string& path) {
        press(path);
        release();
    }
    // A machine chosen from the list, with its summary read and closed.
    void choose(const Lesson& l) {
        tap(std::string("TutorialUi/ControllerList/") + l.machine);
        ASSERT_TRUE(shown(std::string(l.panel) + "/Summary")) << "the summary greets the lesson";
        tap(std::string(l.panel) + "/Summary/Window/Ok");
        ASSERT_FALSE(shown(std::string(l.panel) + "/Summary"));
        seconds(1);  // read: the machine has come to rest on the ground
    }
    bool shown(const std::string& path) const { return rt.find(path) != nullptr; }
    // How many of the lesson's buttons show, and that they are the first ones.
    int revealed(const Lesson& l) const {
        int n = 0;
        for (const std::string& b : l.buttons) {
            if (!shown(std::string(l.panel) + "/" + b)) break;
            ++n;
        }
        for (size_t i = size_t(n); i < l.buttons.size(); ++i)
            EXPECT_FALSE(shown(std::string(l.panel) + "/" + l.buttons[i])) << l.buttons[i] << " shows out of turn";
        return n;
    }
    void use(const Lesson& l, const std::string& b) { hold(std::string(l.panel) + "/" + b, 0.3f); }

    void TearDown() override {
        MachineTest::TearDown();
        Prefs::install(nullptr);
    }

    std::unique_ptr<PreferenceStore> prefs;
    tutorialController* tutorial = nullptr;
};

class EveryLesson : public TutorialScene, public ::testing::WithParamInterface<Lesson> {};

TEST_P(EveryLesson, EachFirstUseBringsOutTheNextButtonUntilAllShow) {
    const Lesson& l = GetParam();
    EXPECT_EQ(revealed(l), 0) << "nothing of the lesson before the machine is chosen";
    choose(l);
    EXPECT_TRUE(shown(l.panel));
    EXPECT_FALSE(shown("TutorialUi/ControllerList"));
    ASSERT_EQ(revealed(l), 1) << "the lesson starts with its first button";

    for (size_t i = 0; i < l.buttons.size(); ++i) {
        use(l, l.buttons[i]);
        int expected = int(std::min(i + 2, l.buttons.size()));
        ASSERT_EQ(revealed(l), expected) << "after " << l.buttons[i];
    }
    // Everything shows; using them all again changes nothing.
    for (const std::string& b : l.buttons) use(l, b);
    EXPECT_EQ(revealed(l), int(l.buttons.size()));
    EXPECT_EQ(tutorial->vehicleSelectedValue, l.code);
}

TEST_P(EveryLesson, AButtonUsedAgainBringsOutNothing) {
    const Lesson& l = GetParam();
    choose(l);
    use(l, l.buttons[0]);
    ASSERT_EQ(revealed(l), 2);
    use(l, l.buttons[0]);
    use(l, l.buttons[0]);
    EXPECT_EQ(revealed(l), 2) << "one new button per button first used";
}

TEST_P(EveryLesson, BackMidwayStartsTheLessonOverAndTheMachineReportsFirstUsesAgain) {
    const Lesson& l = GetParam();
    choose(l);
    use(l, l.buttons[0]);
    ASSERT_EQ(revealed(l), 2);

    tap(std::string(l.panel) + "/Back");
    EXPECT_TRUE(shown("TutorialUi/ControllerList"));
    EXPECT_FALSE(shown(l.panel));
    EXPECT_FALSE(shown("DrivingUi/DrivingControls"));

    choose(l);  // the summary shows again, too
    EXPECT_EQ(revealed(l), 1);
    use(l, l.buttons[0]);  // the machine forgot it was used: it reports it again
    EXPECT_EQ(revealed(l), 2);
}

INSTANTIATE_TEST_SUITE_P(Tutorial, EveryLesson, ::testing::ValuesIn(lessons()),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST_F(TutorialScene, TheWheelbarrowShowsAllItsControlsAndThePushingWorks) {
    tap("TutorialUi/ControllerList/Wheelbarrow");
    tap("WheelbarrowPanel/Summary/Window/Ok");
    EXPECT_TRUE(shown("WheelbarrowPanel/Tip"));
    EXPECT_TRUE(shown("WheelbarrowPanel/Drive"));
    EXPECT_TRUE(shown("NormalCamera")) << "the tutorial's own camera follows the wheelbarrow";
    EXPECT_TRUE(find("NormalCamera")->getComponent<ChaseCamera>()->enabled());
    GameObject* barrow = find("WheelBarrow");
    ASSERT_TRUE(barrow);
    Vec3 before = barrow->transform().position();
    seconds(2);  // the engine starts after its delay
    press("WheelbarrowPanel/Tip", 1);
    ASSERT_TRUE(holdUntil(
        "WheelbarrowPanel/Drive/Pedals/Gas",
        [&] { return Vec3::distance(barrow->transform().position(), before) > 0.5f; }, 5))
        << "tipped and driven, the wheelbarrow rolls";
    release(1);
}

TEST_F(TutorialScene, TheMixerHasNoLessonButtonsAndGetsTheFixedCameraWithItsHint) {
    tap("TutorialUi/ControllerList/Mixer");
    EXPECT_TRUE(shown("MixerPanel/Summary"));
    EXPECT_TRUE(shown("NormalCamera/Overlays/MixerOverlay"));
    EXPECT_FALSE(find("NormalCamera")->getComponent<ChaseCamera>()->enabled());
    EXPECT_LT(Vec3::distance(find("NormalCamera")->transform().position(), Vec3{60, 5, -7}), 0.01f);
    tap("MixerPanel/Summary/Window/Ok");
    tap("MixerPanel/Back");
    EXPECT_FALSE(shown("NormalCamera/Overlays/MixerOverlay"));
}

TEST_F(TutorialScene, TheForkliftsButtonsWorkItsForks) {
    const Lesson& l = lessons()[3];
    ASSERT_STREQ(l.machine, "Forklift");
    choose(l);
    auto* forks = find("Forklift/Operation")->getComponent<forkLiftControllerScript>();
    ASSERT_TRUE(forks);
    float resting = forks->forkHeight();
    hold("ForkliftPanel/ForksUp", 1.5f);
    EXPECT_GT(forks->forkHeight(), resting + 0.3f) << "held, Forks up lifts the carriage up the mast";
    float raised = forks->forkHeight();
    hold("ForkliftPanel/ForksDown", 1.0f);
    EXPECT_LT(forks->forkHeight(), raised - 0.2f);
}

TEST_F(TutorialScene, TheHintsTakeTheirTurnAndGoWithTheLesson) {
    choose(lessons()[0]);
    EXPECT_TRUE(shown("Hints/HoldHint"));
    seconds(4.2f);
    EXPECT_FALSE(shown("Hints/HoldHint"));
    EXPECT_TRUE(shown("Hints/NextHint"));
    tap("BulldozerPanel/Back");
    EXPECT_FALSE(shown("Hints/NextHint")) << "no hint of a lesson left lingers over the list";
}

TEST_F(TutorialScene, TheBulldozersNextButtonIsTheHighlightedOne) {
    const Lesson& l = lessons()[0];
    choose(l);
    auto tint = [&](const std::string& b) {
        return find(std::string(l.panel) + "/" + b)->getComponent<UiImage>()->color;
    };
    EXPECT_EQ(tint("ArmUp"), Color(0, 1, 1, 1));
    use(l, "ArmUp");
    EXPECT_EQ(tint("ArmUp"), Color(1, 1, 1, 1));
    EXPECT_EQ(tint("ArmDown"), Color(0, 1, 1, 1));
    EXPECT_FLOAT_EQ(find(std::string(l.panel) + "/ArmDown")->transform().localScale().x, 1.2f);
    EXPECT_FLOAT_EQ(find(std::string(l.panel) + "/ArmUp")->transform().localScale().x, 1);
}

// Every machine of the tutorial listens to both of its events once it is shown, and lets go of
// them when the tutorial is left; so does the tutorial of the machines' button events.
struct Coupling {
    const char* machine;
    const char* panel;
};
class MachineCoupling : public TutorialScene, public ::testing::WithParamInterface<Coupling> {};

TEST_P(MachineCoupling, SubscribesWhenShownAndUnsubscribesWhenTheTutorialIsLeft) {
    auto& emptyList = tutorialController::emptyListEventPublisher;
    auto& leaving = tutorialController::unsubscribeTutorialEventPublisher;
    EXPECT_EQ(emptyList.subscriberCount(), 0u) << "no machine is up before one is chosen";
    tap(std::string("TutorialUi/ControllerList/") + GetParam().machine);
    EXPECT_EQ(emptyList.subscriberCount(), 1u);
    EXPECT_EQ(leaving.subscriberCount(), 1u);

    tap(std::string(GetParam().panel) + "/Summary/Window/Ok");
    tap(std::string(GetParam().panel) + "/Menu");
    EXPECT_EQ(emptyList.subscriberCount(), 0u);
    EXPECT_EQ(leaving.subscriberCount(), 0u);
    EXPECT_EQ(bullDozerController::bullDozerButtonEventPublisher.heldCount(), 0u);
    EXPECT_EQ(excavatorControllerScript::excavatorButtonEventPublisher.heldCount(), 0u);
    EXPECT_EQ(craneControllerScript::craneButtonEventPublisher.heldCount(), 0u);
    EXPECT_EQ(forkLiftControllerScript::forkLiftButtonEventPublisher.heldCount(), 0u);
    EXPECT_EQ(dumpTruckControllerScript::dumperTruckButtonEventPublisher.heldCount(), 0u);
    steps(1);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0) << "menu leaves for the boot scene";
}

INSTANTIATE_TEST_SUITE_P(Tutorial, MachineCoupling,
                         ::testing::Values(Coupling{"Bulldozer", "BulldozerPanel"},
                                           Coupling{"Excavator", "ExcavatorPanel"}, Coupling{"Crane", "CranePanel"},
                                           Coupling{"Forklift", "ForkliftPanel"}, Coupling{"Mixer", "MixerPanel"},
                                           Coupling{"DumpTruck", "DumpTruckPanel"}),
                         [](const auto& info) { return std::string(info.param.machine); });

TEST_F(TutorialScene, LeavingAndComingBackStartsFresh) {
    const Lesson& l = lessons()[1];
    choose(l);
    use(l, l.buttons[0]);
    use(l, l.buttons[1]);
    ASSERT_EQ(revealed(l), 3);
    tap(std::string(l.panel) + "/Menu");
    steps(1);
    ASSERT_EQ(rt.scenes().activeBuildIndex(), 0);

    openTutorial();
    EXPECT_TRUE(shown("TutorialUi/ControllerList"));
    EXPECT_EQ(tutorial->excavatorControllerPanelButtonPressedCount, 0);
    choose(l);
    EXPECT_EQ(revealed(l), 1);
    use(l, l.buttons[0]);
    EXPECT_EQ(revealed(l), 2);
    EXPECT_EQ(bullDozerController::bullDozerButtonEventPublisher.subscriberCount(), 1u) << "the new tutorial's only";
}

TEST_F(TutorialScene, AChoiceTheSceneHasNoMachineForLeavesTheList) {
    tutorial->controllerSelection(7);  // a plain driven vehicle, which the tutorial does not have
    tutorial->controllerSelection(-1);
    EXPECT_TRUE(shown("TutorialUi/ControllerList"));
    EXPECT_TRUE(Log::contains("no machine or button panel for vehicle 7"));
    EXPECT_TRUE(Log::contains("no machine or button panel for vehicle -1"));
}

}  // namespace
}  // namespace gw::machines_test
