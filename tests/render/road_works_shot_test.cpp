// Road construction level 4 drawn offscreen while it is played through its on-screen controls: the
// same stretch of road looks different at every stage — the old asphalt, broken up by the
// breaker's drum, laid dark by the paver, rolled, and the finished road. The stretch is watched from
// a camera over the road, drawn over the chase camera's view, so that no machine or panel hides it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/game_setup.h"
#include "app/sim_runner.h"
#include "levelcontrol/GameControllerScript.h"
#include "offscreen.h"
#include "platform/game_object.h"
#include "platform/render_data/camera.h"
#include "platform/runtime.h"
#include "platform/transform.h"
#include "offscreen_game.h"
#include "render/graphical_client.h"
#include "render/png_file.h"
#include "screenshot_check.h"

namespace gw::render::testing {
namespace {

namespace fs = std::filesystem;

class RoadWorksShot : public OffscreenGameTest {
protected:
    int width() const override { return 384; }
    int height() const override { return 216; }

    // Plays scenario lines on the running game (drawn every frame); every line must hold.
    void play(const std::string& lines) {
        sim::Report r = sim::runScenario(game->runtime(), lines, "road_works_shot");
        for (auto& l : r.lines) EXPECT_EQ(r.failed, 0) << l;
    }

    // A camera 25 m over the middle of the road, looking straight down, drawn over the level's own
    // (the map markers' layer left out).
    void watchFromAbove() {
        GameObject* road = game->runtime().find("NewRoad");
        ASSERT_TRUE(road);
        GameObject* go = game->runtime().createObject("Overview camera");
        go->transform().setPosition(road->transform().position() + Vec3{0, 25, 5});
        go->transform().setEulerAngles({90, 0, 0});
        overview = go->addComponent<Camera>();
        overview->depth = 5;
        overview->cullingMask = ~(1 << 10);
    }

    // The colour drawn where the middle of the second patch lies, averaged over a few pixels, and
    // the picture saved beside the test's output for a look.
    Color stretchLook(const std::string& stage) {
        std::string error;
        ImageRgba shot = client->capture(error);
        EXPECT_FALSE(shot.empty()) << error;
        if (shot.empty()) return {};
        EXPECT_EQ(blankness(shot), "");
        writePng(fs::path(::testing::TempDir()) / ("road_works_" + stage + ".png"), shot, error);
        GameObject* patch = game->runtime().find("NewRoad/Patch 2");
        Camera* camera = overview;
        EXPECT_TRUE(patch && camera);
        if (!patch || !camera) return {};
        Vec3 at = camera->worldToScreenPoint(patch->transform().position() + Vec3{0.8f, 0.16f, 0},
                                             {float(shot.width), float(shot.height)});
        EXPECT_GT(at.z, 0) << stage << ": the stretch is in front of the camera";
        int cx = int(at.x), cy = int(at.y);
        EXPECT_TRUE(cx > 3 && cy > 3 && cx < shot.width - 4 && cy < shot.height - 4) << stage << ": on screen";
        Color sum{0, 0, 0, 0};
        int n = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x, ++n) {
                Color c = shot.atFromBottom(x, y);
                sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, 1};
            }
        return {sum.r / float(n), sum.g / float(n), sum.b / float(n), 1};
    }
    void run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) game->runtime().frame(1.0f / 60);
    }
    static float brightness(Color c) { return (c.r + c.g + c.b) / 3; }

    Camera* overview = nullptr;
};

TEST_F(RoadWorksShot, TheStretchOfRoadChangesItsLookAtEveryStage) {
    play(R"(load MainMenu
pref gameMode 2
load 12
frames 1
until active #level/loadingScreen false within 3
click #breaker/summaryClose
click #level/engineButton
until field #breaker CarController engineRunning == true within 3
run 1
)");
    watchFromAbove();
    run(0.1f);
    Color old = stretchLook("old");

    play(R"(hold #breaker/drumDown until field #breaker/drum Transform localPosition.y <= -0.449 within 3
drive #breaker to #stripEnd by touch within 30
run 1.5
expect field #piece4 roadDestruction callOnce == true
)");
    Color broken = stretchLook("broken");

    play(R"(hold #breaker/drumUp until field #breaker/drum Transform localPosition.y >= 0.349 within 3
drive #breaker to #breakerPad by touch within 30
until field #level/controller GameControllerScript playerRef == #paver within 6
click #paver/summaryClose
hold #paver/screedDown until field #paver/screed Transform localPosition.y <= -0.549 within 3
drive #paver to #stripEnd by touch within 40
run 1
expect field #patch4 pavorRoadOperation isDone == true
)");
    Color laid = stretchLook("laid");

    play(R"(hold #paver/screedUp until field #paver/screed Transform localPosition.y >= 0.249 within 3
drive #paver to #paverPad by touch within 30
until field #level/controller GameControllerScript playerRef == #roller within 6
drive #roller to [-145, 0, 219] by touch within 40
run 1
expect field #lane2 rollerRoadOperation isDone == true
expect field #lane4 rollerRoadOperation isDone == false
)");
    Color rolled = stretchLook("rolled");

    play(R"(drive #roller to [-145, 0, 222.5] by touch within 40
expect field #lane4 rollerRoadOperation isDone == true
until field #lane2 Renderer material == "newRoad" within 4
frames 2
expect active #level/levelClearDialogue false
)");
    Color finished = stretchLook("finished");

    // Each stage reads apart from the one before it, the way the materials say it should.
    const float apart = 0.03f;
    EXPECT_GT(colorDistance(old, broken), apart) << "broken up";
    EXPECT_GT(brightness(broken), brightness(old)) << "the milled road is lighter than the old asphalt";
    EXPECT_GT(colorDistance(broken, laid), apart) << "laid";
    EXPECT_LT(brightness(laid), brightness(broken)) << "fresh asphalt is dark";
    EXPECT_GT(colorDistance(laid, rolled), apart) << "rolled";
    EXPECT_GT(colorDistance(rolled, finished), apart) << "finished";
    EXPECT_GT(brightness(finished), brightness(laid));
}

}  // namespace
}  // namespace gw::render::testing
