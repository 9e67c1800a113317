// The on-screen driving controls of the game's first level, drawn offscreen once the player has
// picked a scheme and started the engine with a finger: the pedals and the scheme's steering show
// where the level template puts them, and the other schemes' steering does not show at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "levelcontrol/GameControllerScript.h"
#include "offscreen_game.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "platform/ui/driving_controls.h"
#include "platform/ui/ui_system.h"
#include "render/graphical_client.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

const std::string controlsPath = "Level/HUD/Controls/DrivingControls/";

struct SchemeShot {
    const char* name;
    const char* dialogueButton;        // the control dialogue's button of the scheme
    std::vector<std::string> mustSee;  // below the driving controls
    std::vector<std::string> mustNotSee;
};
void PrintTo(const SchemeShot& c, std::ostream* os) { *os << c.name; }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

class DrivingControlsShot : public OffscreenGameTest, public ::testing::WithParamInterface<SchemeShot> {};

TEST_P(DrivingControlsShot, ShowTheSchemesControlsWhereTheLevelPutsThem) {
    const SchemeShot& c = GetParam();
    ASSERT_TRUE(rt().scenes().loadScene(1));
    run(2.5f);  // the loading screen lifts after two seconds
    tap(rt().find(std::string("Level/Dialogues/ControlDialogue/Window/") + c.dialogueButton));
    auto* level = rt().findObjectOfType<GameControllerScript>();
    ASSERT_NE(level, nullptr);
    tap(level->controls.at(size_t(level->engineButton)).get());  // "Engine ON/OFF"
    ASSERT_EQ(level->currentState, GameState::isGamePlay);
    run(1.5f);  // the fade of the engine start has gone

    std::string error;
    ImageRgba shot = client->capture(error);
    ASSERT_FALSE(shot.empty()) << error;
    ASSERT_EQ(shot.width, 1280);
    EXPECT_EQ(blankness(shot), "");
    ShotCheck check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    for (const std::string& path : c.mustSee)
        EXPECT_THAT(check.checked, ::testing::Contains(controlsPath + path)) << joined(check.checked);
    auto* controls = rt().findObjectOfType<DrivingControls>();
    ASSERT_NE(controls, nullptr);
    for (const std::string& path : c.mustNotSee) {
        Transform* t = controls->transform().find(path);
        ASSERT_NE(t, nullptr) << path;
        EXPECT_FALSE(t->gameObject().activeInHierarchy()) << path;
        EXPECT_THAT(check.checked, ::testing::Not(::testing::Contains(controlsPath + path)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schemes, DrivingControlsShot,
    ::testing::Values(SchemeShot{"touch_screen",
                                 "Touch",
                                 {"Pedals/Gas", "Pedals/Gas/Label", "Pedals/Brake", "Pedals/Brake/Label",
                                  "TouchSteering/Left", "TouchSteering/Right"},
                                 {"WheelSteering/Wheel", "GyroSteering/TiltHint"}},
                      SchemeShot{"steering_wheel",
                                 "Wheel",
                                 {"Pedals/Gas", "Pedals/Brake", "WheelSteering/Wheel", "WheelSteering/Wheel/Knob"},
                                 {"TouchSteering/Left", "TouchSteering/Right", "GyroSteering/TiltHint"}},
                      SchemeShot{"gyro",
                                 "Gyro",
                                 {"Pedals/Gas", "Pedals/Brake", "GyroSteering/TiltHint"},
                                 {"TouchSteering/Left", "WheelSteering/Wheel"}}),
    [](const ::testing::TestParamInfo<SchemeShot>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gw::render::testing
