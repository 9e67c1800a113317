// Hook order and the scheduling basics on small scenes built in code.
#include <gtest/gtest.h>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

std::vector<std::string> journal;

class Recorder : public Script {
public:
    std::string label = "r";
    int ticks = 0;
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label);
        d.field("ticks", &Recorder::ticks);
        d.method("tick", &Recorder::tick);
    }
    void tick() {
        ++ticks;
        journal.push_back(label + ".tick");
    }
    void awake() override { journal.push_back(label + ".awake"); }
    void onEnable() override { journal.push_back(label + ".onEnable"); }
    void start() override { journal.push_back(label + ".start"); }
    void update() override { journal.push_back(label + ".update"); }
    void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
    void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
    void onDisable() override { journal.push_back(label + ".onDisable"); }
    void onDestroy() override { journal.push_back(label + ".onDestroy"); }
};
GW_REGISTER(Recorder);

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::clear();
    }
    Runtime rt;
};

TEST_F(LifecycleTest, FrameOrderForAScriptAddedAtRunTime) {
    GameObject* go = rt.createObject("a");
    auto* r = go->addComponent<Recorder>();
    r->label = "a";
    rt.frame(0.02f);
    std::vector<std::string> expected{"r.awake", "r.onEnable", "a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, InvokeByNameAfterDelayOnGameTime) {
    auto* r = rt.createObject("a")->addComponent<Recorder>();
    rt.frame(0.02f);
    r->invoke("tick", 0.1f);
    EXPECT_TRUE(r->isInvoking("tick"));
    rt.runFrames(4, 0.02f);
    EXPECT_EQ(r->ticks, 0);
    rt.runFrames(2, 0.02f);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_FALSE(r->isInvoking("tick"));
}

Routine countdown(int* out) {
    co_await seconds(0.05f);
    *out = 1;
    co_await nextFrame();
    *out = 2;
}

TEST_F(LifecycleTest, RoutineWaitsAndStopsOnDisable) {
    auto* r = rt.createObject("a")->addComponent<Recorder>();
    int v = 0;
    r->startRoutine("countdown", countdown(&v));
    EXPECT_TRUE(r->isRoutineRunning("countdown"));
    rt.runFrames(2, 0.02f);
    EXPECT_EQ(v, 0);
    rt.runFrames(1, 0.02f);
    EXPECT_EQ(v, 1);
    r->setEnabled(false);
    rt.runFrames(3, 0.02f);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(r->isRoutineRunning("countdown"));
}

TEST_F(LifecycleTest, RefReadsNullAfterDeferredDestroy) {
    GameObject* go = rt.createObject("a");
    go->addComponent<Recorder>();
    Ref<GameObject> ref(go);
    rt.frame(0.02f);
    rt.destroy(go);
    EXPECT_TRUE(ref);  // deferred to the end of the frame
    rt.frame(0.02f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(journal.back(), "r.onDestroy");
}

TEST_F(LifecycleTest, InstantiateRemapsInternalReferences) {
    GameObject* root = rt.createObject("root");
    GameObject* child = rt.createObject("child", &root->transform());
    (void)child;
    auto* r = root->addComponent<Recorder>();
    r->label = "orig";
    GameObject* copy = rt.instantiate(root, Vec3{1, 2, 3}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "root(Clone)");
    EXPECT_EQ(copy->getComponent<Recorder>()->label, "orig");
    EXPECT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace gw
