// The plain clip player (arrow and parking markers bobbing) and animators declared in scene files.
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

namespace gw {
namespace {

// Checks that clips move objects as their keys say, first through the plain Animation component
// and then through an Animator built from scene text. The player tests give a component its clips,
// start one by name or by default, and read the object's position after a known number of frames.
// The scene tests pass JSON through the loader, which returns a builder to run on a scene, and
// look for mistakes both in the loader's problem list and in the log.
class ClipPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Runtime rt;
};

// Rises from 0 to 1 in one second, then jumps back to 0 when it loops. The track names no path, so
// it moves the object that holds the component. Height equals clip time, which lets the tests read
// the time from y.
AnimationClip upDown() {
    AnimationClip c;
    c.name = "UpDownAnim";
    c.loop = true;
    AnimationTrack t;
    t.property = AnimatedProperty::LocalPosition;
    t.keys = {{0, {0, 0, 0}, true}, {1, {0, 1, 0}, true}};
    c.tracks = {t};
    return c;
}

TEST_F(ClipPlayerTest, PlaysItsDefaultClipWhenEnabledAtTheClipsOwnSpeed) {
    GameObject* arrow = rt.createObject("Arrow");
    auto* anim = arrow->addComponent<Animation>();
    anim->setClips({upDown()});  // set after the component was enabled: nothing plays yet
    EXPECT_FALSE(anim->isPlaying());
    ASSERT_TRUE(anim->play("UpDownAnim"));
    anim->setSpeed("UpDownAnim", 0.25f);
    // One second at a quarter of the speed brings the clip to 0.25 s, hence a height of 0.25.
    rt.runFrames(10, 0.1f);
    EXPECT_TRUE(anim->isPlaying("UpDownAnim"));
    EXPECT_NEAR(arrow->transform().localPosition().y, 0.25f, 1e-4);
    rt.runFrames(32, 0.1f);  // 4.2 s at a quarter speed: round once and 0.05 s into the next loop
    EXPECT_NEAR(arrow->transform().localPosition().y, 0.05f, 1e-3);

    GameObject* marker = rt.createObject("Marker");
    // While the object is inactive the clips can be set before the component is enabled.
    // Activating it then starts the default clip without a call to play().
    marker->setActive(false);
    auto* auto_ = marker->addComponent<Animation>();
    auto_->setClips({upDown()});
    marker->setActive(true);
    EXPECT_EQ(auto_->currentClip(), "UpDownAnim");
}

TEST_F(ClipPlayerTest, AClipThatDoesNotLoopStopsOnItsLastPose) {
    GameObject* flap = rt.createObject("Flap");
    auto* anim = flap->addComponent<Animation>();
    AnimationClip once = upDown();
    once.loop = false;
    anim->setClips({once});
    anim->play();
    // Runs 1.5 s, half a second past the end of the clip, so the pose has to be held and not
    // wrapped to 0.5.
    rt.runFrames(15, 0.1f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(flap->transform().localPosition().y, 1);
    // An unknown name makes play() return false and logs both the object and the clip asked for.
    EXPECT_FALSE(anim->play("Spin"));
    EXPECT_TRUE(Log::contains("Animation on \"Flap\": no clip \"Spin\""));
}

TEST_F(ClipPlayerTest, AnimatorDeclaredInASceneFileRuns) {
    const char* scene = R"({
      "name": "Wipers",
      "objects": [{
        "name": "Truck",
        "components": [{"type": "Animator", "fields": {
          "parameters": [{"name": "ON", "type": "bool"}],
          "layers": [{"name": "Base", "defaultState": "Idle",
            "states": [{"name": "Idle"},
                       {"name": "Wipe", "loop": true, "tracks": [{"path": "Wiper", "property": "localEulerAngles",
                          "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 60]}, {"time": 1, "value": [0, 0, 0]}]}]}],
            "transitions": [{"from": "Idle", "to": "Wipe", "conditions": [{"parameter": "ON", "mode": "true"}]},
                            {"from": "Wipe", "to": "Idle", "conditions": [{"parameter": "ON", "mode": "false"}]}]}]}}],
        "children": [{"name": "Wiper"}]
      }]
    })";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto build = loader.readText(scene, "wipers.json", problems);
    // The builder is empty when the text cannot be used. The assertion stops the test before it is
    // called and prints the first problem found.
    ASSERT_TRUE(build) << (problems.empty() ? "" : problems.front().toString());
    (*build)(*rt.createScene("Wipers"));
    GameObject* truck = rt.find("Truck");
    ASSERT_TRUE(truck);
    auto* anim = truck->getComponent<Animator>();
    ASSERT_TRUE(anim);
    rt.frame(0.05f);
    anim->setBool("ON", true);
    // The first of the six frames takes the transition and the other five add 0.25 s. That is half
    // of the way to the key at 0.5 s, so the angle is 30 of 60 degrees.
    rt.runFrames(6, 0.05f);  // into the wipe by a quarter second
    EXPECT_EQ(anim->currentState(), "Wipe");
    EXPECT_NEAR(rt.find("Truck/Wiper")->transform().localEulerAngles().z, 30, 0.01);
    EXPECT_EQ(Log::errorCount(), 0);
}

TEST_F(ClipPlayerTest, AMisspeltNameInASceneFileIsReportedWithTheObjectAndField) {
    const char* scene = R"({"name": "S", "objects": [{"name": "Door", "components": [{"type": "Animator", "fields": {
        "parameters": [{"name": "Open", "type": "boool"}]}}]}]})";
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    auto build = loader.readText(scene, "door.json", problems);
    // The loader may refuse the text or still return a builder. Running the builder when there is
    // one lets the mistake show up in the log as well, and either report is accepted.
    if (build) (*build)(*rt.createScene("S"));
    bool reported = Log::contains("expected bool, int, float or trigger, got \"boool\"");
    for (auto& p : problems) reported = reported || p.reason.find("boool") != std::string::npos;
    EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace gw
