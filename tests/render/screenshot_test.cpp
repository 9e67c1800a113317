// `groundwork play --screenshot`: the boot screen, the menu and a level drawn offscreen by the
// software renderer, each checked against the scene itself — not blank, and every image and text
// where the scene puts it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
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
    ImageRgba shoot(const fs::path& content, int scene, int width, int height, double at = 1,
                    const std::string& lighting = "") {
        fs::path file = folder / "shot.png";
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        CommandResult r =
            runGroundwork({"play", "--scene", std::to_string(scene), "--window", size, "--screenshot", file.string(),
                           "--at", std::to_string(at), "--data-dir", (folder / "data").string()},
                          {{"GROUNDWORK_CONTENT", content.string()}, {"GROUNDWORK_LIGHTING", lighting}});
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

// In either lighting (and as the client picks by itself: "" leaves GROUNDWORK_LIGHTING unset).
class LevelScreenshots : public Screenshots, public ::testing::WithParamInterface<std::string> {};

TEST_P(LevelScreenshots, ShowTheMachinesInTheirColoursAndTheMinimapInItsCorner) {
    ImageRgba shot = shoot(fixtures, 2, 640, 360, 1, GetParam());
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

INSTANTIATE_TEST_SUITE_P(Lightings, LevelScreenshots, ::testing::Values("", "per-pixel", "per-vertex"),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param.empty()          ? std::string("automatic")
                                    : info.param == "per-pixel" ? "PerPixel"
                                                                : "PerVertex";
                         });

// Per vertex is the cheaper picture, not another one: the machines lit and shaded as per pixel
// shows them (the sun's side brighter than the shade), and the same sky.
TEST_F(Screenshots, PerVertexLightingShowsTheLevelAsPerPixelDoes) {
    ImageRgba pixel = shoot(fixtures, 2, 640, 360, 1, "per-pixel");
    ImageRgba vertex = shoot(fixtures, 2, 640, 360, 1, "per-vertex");
    ASSERT_FALSE(pixel.empty());
    ASSERT_FALSE(vertex.empty());
    Runtime& rt = replay(fixtures, 2, pixel);
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    Vec2 screen{float(pixel.width), float(pixel.height)};

    for (const char* path : {"Excavator/Body", "Worker", "Boulder"}) {
        GameObject* go = rt.find(path);
        ASSERT_NE(go, nullptr) << path;
        Vec3 at = main->worldToScreenPoint(go->getComponent<Renderer>()->worldBounds().center, screen);
        Color p = pixel.atFromBottom(int(at.x), int(at.y)), v = vertex.atFromBottom(int(at.x), int(at.y));
        EXPECT_LT(colorDistance(p, v), 0.08f)
            << path << ": per pixel " << toString(p) << ", per vertex " << toString(v);
    }
    Color skyPixel = pixel.atFromBottom(20, int(0.97f * screen.y)),
          skyVertex = vertex.atFromBottom(20, int(0.97f * screen.y));
    EXPECT_LT(colorDistance(skyPixel, skyVertex), 0.02f) << toString(skyPixel) << " " << toString(skyVertex);
    EXPECT_GT(skyVertex.b, skyVertex.r) << toString(skyVertex);

    // Shaded, not flat: across the boulder the light changes as much as per pixel shows it.
    GameObject* boulder = rt.find("Boulder");
    Vec3 centre = boulder->getComponent<Renderer>()->worldBounds().center;
    auto spread = [&](const ImageRgba& shot) {
        float lo = 10, hi = -10;
        for (Vec3 offset : {Vec3{-0.6f, 0, 0}, Vec3{0.6f, 0, 0}, Vec3{0, -0.6f, 0}, Vec3{0, 0.6f, 0}, Vec3{}}) {
            Vec3 at = main->worldToScreenPoint(centre + offset, screen);
            Color c = shot.atFromBottom(int(at.x), int(at.y));
            float luma = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            lo = std::min(lo, luma), hi = std::max(hi, luma);
        }
        return hi - lo;
    };
    EXPECT_GT(spread(vertex), 0.08f);
    EXPECT_NEAR(spread(vertex), spread(pixel), 0.05f);

    // And nowhere much else apart.
    int differing = 0;
    for (int y = 0; y < pixel.height; ++y)
        for (int x = 0; x < pixel.width; ++x) differing += colorDistance(pixel.at(x, y), vertex.at(x, y)) > 0.1f;
    EXPECT_LT(differing, pixel.width * pixel.height / 50) << "pixels that differ by more than 0.1";
}

}  // namespace
}  // namespace gw::render::testing
