// The main menu's level screens drawn offscreen: a mode's level buttons stand in a list wider than
// the screen shows at once; the first ones are seen as the screen opens, and the list scrolls by a
// finger's drag to the last one, which a tap then chooses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "offscreen_game.h"
#include "platform/game_object.h"
#include "platform/input/input.h"
#include "platform/prefs.h"
#include "platform/ui/ui_system.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

class LevelListShot : public OffscreenGameTest {};

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

TEST_F(LevelListShot, TheListShowsItsFirstLevelsAndScrollsToTheLastByAFingerOnItsBar) {
    const std::string screen = "Canvas/HouseConstructionLevels/";
    ASSERT_TRUE(rt().scenes().loadScene(82));
    run(0.5f);
    tap("Canvas/Title/Play");
    run(3.2f);
    tap("Canvas/Modes/HouseMode");
    run(5.0f);  // the screen's loading panel, then the list's scroll to the first level

    std::string error;
    ImageRgba shot = client->capture(error);
    ASSERT_FALSE(shot.empty()) << error;
    ShotCheck check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    EXPECT_THAT(check.checked, ::testing::Contains(screen + "List/Level 1")) << joined(check.checked);
    EXPECT_THAT(check.checked, ::testing::Not(::testing::Contains(screen + "List/Level 8")));
    GameObject* last = rt().find(screen + "List/Level 8");
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(UiSystem::get().screenArea(*last)) << "level 8 is scrolled out of the list";

    // A finger drags the bar's handle from its start to its end.
    GameObject* bar = rt().find(screen + "Scrollbar");
    ASSERT_NE(bar, nullptr);
    auto barArea = UiSystem::get().screenArea(*bar);
    ASSERT_TRUE(barArea);
    Vec2 from{barArea->x + 4, barArea->center().y}, to{barArea->x + barArea->width + 40, barArea->center().y};
    Input::get().touchDown(8, from);
    rt().frame(1.0f / 60.0f);
    for (int i = 1; i <= 10; ++i) {
        Input::get().touchMove(8, from + (to - from) * (float(i) / 10));
        rt().frame(1.0f / 60.0f);
    }
    Input::get().touchUp(8, to);
    rt().frame(1.0f / 60.0f);

    shot = client->capture(error);
    ASSERT_FALSE(shot.empty()) << error;
    check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    EXPECT_THAT(check.checked, ::testing::Contains(screen + "List/Level 8")) << joined(check.checked);
    EXPECT_THAT(check.checked, ::testing::Not(::testing::Contains(screen + "List/Level 1")));
    tap(screen + "List/Level 8");
    EXPECT_EQ(Prefs::getInt("LoadLevel"), 8);
}

}  // namespace
}  // namespace gw::render::testing
