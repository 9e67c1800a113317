// The small pieces of menu scenes: a button's way to a scene, the swaying picture, the scrollbar
// with the small handle, the intro cutscene's bindings and the machine previews.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/game_test.h"
#include "frontend/MenuPlayableBrain.h"
#include "frontend/PreviewAnimations.h"
#include "frontend/fakeScrollBar.h"
#include "frontend/imageSlider.h"
#include "frontend/mainMenuController.h"
#include "platform/animation/animator.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/render_data/camera.h"
#include "platform/scene_manager.h"
#include "platform/ui/ui_scrollbar.h"

namespace gw::testing {
namespace {

// Shared helpers for pieces that need only a few objects and no full menu.
class MenuPieces : public GameTest {
protected:
    GameObject* object(const std::string& name, bool active = true) {
        GameObject* go = rt.createObject(name);
        go->setActive(active);
        return go;
    }
    // A cutscene of `length` seconds with two tracks, switched off until shown.
    CutscenePlayer* cutscene(const std::string& name, float length) {
        // Starting inactive lets a test set `playOnAwake` and add scripts first, and then bring
        // everything to life with one `setActive(true)`.
        GameObject* go = object(name, false);
        auto* c = go->addComponent<CutscenePlayer>();
        c->timeline.duration = length;
        c->timeline.tracks.resize(2);
        // The position in this list is the number that `binding` takes, so 0 is the activation
        // track and 1 the transform track.
        c->timeline.tracks[0].kind = TrackKind::Activation;
        c->timeline.tracks[1].kind = TrackKind::Transform;
        return c;
    }
};

TEST_F(MenuPieces, AButtonLoadsItsSceneByIndexAndAnIndexWithoutOneChangesNothing) {
    rt.scenes().registerScene(5, "Five", [](Scene&) { Runtime::current()->createObject("FiveMarker"); });
    rt.scenes().registerScene(
        6, "Menu", [](Scene&) { Runtime::current()->createObject("Menu")->addComponent<mainMenuController>(); });
    ASSERT_TRUE(rt.scenes().loadScene(6));
    rt.frame(dt);
    // The missing index is tried first, while scene 6 and its controller are still there. The
    // failed load must leave them usable, as the next step looks the controller up again and loads
    // scene 5 through it.
    rt.findObjectOfType<mainMenuController>()->loadLevel(7);
    rt.frame(dt);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 6);
    EXPECT_TRUE(Log::contains("no scene at build index 7"));
    rt.findObjectOfType<mainMenuController>()->loadLevel(5);
    rt.frame(dt);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 5);
    EXPECT_TRUE(rt.find("FiveMarker"));
}

// A pair of flags and the direction the picture is expected to move in.
struct Sway {
    bool directionH, directionZ;
    Vec3 axis;
};

TEST_F(MenuPieces, ThePictureSwaysAboutWhereItStartedAlongItsAxis) {
    // `directionZ` counts only when `directionH` is set: it then chooses z over x. Without
    // `directionH` the picture moves along y whatever the other flag says, hence two cases with
    // the same axis.
    for (Sway c : {Sway{true, false, {1, 0, 0}}, Sway{true, true, {0, 0, 1}}, Sway{false, true, {0, 1, 0}},
                   Sway{false, false, {0, 1, 0}}}) {
        GameObject* go = object("Picture");
        go->transform().setPosition({3, 4, 5});
        auto* slider = go->addComponent<imageSlider>();
        slider->sliderLimit = 2;
        slider->sliderSpeed = 1.5f;
        slider->directionH = c.directionH;
        slider->directionZ = c.directionZ;
        for (int i = 0; i < 17; ++i) {
            rt.frame(dt);
            // The limit is the amplitude and the speed multiplies the time. At 1 s this is 2 *
            // sin(1.5), about 1.995, which puts a picture swaying along x at about 4.995. The time
            // is the game's clock and not the picture's age, so the later cases start in the
            // middle of a swing.
            float s = 2 * std::sin(Time::time() * 1.5f);
            Vec3 expected = Vec3{3, 4, 5} + c.axis * s;
            ASSERT_LT(Vec3::distance(go->transform().position(), expected), 1e-4f)
                << "H " << c.directionH << " Z " << c.directionZ << " at " << Time::time();
        }
        rt.destroy(go);
        rt.frame(dt);
    }
}

TEST_F(MenuPieces, TheScrollbarsHandleIsATenthAndAnObjectWithoutOneSaysSo) {
    GameObject* bar = object("Bar", false);
    bar->addComponent<UiScrollbar>()->setSize(0.6f);
    bar->addComponent<fakeScrollBar>();
    // No frame runs between this and the check, so the handle has to shrink from 0.6 to 0.1 during
    // the activation itself.
    bar->setActive(true);
    EXPECT_FLOAT_EQ(bar->getComponent<UiScrollbar>()->size(), 0.1f);

    object("Plain")->addComponent<fakeScrollBar>();
    EXPECT_TRUE(Log::contains("no UiScrollbar on this object"));
}

TEST_F(MenuPieces, TheIntroBindsTheMainCameraAndTheCanvasAnimator) {
    GameObject* camera = object("Camera");
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    GameObject* canvas = object("Canvas");
    canvas->setTag("canvas");
    canvas->addComponent<Animator>();
    CutscenePlayer* intro = cutscene("Intro", 3);
    // Keeps the cutscene from starting by itself when it is switched on, so the test looks at the
    // bindings alone.
    intro->playOnAwake = false;
    intro->gameObject().addComponent<MenuPlayableBrain>();
    // The tagged camera and canvas exist by now. The script was added while the cutscene was
    // inactive, so it first wakes here and can find both.
    intro->gameObject().setActive(true);
    rt.frame(dt);
    EXPECT_EQ(intro->binding(0), camera);
    EXPECT_EQ(intro->binding(1), canvas);
}

TEST_F(MenuPieces, WithoutTheTaggedObjectsTheIntroSaysWhichTrackStaysUnbound) {
    // Nothing in this test carries either tag, so both lookups come back empty and each track has
    // to be reported by its own number.
    CutscenePlayer* intro = cutscene("Intro", 3);
    intro->playOnAwake = false;
    intro->gameObject().addComponent<MenuPlayableBrain>();
    intro->gameObject().setActive(true);
    rt.frame(dt);
    EXPECT_EQ(intro->binding(0), nullptr);
    EXPECT_TRUE(Log::contains("track 0 stays unbound"));
    EXPECT_TRUE(Log::contains("track 1 stays unbound"));
}

class Previews : public MenuPieces {
protected:
    void SetUp() override {
        MenuPieces::SetUp();
        baseCamera = object("BaseCamera");
        mainCanvas = object("MainCanvas");
        skipCanvas = object("SkipCanvas", false);
        first = cutscene("Excavator preview", 2);
        second = cutscene("Crane preview", 5);
        previews = object("Previews")->addComponent<PreviewAnimations>();
        // Position in this list is the number given to `ShowAnimation`: 0 is the excavator preview
        // of 2 s, 1 the crane preview of 5 s.
        previews->playabledirector = {first, second};
        previews->baseCamera = baseCamera;
        previews->mainCanvas = mainCanvas;
        previews->skipCanvas = skipCanvas;
        // The fields are set after the component was added, so this frame lets the script start
        // with all of them in place before a test begins.
        rt.frame(dt);
    }
    GameObject *baseCamera = nullptr, *mainCanvas = nullptr, *skipCanvas = nullptr;
    CutscenePlayer *first = nullptr, *second = nullptr;
    PreviewAnimations* previews = nullptr;
};

TEST_F(Previews, EveryPreviewFilmsWithTheMenusCamera) {
    // No preview has been shown yet, so the camera is bound to track 1 of every cutscene at the
    // start and not on showing.
    EXPECT_EQ(first->binding(1), baseCamera);
    EXPECT_EQ(second->binding(1), baseCamera);
}

TEST_F(Previews, APreviewHidesTheMenuUntilItEnds) {
    previews->ShowAnimation(1);
    EXPECT_FALSE(mainCanvas->activeSelf());
    EXPECT_TRUE(skipCanvas->activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_TRUE(second->isPlaying());
    // The preview lasts 5 s: 4.9 s is just short of its end, and the further 0.2 s reaches 5.1 s,
    // just past it.
    runSeconds(4.9f);
    EXPECT_TRUE(skipCanvas->activeSelf()) << "still running";
    runSeconds(0.2f);
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_TRUE(mainCanvas->activeSelf());
    EXPECT_FALSE(skipCanvas->activeSelf());
}

TEST_F(Previews, SkipEndsItAtOnceAndTheEndScheduledForItDoesNotComeLater) {
    previews->ShowAnimation(1);  // its end is due at 5 s
    runSeconds(4);
    previews->Skip();
    EXPECT_FALSE(second->gameObject().activeSelf());
    EXPECT_TRUE(mainCanvas->activeSelf());
    previews->ShowAnimation(0);
    // The excavator preview began at 4 s and ends by itself at 6 s. Stopping at 5.5 s falls
    // between the two ends, so a menu that is back by now could only come from the cancelled one.
    runSeconds(1.5f);  // past 5 s, where the crane preview's end was due
    EXPECT_TRUE(first->gameObject().activeSelf()) << "the second preview's end was cancelled";
    EXPECT_FALSE(mainCanvas->activeSelf());
}

TEST_F(Previews, AnUnknownPreviewLeavesTheMenuAsItIs) {
    // The list holds two previews, so 4 is out of range. The request must be refused before any
    // canvas is switched, or the menu would stay hidden with nothing playing to bring it back.
    previews->ShowAnimation(4);
    EXPECT_TRUE(mainCanvas->activeSelf());
    EXPECT_FALSE(skipCanvas->activeSelf());
    EXPECT_TRUE(Log::contains("playabledirector has no preview 4"));
}

}  // namespace
}  // namespace gw::testing
