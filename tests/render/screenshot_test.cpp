// `groundwork play --screenshot`: the boot screen, the menu and a level drawn offscreen by the
// software renderer, each checked against the scene itself — not blank, and every image and text
// where the scene puts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/game_setup.h"
#include "offscreen.h"
#include "platform/game_object.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/renderer.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "platform/ui/ui_system.h"
#include "render/png_file.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

const fs::path fixtures = fs::path(GW_SOURCE_DIR) / "tests/fixtures/render";
const fs::path gameContent = fs::path(GW_SOURCE_DIR) / "content";

struct ShotCase {
    const char* name;
    fs::path content;
    int scene;
    int width, height;
    std::vector<std::string> mustSee;  // element paths that must be found as the scene places them
};

// Test names and failure messages show the case by its name.
void PrintTo(const ShotCase& c, std::ostream* os) { *os << c.name; }

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += "\n  " + l;
    return out;
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        useOffscreenDisplay();
        folder = makeTempFolder();
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        game.reset();
        fs::remove_all(folder);
    }

    // Plays the scene in the command, offscreen, and takes the screenshot after `at` seconds.
    ImageRgba shoot(const fs::path& content, int scene, int width, int height, double at = 1) {
        fs::path file = folder / "shot.png";
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        CommandResult r =
            runGroundwork({"play", "--scene", std::to_string(scene), "--window", size, "--screenshot", file.string(),
                           "--at", std::to_string(at), "--data-dir", (folder / "data").string()},
                          {{"GROUNDWORK_CONTENT", content.string()}});
        EXPECT_FALSE(r.timedOut) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        ImageRgba shot;
        std::string error;
        EXPECT_TRUE(readPng(file, shot, error)) << error << "\n" << r.output;
        return shot;
    }

    // The same scene headless, run to the same moment, its UI laid out at the picture's size.
    Runtime& replay(const fs::path& content, int scene, const ImageRgba& shot, double at = 1) {
        std::string error;
        game = app::openGame({.dataDirectory = {}, .temporaryData = true, .contentRoot = content}, error);
        EXPECT_TRUE(game) << error;
        Runtime& rt = game->runtime();
        UiSystem::get().setScreenSize(Vec2{float(shot.width), float(shot.height)});
        EXPECT_TRUE(rt.scenes().loadScene(scene));
        while (rt.clock().unscaledTime < at) rt.frame(1.0f / 60.0f);
        return rt;
    }

    fs::path folder;
    std::unique_ptr<app::Game> game;
};

class SceneScreenshots : public Screenshots, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(SceneScreenshots, ShowTheSceneWhereItPutsIt) {
    const ShotCase& c = GetParam();
    ImageRgba shot = shoot(c.content, c.scene, c.width, c.height);
    ASSERT_EQ(shot.width, c.width);
    ASSERT_EQ(shot.height, c.height);
    EXPECT_EQ(blankness(shot), "");

    replay(c.content, c.scene, shot);
    ShotCheck check = checkShot(shot);
    EXPECT_TRUE(check.failures.empty()) << joined(check.failures);
    for (const std::string& path : c.mustSee)
        EXPECT_THAT(check.checked, ::testing::Contains(path)) << joined(check.checked);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, SceneScreenshots,
    ::testing::Values(ShotCase{"boot",
                               fixtures,
                               0,
                               640,
                               360,
                               {"Canvas/Background", "Canvas/Title", "Canvas/ProgressBar", "Canvas/ProgressBar/Fill",
                                "Canvas/Excavator", "Canvas/LoadingText"}},
                      ShotCase{"menu",
                               fixtures,
                               1,
                               640,
                               360,
                               {"Canvas/Title", "Canvas/Panel", "Canvas/Panel/Play", "Canvas/Panel/Play/Caption",
                                "Canvas/Panel/Settings/Caption", "Canvas/Panel/Quit/Caption", "Canvas/Panel/Start",
                                "Canvas/Next"}},
                      // Another shape of window: the canvas scales to it.
                      ShotCase{"menu_square",
                               fixtures,
                               1,
                               600,
                               600,
                               {"Canvas/Panel/Play", "Canvas/Panel/Play/Caption", "Canvas/Panel/Quit", "Canvas/Next"}},
                      ShotCase{"level",
                               fixtures,
                               2,
                               640,
                               360,
                               {"HUD/TaskBar", "HUD/TaskBar/Fill", "HUD/Pause", "HUD/Pause/Caption", "HUD/SteerLeft",
                                "HUD/SteerRight", "HUD/Gas", "HUD/Brake", "HUD/Speed"}},
                      // The game's own boot scene, main menu and first level, checked the same way.
                      ShotCase{"game_boot", gameContent, 0, 640, 360, {}},
                      ShotCase{"game_main_menu", gameContent, 82, 640, 360, {}},
                      ShotCase{"game_level", gameContent, 1, 640, 360, {}}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.name); });

TEST_F(Screenshots, LevelShowsItsMachinesInTheirColoursAndTheMinimapInItsCorner) {
    ImageRgba shot = shoot(fixtures, 2, 640, 360);
    ASSERT_FALSE(shot.empty());
    Runtime& rt = replay(fixtures, 2, shot);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    Vec2 screen{float(shot.width), float(shot.height)};

    struct Part {
        const char* path;
        Color color;
    } parts[] = {{"Excavator/Body", {1, 0.78f, 0.05f, 1}}, {"Worker", {1, 0.45f, 0.05f, 1}}};
    for (const Part& p : parts) {
        GameObject* go = rt.find(p.path);
        ASSERT_NE(go, nullptr) << p.path;
        Vec3 at = main->worldToScreenPoint(go->getComponent<Renderer>()->worldBounds().center, screen);
        Color seen = shot.atFromBottom(int(at.x), int(at.y));
        EXPECT_TRUE(sameHue(seen, p.color)) << p.path << " shows " << toString(seen) << " at " << toString(at);
    }

    // The minimap camera looks straight down on the excavator from its inset, top right.
    Camera* minimap = rt.find("Minimap Camera")->getComponent<Camera>();
    int cx = int((minimap->viewport.x + minimap->viewport.width / 2) * screen.x);
    int cy = int((minimap->viewport.y + minimap->viewport.height / 2) * screen.y);
    EXPECT_TRUE(sameHue(shot.atFromBottom(cx, cy), {1, 0.78f, 0.05f, 1})) << toString(shot.atFromBottom(cx, cy));
    // Just outside the inset, the main camera's sky.
    int outside = int(minimap->viewport.x * screen.x) - 4;
    Color sky = shot.atFromBottom(outside, int(0.95f * screen.y));
    EXPECT_GT(sky.b, sky.r) << toString(sky);
}

}  // namespace
}  // namespace gw::render::testing
