// The cutscene player on small scenes: a truck driven through keys, an arrow shown for a while, a
// signal that reaches a script, an animator cued, and what happens at the end, on stop and with
// bindings that point nowhere.
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/cutscene/cutscene_player.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/time.h"

namespace gw {
namespace {

// The receiver of the events under test. Events name their component and method as text, so
// describe() registers each method under the name that the timelines use.
class Pointers : public Script {
public:
    bool removed = false;
    int ends = 0;
    void removePointers() { removed = true; }
    void cutsceneEnded() { ++ends; }
    static void describe(Describe<Pointers>& d) {
        d.field("removed", &Pointers::removed);
        d.method("removePointers", &Pointers::removePointers);
        d.method("cutsceneEnded", &Pointers::cutsceneEnded);
    }
};
GW_REGISTER(Pointers);

TransformKey at(float t, Vec3 p, Vec3 r = {}) {
    TransformKey k;
    k.time = t;
    k.position = p;
    k.rotation = r;
    return k;
}

class CutsceneTest : public ::testing::Test {
protected:
    // The log is shared by the whole process, so lines and errors of an earlier test would
    // otherwise upset the checks.
    void SetUp() override { Log::clear(); }

    // A two-second truck cutscene: the truck drives 10 units along x, an arrow shows from 0.45 s
    // to 1.45 s, at 0.95 s a signal removes the pointers, at 0.45 s the driver waves.
    void build(bool playOnAwake) {
        truck = rt.createObject("Truck");
        arrow = rt.createObject("Arrow");
        // Starts switched off, so reverting the arrow means switching it off again, at the end of
        // a run as well as on a stop.
        arrow->setActive(false);
        driver = rt.createObject("Driver");
        auto* anim = driver->addComponent<Animator>();
        AnimatorLayer base;
        AnimationClip idle, wave;
        idle.name = "Idle";
        wave.name = "Wave";
        wave.length = 1;
        base.states = {idle, wave};
        anim->setLayers({base});
        GameObject* ui = rt.createObject("Pointers");
        pointers = ui->addComponent<Pointers>();

        GameObject* holder = rt.createObject("TruckCutscene");
        // Switched off while the component is filled in, so that playOnAwake acts at
        // setActive(true) below, with the timeline and the bindings complete.
        holder->setActive(false);
        cutscene = holder->addComponent<CutscenePlayer>();
        cutscene->playOnAwake = playOnAwake;
        TimelineTrack drive;
        drive.name = "truck";
        // 10 units in 2 s are 5 a second, so the tests expect x to be five times the time, as in
        // 3.5 at 0.7 s. The events at 0.45 and 0.95 s lie between frames of 0.1 s, so rounding in
        // the summed time cannot move them to another frame.
        drive.keys = {at(0, {0, 0, 0}), at(2, {10, 0, 0}, {0, 90, 0})};
        TimelineTrack show;
        show.name = "arrow";
        show.kind = TrackKind::Activation;
        show.clips = {{0.45f, 1.45f}};
        show.afterEnd = AfterEnd::Revert;
        TimelineTrack cue;
        cue.name = "driver";
        cue.kind = TrackKind::Animation;
        cue.cues = {{0.45f, "Wave", 0}};
        TimelineTrack signal;
        signal.name = "signals";
        signal.kind = TrackKind::Signal;
        SignalMarker m;
        m.time = 0.95f;
        m.event.addAction({ui, "Pointers", "removePointers", {}});
        signal.markers = {m};
        cutscene->timeline.name = "heavyTruck";
        cutscene->timeline.duration = 2;
        cutscene->timeline.tracks = {drive, show, cue, signal};
        // The signal track has no binding, because its marker names its own target.
        cutscene->bindings = {{"truck", truck}, {"arrow", arrow}, {"driver", driver}};
        cutscene->finished.addAction({ui, "Pointers", "cutsceneEnded", {}});
        holder->setActive(true);
    }

    Runtime rt;
    GameObject *truck = nullptr, *arrow = nullptr, *driver = nullptr;
    Pointers* pointers = nullptr;
    CutscenePlayer* cutscene = nullptr;
};

TEST_F(CutsceneTest, PlaysItsTracksOverItsDurationThenStops) {
    build(false);
    EXPECT_EQ(cutscene->state(), CutsceneState::Stopped);
    cutscene->play();
    // Four frames make 0.4 s: x is 0.4 * 5 = 2, and the arrow and the wave at 0.45 s are still
    // ahead.
    rt.runFrames(4, 0.1f);
    EXPECT_NEAR(truck->transform().position().x, 2, 1e-4);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(driver->getComponent<Animator>()->currentState(), "Idle");
    // From 0.4 to 0.5 s, past the 0.45 s at which both the arrow's clip and the wave begin; the
    // signal at 0.95 s has yet to come.
    rt.frame(0.1f);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(driver->getComponent<Animator>()->currentState(), "Wave");
    EXPECT_FALSE(pointers->removed);
    rt.runFrames(5, 0.1f);
    EXPECT_TRUE(pointers->removed);
    EXPECT_NEAR(cutscene->time(), 1, 1e-4);
    EXPECT_EQ(cutscene->state(), CutsceneState::Playing);
    // Ten more frames reach the duration of 2 s. The time then goes back to 0 while the truck
    // stays on its last key.
    rt.runFrames(10, 0.1f);
    // The end: the last keys are in place, the arrow is back as it was, the run is over.
    EXPECT_NEAR(truck->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(truck->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_EQ(cutscene->state(), CutsceneState::Stopped);
    EXPECT_FLOAT_EQ(cutscene->time(), 0);
    EXPECT_EQ(pointers->ends, 1);
    rt.runFrames(10, 0.1f);
    EXPECT_EQ(pointers->ends, 1);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(CutsceneTest, PlaysOnStartEachTimeItsObjectIsSwitchedOnAndStopsWhenSwitchedOff) {
    build(true);
    // No frame has run yet: switching the object on is enough to start the run.
    EXPECT_EQ(cutscene->state(), CutsceneState::Playing);
    // 0.8 s lies inside the arrow's 0.45 to 1.45 s, so switching off has something to revert.
    rt.runFrames(8, 0.1f);
    cutscene->gameObject().setActive(false);
    EXPECT_EQ(cutscene->state(), CutsceneState::Stopped);
    EXPECT_FALSE(arrow->activeSelf());  // it was off when the run began: reverted
    EXPECT_EQ(pointers->ends, 0);       // stopping is not finishing
    cutscene->play();
    EXPECT_EQ(cutscene->state(), CutsceneState::Stopped);
    EXPECT_TRUE(Log::contains("CutscenePlayer on \"TruckCutscene\": play() while switched off is ignored"));
    cutscene->gameObject().setActive(true);
    // A run that went on from where it was cut off would show 0.9 here.
    rt.frame(0.1f);
    EXPECT_NEAR(cutscene->time(), 0.1f, 1e-5);  // from the start again
}

TEST_F(CutsceneTest, StopPauseAndTimeScale) {
    build(false);
    cutscene->play();
    rt.runFrames(6, 0.1f);
    cutscene->pause();
    EXPECT_EQ(cutscene->state(), CutsceneState::Paused);
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(cutscene->time(), 0.6f, 1e-4);
    cutscene->play();  // on from the paused place
    // The player follows scaled time, so five frames at scale 0 add nothing. The scale is global
    // and is set back to 1 at once, as the frames after this need it.
    Time::setTimeScale(0);
    rt.runFrames(5, 0.1f);
    Time::setTimeScale(1);
    EXPECT_NEAR(cutscene->time(), 0.6f, 1e-4);
    rt.frame(0.1f);
    EXPECT_NEAR(truck->transform().position().x, 3.5f, 1e-4);

    cutscene->stop();
    EXPECT_EQ(cutscene->state(), CutsceneState::Stopped);
    EXPECT_FLOAT_EQ(cutscene->time(), 0);
    rt.runFrames(3, 0.1f);
    EXPECT_NEAR(truck->transform().position().x, 3.5f, 1e-4);  // left where it was
    EXPECT_EQ(pointers->ends, 0);

    // Setting the time poses the tracks there without firing what lies between.
    cutscene->play();
    // play() began again at 0. The jump to 1.8 s crosses the signal at 0.95 s without sending it
    // and puts the truck at 1.8 * 5 = 9.
    cutscene->setTime(1.8f);
    EXPECT_NEAR(truck->transform().position().x, 9, 1e-4);
    EXPECT_FALSE(pointers->removed);
}

TEST_F(CutsceneTest, LoopStartsOverAndHoldStaysOnTheLastFrame) {
    build(false);
    cutscene->wrapMode = CutsceneWrap::Loop;
    cutscene->play();
    // 25 frames make 2.5 s: one full pass and 0.5 s of the next. So x is 0.5 * 5 = 2.5, and
    // finished has been sent once, for the pass that ended.
    rt.runFrames(25, 0.1f);
    EXPECT_EQ(cutscene->state(), CutsceneState::Playing);
    EXPECT_NEAR(cutscene->time(), 0.5f, 1e-3);
    EXPECT_NEAR(truck->transform().position().x, 2.5f, 1e-2);
    EXPECT_EQ(pointers->ends, 1);

    cutscene->stop();
    cutscene->wrapMode = CutsceneWrap::Hold;
    cutscene->play();
    // One second longer than the timeline: the time stays at 2 and the state at Playing, yet
    // finished is sent once, which takes the count from 1 to 2. The stop() before it added none.
    rt.runFrames(30, 0.1f);
    EXPECT_EQ(cutscene->state(), CutsceneState::Playing);
    EXPECT_FLOAT_EQ(cutscene->time(), 2);
    EXPECT_EQ(pointers->ends, 2);
}

TEST_F(CutsceneTest, BindingsThatPointNowhereAreLoggedAndTheOtherTracksPlay) {
    build(false);
    // Three mistakes at once: the arrow has no binding, the driver's object lacks an Animator, and
    // "trailer" names a track that does not exist. The truck is bound rightly and still has to
    // drive.
    cutscene->bindings = {{"truck", truck}, {"driver", rt.createObject("NoAnimator")}, {"trailer", truck}};
    cutscene->play();
    rt.runFrames(20, 0.1f);
    EXPECT_TRUE(
        Log::contains("CutscenePlayer on \"TruckCutscene\": track 1 \"arrow\" (activation) is bound to no object"));
    EXPECT_TRUE(Log::contains("track 2 \"driver\" (animation): \"NoAnimator\" has no Animator"));
    EXPECT_TRUE(Log::contains("binding 2 names no track \"trailer\""));
    EXPECT_NEAR(truck->transform().position().x, 10, 1e-4);
    EXPECT_TRUE(pointers->removed);

    // A target destroyed before the next run is reported again, once.
    Log::clear();
    rt.destroy(truck);
    rt.frame(0.1f);
    cutscene->play();
    rt.runFrames(3, 0.1f);
    // Counted one by one, since Log::contains could not tell a single line from one in each of the
    // three frames.
    int lines = 0;
    for (auto& l : Log::lines())
        lines += l.text.find("track 0 \"truck\" (transform) is bound to no object") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(CutsceneTest, ScriptsBindTracksByIndexToObjectsOrComponents) {
    build(false);
    cutscene->timeline.tracks[0].name = "";  // an unnamed track is bound by its index
    GameObject* other = rt.createObject("OtherTruck");
    auto* anim = rt.createObject("Canvas")->addComponent<Animator>();
    // Without its name the track no longer matches the "truck" binding made in build(), so the old
    // truck is expected to stay at 0 at the end.
    cutscene->setBinding(0, other);
    cutscene->setBinding(2, anim);  // a component stands for its object
    EXPECT_EQ(cutscene->binding(0), other);
    EXPECT_EQ(cutscene->binding("driver"), &anim->gameObject());
    // The four tracks have the indices 0 to 3. One past the end is logged, and the other bindings
    // still play.
    cutscene->setBinding(7, other);
    EXPECT_TRUE(Log::contains("setBinding: no track 7 (the timeline has 4)"));
    cutscene->play();
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(other->transform().position().x, 5, 1e-4);
    EXPECT_NEAR(truck->transform().position().x, 0, 1e-6);
}

TEST_F(CutsceneTest, DeclaredInASceneFileWithBindingsAndASignal) {
    // The house shrinks in y from 1 to 0.2 within 1 s, the signal half way reaches the script, and
    // finished switches the house off through a call with an argument.
    const char* scene = R"({"name": "Demolition", "objects": [
      {"name": "House", "id": "house"},
      {"name": "Pointers", "id": "ui", "components": [{"type": "Pointers"}]},
      {"name": "Cutscene", "components": [{"type": "CutscenePlayer", "fields": {
        "playOnAwake": true,
        "timeline": {"name": "finalCutscene", "duration": 1, "tracks": [
          {"name": "house", "kind": "transform", "animatePosition": false, "animateScale": true,
           "keys": [{"time": 0, "scale": [1, 1, 1]}, {"time": 1, "scale": [1, 0.2, 1]}]},
          {"name": "cues", "kind": "signal", "markers": [{"time": 0.5, "event": [
            {"target": {"ref": "ui"}, "component": "Pointers", "method": "removePointers"}]}]}]},
        "bindings": [{"track": "house", "target": {"ref": "house"}}],
        "finished": [{"target": {"ref": "house"}, "component": "GameObject", "method": "SetActive", "argument": false}]}}]}]})";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto build = loader.readText(scene, "demolition.json", problems);
    // An ASSERT, because without a loaded scene the next line would have nothing to call.
    ASSERT_TRUE(build) << (problems.empty() ? "" : problems.front().toString());
    (*build)(*rt.createScene("Demolition"));
    GameObject* house = rt.find("House");
    ASSERT_TRUE(house);
    // Half way: y is 1 - 0.8 * 0.5 = 0.6. The marker sits at 0.5 s too, and this frame has to have
    // sent it.
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(house->transform().localScale().y, 0.6f, 1e-4);
    EXPECT_TRUE(rt.find("Pointers")->getComponent<Pointers>()->removed);
    // Six frames and not five, which goes to 1.1 s and so clears the end at 1 s whatever the
    // rounding.
    rt.runFrames(6, 0.1f);
    EXPECT_FALSE(house->activeSelf());
    EXPECT_EQ(Log::errorCount(), 0);
}

}  // namespace
}  // namespace gw
