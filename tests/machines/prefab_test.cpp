// The mixer and wheelbarrow prefabs, wired as a level gets them: their buttons reach their
// controllers, and the parts the controllers drive are the prefab's own.
#include "machines/mixerControllerScript.h"
#include "machines/wheelBarrowFinalController.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_slider.h"

namespace gw::machines_test {
namespace {

// The ground's top lies at y = 0 and the barrow starts 0.6 above it. The two machines stand 20
// apart so they cannot touch, and the override shows the barrow's buttons.
const char* yard = R"({"name": "yard", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [100, 1, 100]}}]},
  {"prefab": "prefabs/mixer.json", "id": "mixer", "position": [10, 0, 0]},
  {"prefab": "prefabs/wheelbarrow.json", "id": "barrow", "position": [-10, 0.6, 0],
   "overrides": [{"object": "#controls", "active": true}]}
]})";

class Prefabs : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        build(yard);
        // Lets the barrow drop and settle before a test reads it.
        seconds(0.5f);
    }
};

TEST_F(Prefabs, TheWheelBarrowsTipButtonTipsItsTray) {
    GameObject* barrow = find("WheelBarrow");
    ASSERT_TRUE(barrow);
    auto* controller = find("WheelBarrow/Operation")->getComponent<wheelBarrowFinalController>();
    GameObject* tray = find("WheelBarrow/Tray");
    UiButton* tip = find("WheelBarrow/Controls/Tip")->getComponent<UiButton>();
    ASSERT_TRUE(controller && tray && tip);
    EXPECT_FLOAT_EQ(barrow->getComponent<CarController>()->cameraDistance, 2.07f);
    // Pressed on the component itself, without a touch. The controller reads 1 while Tip is held
    // and 2 once it is let go.
    tip->press();
    EXPECT_EQ(controller->canvasButtonValue, 1);
    EXPECT_TRUE(find("WheelBarrow/Controls/Drive")->activeSelf());
    seconds(1.5f);
    EXPECT_GT(tray->transform().localEulerAngles().x, 7);
    tip->release();
    EXPECT_EQ(controller->canvasButtonValue, 2);
    // Checked with no step after the release, so the tray has to return at once, not swing back
    // over time.
    EXPECT_EQ(tray->transform().localEulerAngles(), Vec3::zero());
    seconds(3.2f);
    EXPECT_TRUE(barrow->getComponent<RigidBody>()->isKinematic()) << "it freezes once it has coasted";
}

TEST_F(Prefabs, TheMixersSwipesSpinItsDrumAndTheSliderFollows) {
    auto* mixer = find("Mixer/Drum")->getComponent<mixerControllerScript>();
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(mixer->z);
    ASSERT_TRUE(mixer->rigidBody);
    Input& input = Input::get();
    // Each swipe goes 600 to the right and 20 up and takes 1 + 5 + 3 = 9 steps. One swipe is not
    // relied on to reach the band, so six follow each other.
    for (int i = 0; i < 6; ++i) {
        input.touchDown(0, {300, 500});
        steps(1);
        input.touchMove(0, {900, 520});
        steps(5);
        input.touchUp(0, {900, 520});
        steps(3);  // read in the frame it ends, applied at the next step, shown at the one after
    }
    EXPECT_GT(mixer->drumSpeed(), 4) << "a few swipes bring it into the band";
    EXPECT_LT(mixer->drumSpeed(), 8);
    EXPECT_TRUE(mixer->startCheckingRPMValue);
    // The slider shows the speed of an earlier step while the drum is already slowing, hence the
    // wide tolerance.
    EXPECT_NEAR(find("Mixer/MixerUi/RpmSlider")->getComponent<UiSlider>()->value(), mixer->drumSpeed(), 0.2f);
    EXPECT_TRUE(find("Mixer/MixerUi/ProgressFrame")->activeSelf());
    // No touch follows, so the drum has to fall below the 4 rad/s start mark by itself.
    seconds(3);
    EXPECT_LT(mixer->drumSpeed(), 4) << "it slows down without more swipes";
}

}  // namespace
}  // namespace gw::machines_test
