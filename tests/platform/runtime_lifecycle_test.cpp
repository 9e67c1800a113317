// Hook order and meaning on small scenes built in code: awake, onEnable, start, the per-frame
// hooks, onDisable and onDestroy, creation batches, and one frame recorded end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Drives small scenes through a real Runtime and checks the sequence of hook calls as lines of
// text. Recorder scripts and RecordingSystem append their calls to one global journal, which a
// test compares whole or searches for an entry. Actions hung on a Recorder let a hook toggle,
// create or destroy objects in the middle of a frame. Since the journal outlives any single
// Runtime, the fixture clears it before each test and the hook table clears it again for each row.
// The remaining tests count steps, ticks or frames directly, including those of systems and
// services that join or leave between frames.
std::vector<std::string> journal;
std::string nextLabel = "r";  // awake runs inside addComponent, so the label is handed over first

// A script that writes "label.hook" for its lifecycle and frame hooks, then runs whatever action
// the test attached to that hook. lateUpdate and fixedUpdate write their entry and take no action.
class Recorder : public Script {
public:
    // Taking the label also puts "r" back, so a name handed over for one recorder cannot leak into
    // the next one, which may be added without addRecorder.
    std::string label = std::exchange(nextLabel, "r");
    int ticks = 0;
    // What a test wants a hook to do besides writing to the journal.
    std::function<void()> whenAwake, whenEnabled, whenStarted, whenUpdated, whenDisabled, whenDestroyed;

    // Registering tick as a method is what lets invoke("tick", ...) find it by its name.
    static void describe(Describe<Recorder>& d) {
        d.field("label", &Recorder::label);
        d.field("ticks", &Recorder::ticks);
        d.method("tick", &Recorder::tick);
    }
    void tick() {
        ++ticks;
        journal.push_back(label + ".tick");
    }
    void awake() override { note("awake", whenAwake); }
    void onEnable() override { note("onEnable", whenEnabled); }
    void start() override { note("start", whenStarted); }
    void update() override { note("update", whenUpdated); }
    void lateUpdate() override { journal.push_back(label + ".lateUpdate"); }
    void fixedUpdate() override { journal.push_back(label + ".fixedUpdate"); }
    void onDisable() override { note("onDisable", whenDisabled); }
    void onDestroy() override { note("onDestroy", whenDestroyed); }

private:
    // The entry is written before the action runs, so hooks set off by the action appear after the
    // hook that caused them. An onEnable that switches its object off reads "first.onEnable",
    // "first.onDisable".
    void note(const char* hook, const std::function<void()>& then) {
        journal.push_back(label + "." + hook);
        // Calling an empty std::function throws, and most recorders leave most of their actions
        // unset.
        if (!then) return;
        auto action = then;  // a copy: the action may replace itself
        // Touch no member after this call: the action may have destroyed this very script, as the
        // test with destroyImmediate in start does. The local copy is still alive at that point.
        action();
    }
};
GW_REGISTER(Recorder);

// Adds a recorder whose very first entry already carries the right label. Setting label on the
// returned pointer would be too late for an active object outside a batch, because awake and
// onEnable have run by then.
Recorder* addRecorder(GameObject* go, std::string label) {
    nextLabel = std::move(label);
    return go->addComponent<Recorder>();
}

using Journal = std::vector<std::string>;

class LifecycleTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so a fresh rt, but the journal and the log are global and
    // must be emptied by hand. nextLabel needs no reset, since each Recorder restores it when
    // built.
    void SetUp() override {
        journal.clear();
        Log::clear();
    }
    Runtime rt;
};

// The change of label in the expected list shows when each hook ran: awake and onEnable inside
// addComponent, while the label was still "r", and start only in the frame, after it became "a". A
// frame of 0.02 s is one full fixed step, hence the single fixedUpdate.
TEST_F(LifecycleTest, FrameOrderForAScriptAddedAtRunTime) {
    GameObject* go = rt.createObject("a");
    auto* r = go->addComponent<Recorder>();
    r->label = "a";
    rt.frame(0.02f);
    Journal expected{"r.awake", "r.onEnable", "a.start", "a.fixedUpdate", "a.update", "a.lateUpdate"};
    EXPECT_EQ(journal, expected);
}

// Frames this short take no physics step for the first few frames, so the journals stay short.
constexpr float quick = 0.004f;

// One row of the hook table: run plays a scenario on the Runtime it is given, and the journal it
// leaves must equal expected entry for entry.
struct HookCase {
    const char* name;
    std::function<void(Runtime&)> run;
    Journal expected;
};

TEST_F(LifecycleTest, HooksFollowEnablingActivationAndDestruction) {
    const float dt = quick;
    std::vector<HookCase> cases = {
        {"a disabled script in a creation batch is awoken but not enabled or started",
         [&](Runtime& r) {
             // The batch holds awake back until endCreation, which gives setEnabled(false) a
             // chance to act first. Without it onEnable would already have run inside addRecorder.
             r.beginCreation();
             addRecorder(r.createObject("o"), "s")->setEnabled(false);
             r.endCreation();
             r.frame(dt);
         },
         {"s.awake"}},
        {"enabling it later delivers onEnable, then start before its first update",
         [&](Runtime& r) {
             r.beginCreation();
             Recorder* s = addRecorder(r.createObject("o"), "s");
             s->setEnabled(false);
             r.endCreation();
             r.frame(dt);
             s->setEnabled(true);
             r.frame(dt);
         },
         {"s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate"}},
        {"an object created inactive is awoken when first activated",
         [&](Runtime& r) {
             GameObject* o = r.createObject("o");
             o->setActive(false);
             addRecorder(o, "s");
             r.frame(dt);
             // The marker splits the journal in two. Nothing stands before it in the expected
             // list, which shows that neither addRecorder nor a whole frame woke the script on the
             // inactive object.
             journal.push_back("--");
             o->setActive(true);
             r.frame(dt);
         },
         {"--", "s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate"}},
        {"onEnable every time, start and awake only once",
         [&](Runtime& r) {
             Recorder* s = addRecorder(r.createObject("o"), "s");
             r.frame(dt);
             // Both ways of going off and on again, by the script's own switch and by its
             // object's, give the same onDisable and onEnable pair at once, without waiting for a
             // frame.
             s->setEnabled(false);
             s->setEnabled(true);
             s->gameObject().setActive(false);
             s->gameObject().setActive(true);
         },
         {"s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate", "s.onDisable", "s.onEnable", "s.onDisable",
          "s.onEnable"}},
        {"a disabled script sees no frame hooks",
         [&](Runtime& r) {
             Recorder* s = addRecorder(r.createObject("o"), "s");
             r.frame(dt);
             s->setEnabled(false);
             r.runFrames(3, dt);
         },
         {"s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate", "s.onDisable"}},
        {"destruction: onDisable, then onDestroy",
         [&](Runtime& r) {
             Recorder* s = addRecorder(r.createObject("o"), "s");
             // The object is marked before its first frame, so start, update and lateUpdate still
             // come ahead of the two closing hooks.
             r.destroy(&s->gameObject());
             r.frame(dt);
         },
         // destruction waits for the end of the frame, so that frame still runs in full
         {"s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate", "s.onDisable", "s.onDestroy"}},
        {"a disabled script is destroyed without onDisable",
         [&](Runtime& r) {
             Recorder* s = addRecorder(r.createObject("o"), "s");
             s->setEnabled(false);
             // The onDisable before the marker comes from setEnabled(false). After it just
             // onDestroy is expected, so a disabled script does not hear onDisable a second time.
             journal.push_back("--");
             r.destroy(&s->gameObject());
             r.frame(dt);
         },
         {"s.awake", "s.onEnable", "s.onDisable", "--", "s.onDestroy"}},
        {"a script that was never awoken is not told of its destruction",
         [&](Runtime& r) {
             GameObject* o = r.createObject("o");
             // Inactive before the script is added, so awake never runs, and with no awake there
             // is no onDestroy to pair with it.
             o->setActive(false);
             addRecorder(o, "s");
             r.destroy(o);
             r.frame(dt);
         },
         {}},
        {"deactivating a parent disables its child's scripts; reactivating restores them",
         [&](Runtime& r) {
             GameObject* parent = r.createObject("parent");
             addRecorder(r.createObject("child", &parent->transform()), "c");
             r.frame(dt);
             // Drops the entries from setup and the first frame, leaving what the parent's switch
             // causes. The frame run while the parent is off adds nothing, and start does not come
             // again after the return.
             journal.clear();
             parent->setActive(false);
             r.frame(dt);
             parent->setActive(true);
             r.frame(dt);
         },
         {"c.onDisable", "c.onEnable", "c.update", "c.lateUpdate"}},
        {"a child switched off itself stays off when its parent comes back",
         [&](Runtime& r) {
             GameObject* parent = r.createObject("parent");
             GameObject* child = r.createObject("child", &parent->transform());
             addRecorder(child, "c");
             // The child's own switch gives the one onDisable. Toggling the parent afterwards adds
             // no entry, and the script has no start because no frame ran while it was on.
             child->setActive(false);
             parent->setActive(false);
             parent->setActive(true);
             r.frame(dt);
         },
         {"c.awake", "c.onEnable", "c.onDisable"}},
    };
    // Each row has its own Runtime, so no object from an earlier row can add entries. The
    // comparison comes before local is torn down; whatever the teardown might write is cleared at
    // the top of the next pass.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        Runtime local;
        c.run(local);
        EXPECT_EQ(journal, c.expected);
    }
}

// The number of steps depends on the game time that has passed, not on the number of frames. At
// 0.01 s a step comes every second frame, so 60 frames give 30; at 0.05 s a frame holds two or
// three steps, and 60 frames make 3 s and 150 steps. Three frames of 0.5 s count as a third of a
// second each, 1 s in all, giving 50.
TEST_F(LifecycleTest, FixedUpdateRunsEveryTwoHundredthsOfGameTime) {
    struct Case {
        float frameSeconds;
        int frames;
        int steps;
    };
    // 1/60 s frames: 50 steps in 60 frames. A frame longer than a third of a second is cut short,
    // so a stall is not replayed in full.
    std::vector<Case> cases = {{1.0f / 60.0f, 60, 50}, {1.0f / 30.0f, 60, 100}, {0.05f, 60, 150},
                               {0.01f, 60, 30},        {0.02f, 10, 10},         {0.5f, 3, 50}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.frameSeconds);
        // Not registered, yet its fixedUpdate is still called, since types missing from the table
        // get every per-frame hook.
        struct Counter : Script {
            int steps = 0;
            float stepTime = 0;
            void fixedUpdate() override {
                ++steps;
                // Inside fixedUpdate the delta is the length of the step, whatever the length of
                // the frame around it, so the same value is expected in all rows.
                stepTime = Time::deltaTime();
            }
        };
        Runtime local;
        auto* counter = local.createObject("o")->addComponent<Counter>();
        local.runFrames(c.frames, c.frameSeconds);
        EXPECT_EQ(counter->steps, c.steps);
        EXPECT_FLOAT_EQ(counter->stepTime, Time::fixedDeltaTime);
    }
}

TEST_F(LifecycleTest, CreationBatchWakesEveryObjectAfterAllExist) {
    // As a scene load does: every object and component first, then awake and onEnable in order.
    Recorder* b = nullptr;
    bool sawTheOther = false;
    rt.beginCreation();
    Recorder* a = addRecorder(rt.createObject("a"), "a");
    // This works only because the batch has not ended: a has not been awoken yet, so the action
    // can still be attached, and b is captured by reference and filled in before the action runs.
    a->whenAwake = [&] { sawTheOther = b && rt.find("b") && b->label == "b"; };
    EXPECT_TRUE(journal.empty());
    b = addRecorder(rt.createObject("b"), "b");
    EXPECT_TRUE(journal.empty());
    rt.endCreation();
    EXPECT_TRUE(sawTheOther);
    // Objects are woken one after another, with onEnable straight after awake; the batch does not
    // run every awake first and the onEnable calls after them.
    EXPECT_EQ(journal, (Journal{"a.awake", "a.onEnable", "b.awake", "b.onEnable"}));
    // Too short for a physics step, so this also shows that start does not depend on one taking
    // place.
    rt.frame(quick);
    EXPECT_TRUE(a->hasStarted() && b->hasStarted());
}

// A routine that waits, writes its entry and waits again, without end, so it stops only when its
// owner or the runtime drops it. The entry is taken by value because the coroutine lives on after
// the caller's string is gone; a reference would dangle at the first resumption.
Routine journalEach(std::string entry, WaitAwaiter (*wait)()) {
    for (;;) {
        // A new awaiter is made on each pass, and the wait comes first, so nothing is written at
        // the moment the routine is started.
        co_await wait();
        journal.push_back(entry);
    }
}

// Marks the points where the frame hands control to its systems, so that script hooks can be
// placed before or after them in the same journal.
class RecordingSystem : public FrameSystem {
public:
    void beginFrame() override { journal.push_back("system.beginFrame"); }
    void physicsStep(float) override { journal.push_back("system.physicsStep"); }
    void afterUpdate() override { journal.push_back("system.afterUpdate"); }
    void afterLateUpdate() override { journal.push_back("system.afterLateUpdate"); }
    void endFrame() override { journal.push_back("system.endFrame"); }
};

// The frame order written at the top of runtime.h, step by step, in the second frame of a scene.
TEST_F(LifecycleTest, OneFrameInTheDocumentedOrder) {
    RecordingSystem system;
    rt.addSystem(&system);
    // The builder receives a Scene and no Runtime, so it reaches the one that is loading through
    // Runtime::current().
    rt.scenes().registerScene(1, "extra", [](Scene&) { addRecorder(Runtime::current()->createObject("c"), "c"); });

    Recorder* a = addRecorder(rt.createObject("a"), "a");
    Recorder* b = addRecorder(rt.createObject("b"), "b");
    // Set up from start, in the first frame, so that the call and all three routines are already
    // waiting when the recorded second frame begins.
    a->whenStarted = [a] {
        a->invoke("tick", 0);  // due next frame
        a->startRoutine("fixed", journalEach("a.routine.fixedStep", fixedStep));
        a->startRoutine("next", journalEach("a.routine.nextFrame", nextFrame));
        a->startRoutine("end", journalEach("a.routine.endOfFrame", endOfFrame));
    };
    rt.frame(0.02f);

    // The first frame only brings a, b and the routines into their steady state; its entries are
    // not part of the check.
    journal.clear();
    // loadScene accepts the request here but builds nothing yet. The scene is made when the next
    // frame opens, which is why c.awake stands even before system.beginFrame.
    ASSERT_TRUE(rt.scenes().loadScene("extra", LoadMode::Additive));
    // destroy is deferred, so b still gets its update and lateUpdate in this frame and leaves near
    // the end of it.
    a->whenUpdated = [&] { rt.destroy(&b->gameObject()); };
    rt.frame(0.02f);

    // clang-format off
    Journal expected{
        "c.awake", "c.onEnable",                            // 1. the pending scene load
        "system.beginFrame",                                // 2. input snapshot
        "c.start",                                          // 3. physics step: new scripts start,
        "a.fixedUpdate", "b.fixedUpdate", "c.fixedUpdate",  //    fixedUpdate of all,
        "system.physicsStep",                               //    the step itself,
        "a.routine.fixedStep",                              //    routines waiting on a step
        "a.update", "b.update", "c.update",                 // 4. (a destroys b: deferred)
        "system.afterUpdate",                               // 5.
        "a.tick",                                           // 6. scheduled calls,
        "a.routine.nextFrame",                              //    then routine resumptions
        "a.lateUpdate", "b.lateUpdate", "c.lateUpdate",     // 7.
        "system.afterLateUpdate",
        "a.routine.endOfFrame",                             // 8.
        "b.onDisable", "b.onDestroy",                       // 9. deferred destruction
        "system.endFrame",                                  // 10. rendering
    };
    // clang-format on
    EXPECT_EQ(journal, expected);
    // The system lives on this function's stack, while rt belongs to the fixture and outlives it.
    // Left registered, it would be a dangling pointer in the runtime.
    rt.removeSystem(&system);
}

TEST_F(LifecycleTest, InvokeByNameAfterDelayOnGameTime) {
    auto* r = rt.createObject("a")->addComponent<Recorder>();
    rt.frame(0.02f);
    // Four frames make 0.08 s, short of the delay, so ticks stays 0. Two more reach 0.12 s, past
    // it with a margin, so the result does not hang on how five float steps of 0.02 add up. A tick
    // count of 1 and isInvoking turning false show that the call is made once and then forgotten.
    r->invoke("tick", 0.1f);
    EXPECT_TRUE(r->isInvoking("tick"));
    rt.runFrames(4, 0.02f);
    EXPECT_EQ(r->ticks, 0);
    rt.runFrames(2, 0.02f);
    EXPECT_EQ(r->ticks, 1);
    EXPECT_FALSE(r->isInvoking("tick"));
}

// Writes its progress through out, which must stay valid for as long as the routine can be
// resumed.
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
    // Two frames are 0.04 s, less than the 0.05 s wait; the third reaches 0.06 s and the routine
    // writes 1.
    rt.runFrames(2, 0.02f);
    EXPECT_EQ(v, 0);
    rt.runFrames(1, 0.02f);
    EXPECT_EQ(v, 1);
    // Disabling stops the routine for good while it waits for the next frame. The three frames
    // that follow would otherwise have let it write 2.
    r->setEnabled(false);
    rt.runFrames(3, 0.02f);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(r->isRoutineRunning("countdown"));
}

// ---------------------------------------------------------------- hooks that change the scene

TEST_F(LifecycleTest, AwakeThatSwitchesItsObjectOffKeepsTheChildrenOff) {
    // Activating a parent whose script switches the parent straight back off.
    GameObject* parent = rt.createObject("parent");
    parent->setActive(false);
    GameObject* child = rt.createObject("child", &parent->transform());
    Recorder* p = addRecorder(parent, "p");
    addRecorder(child, "c");
    // Can be attached after addRecorder because the parent is inactive and its awake is still to
    // come.
    p->whenAwake = [parent] { parent->setActive(false); };

    // The walk that activates the tree must look at the state again after each hook. Here p.awake
    // switches the parent off, so p gets no onEnable and c is not woken at all.
    parent->setActive(true);
    EXPECT_FALSE(parent->activeInHierarchy());
    EXPECT_FALSE(child->activeInHierarchy());
    rt.frame(quick);
    EXPECT_EQ(journal, (Journal{"p.awake"}));

    p->whenAwake = nullptr;
    // p was awoken before and goes straight to onEnable, while c, passed over the first time, now
    // gets both hooks.
    parent->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(journal, (Journal{"p.awake", "p.onEnable", "c.awake", "c.onEnable"}));
}

// The same switch as in the test before, made while endCreation works through its list. It also
// holds back q, a second script on the same object.
TEST_F(LifecycleTest, AwakeThatSwitchesItsObjectOffInsideABatch) {
    rt.beginCreation();
    GameObject* parent = rt.createObject("parent");
    GameObject* child = rt.createObject("child", &parent->transform());
    Recorder* p = addRecorder(parent, "p");
    addRecorder(parent, "q");
    addRecorder(child, "c");
    p->whenAwake = [parent] { parent->setActive(false); };
    rt.endCreation();
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(journal, (Journal{"p.awake"}));  // q and c wait for the parent to come back
}

TEST_F(LifecycleTest, OnEnableThatSwitchesItsObjectOffLeavesTheRestAsleep) {
    GameObject* o = rt.createObject("o");
    o->setActive(false);
    Recorder* first = addRecorder(o, "first");
    addRecorder(o, "second");
    // The switch falls between the two scripts of one object: first is already enabled and so
    // hears onDisable at once, while second has not been reached and stays unawoken.
    first->whenEnabled = [o] { o->setActive(false); };
    o->setActive(true);
    EXPECT_EQ(journal, (Journal{"first.awake", "first.onEnable", "first.onDisable"}));
    first->whenEnabled = nullptr;
    // On the second activation first gets onEnable alone, and second has its first awake and
    // onEnable.
    o->setActive(true);
    EXPECT_EQ(journal, (Journal{"first.awake", "first.onEnable", "first.onDisable", "first.onEnable", "second.awake",
                                "second.onEnable"}));
}

TEST_F(LifecycleTest, ObjectsMadeDuringUpdateStartOnTheNextFrame) {
    Recorder* maker = addRecorder(rt.createObject("maker"), "maker");
    rt.frame(quick);
    Recorder* made = nullptr;
    // Runs in both of the frames below, so the check on made keeps it from building a second
    // object. The batch is needed to attach whenAwake before the new script wakes.
    maker->whenUpdated = [&] {
        if (made) return;
        rt.beginCreation();
        made = addRecorder(rt.createObject("made"), "made");
        made->whenAwake = [&] { addRecorder(&made->gameObject(), "extra"); };  // a component added in awake
        rt.endCreation();
    };
    journal.clear();
    rt.frame(quick);
    rt.frame(quick);
    // extra is added while made is still inside awake, and gets its own awake and onEnable there,
    // ahead of made.onEnable. The starts come in that same order, extra before made, whereas
    // update and lateUpdate go by the order in which the scripts were added, made before extra.
    Journal expected{"maker.update",     "made.awake",      "extra.awake",     "extra.onEnable", "made.onEnable",
                     "maker.lateUpdate",  // the new scripts have not started: no lateUpdate yet
                     "extra.start",      "made.start",      "maker.update",    "made.update",    "extra.update",
                     "maker.lateUpdate", "made.lateUpdate", "extra.lateUpdate"};
    EXPECT_EQ(journal, expected);
}

TEST_F(LifecycleTest, StartThatDestroysItsOwnObjectAtOnceDoesNotSkipTheNext) {
    Recorder* first = addRecorder(rt.createObject("first"), "first");
    Recorder* second = addRecorder(rt.createObject("second"), "second");
    // The script disappears while the frame is going through the scripts that have yet to start.
    // second is next in line and must still get its start and exactly one update.
    first->whenStarted = [&] { rt.destroyImmediate(&first->gameObject()); };
    rt.frame(quick);
    EXPECT_TRUE(second->hasStarted());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "second.update"), 1);
    EXPECT_EQ(rt.find("first"), nullptr);
}

TEST_F(LifecycleTest, UpdateThatDestroysALaterScriptAtOnce) {
    Recorder* first = addRecorder(rt.createObject("first"), "first");
    Recorder* second = addRecorder(rt.createObject("second"), "second");
    addRecorder(rt.createObject("third"), "third");
    rt.frame(quick);
    // The action clears itself before it acts, which is possible because note runs a copy. The
    // captured references stay usable after the original is gone.
    first->whenUpdated = [&] {
        first->whenUpdated = nullptr;
        rt.destroyImmediate(&second->gameObject());
    };
    journal.clear();
    rt.frame(quick);
    // The hooks of second come in the middle of the update pass, right where the destroying call
    // was made. third keeps its turn although an entry ahead of it was taken out.
    EXPECT_EQ(journal, (Journal{"first.update", "second.onDisable", "second.onDestroy", "third.update",
                                "first.lateUpdate", "third.lateUpdate"}));
}

TEST_F(LifecycleTest, OnDestroyThatDestroysAgainIsHarmless) {
    Recorder* s = addRecorder(rt.createObject("o"), "s");
    GameObject* o = &s->gameObject();
    // Asks for destruction again from inside onDisable and onDestroy, deferred and immediate, for
    // the object and for the script. The journal must still hold each of the two hooks once.
    s->whenDisabled = [&] { rt.destroy(o); };
    s->whenDestroyed = [&] {
        rt.destroy(o);
        rt.destroyImmediate(o);
        rt.destroy(s);
    };
    rt.destroy(o);
    rt.frame(quick);
    EXPECT_EQ(journal,
              (Journal{"s.awake", "s.onEnable", "s.start", "s.update", "s.lateUpdate", "s.onDisable", "s.onDestroy"}));
    EXPECT_TRUE(rt.objects().empty());
}

// The frame passes over the per-frame hooks a type leaves empty; an override anywhere up the
// class chain counts, and a type the table does not know gets every hook.
class LateUpdatingBase : public Script {
public:
    void lateUpdate() override { journal.push_back(gameObject().name() + ".lateUpdate"); }
};
class InheritsLateUpdate : public LateUpdatingBase {
public:
    // No base is named here and LateUpdatingBase is not registered, so hasLateUpdate can only come
    // from the C++ class itself, not from the entry of a parent type.
    static void describe(Describe<InheritsLateUpdate>&) {}
    void update() override { journal.push_back(gameObject().name() + ".update"); }
};
GW_REGISTER(InheritsLateUpdate);
class UpdatesOnly : public Script {
public:
    static void describe(Describe<UpdatesOnly>&) {}
    void update() override { journal.push_back(gameObject().name() + ".update"); }
};
GW_REGISTER(UpdatesOnly);

TEST_F(LifecycleTest, HooksAreCalledWhereverTheyAreOverridden) {
    const TypeInfo* updatesOnly = TypeRegistry::of<UpdatesOnly>();
    const TypeInfo* inherits = TypeRegistry::of<InheritsLateUpdate>();
    EXPECT_TRUE(updatesOnly->hasUpdate);
    EXPECT_FALSE(updatesOnly->hasLateUpdate);
    EXPECT_FALSE(updatesOnly->hasFixedUpdate);
    EXPECT_TRUE(inherits->hasUpdate);
    EXPECT_TRUE(inherits->hasLateUpdate);
    EXPECT_FALSE(inherits->hasFixedUpdate);

    // Left out of the registry on purpose of the check below: its three hooks must all run
    // although no flags exist for it.
    struct Unlisted : Script {
        void update() override { journal.push_back("unlisted.update"); }
        void lateUpdate() override { journal.push_back("unlisted.lateUpdate"); }
        void fixedUpdate() override { journal.push_back("unlisted.fixedUpdate"); }
    };
    rt.createObject("a")->addComponent<UpdatesOnly>();
    rt.createObject("b")->addComponent<InheritsLateUpdate>();
    rt.createObject("c")->addComponent<Unlisted>();
    // Long enough for one fixed step, so a fixedUpdate entry can appear; only the unlisted type
    // overrides that hook.
    rt.frame(0.02f);
    EXPECT_EQ(journal, (Journal{"unlisted.fixedUpdate", "a.update", "b.update", "unlisted.update", "b.lateUpdate",
                                "unlisted.lateUpdate"}));
}

// The hook is sent during setApplicationPaused itself, with no frame in between, and goes to
// enabled scripts when the state really changes: true, true, false gives two calls.
TEST_F(LifecycleTest, ApplicationPauseReachesActiveScripts) {
    struct Pausable : Script {
        std::vector<bool> seen;
        void onApplicationPause(bool paused) override { seen.push_back(paused); }
    };
    auto* on = rt.createObject("on")->addComponent<Pausable>();
    auto* off = rt.createObject("off")->addComponent<Pausable>();
    off->setEnabled(false);
    rt.setApplicationPaused(true);
    rt.setApplicationPaused(true);  // no change, no call
    rt.setApplicationPaused(false);
    EXPECT_EQ(on->seen, (std::vector<bool>{true, false}));
    EXPECT_TRUE(off->seen.empty());
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

// A system that installs another from inside the frame: the newcomer must start with the next
// frame, and the running one must not be visited twice.
struct CountingSystem : FrameSystem {
    // Systems run by this value, lower first. The newcomer's -100 places it ahead of the running
    // system at 0, so adding it shifts the position of the one being visited.
    int orderValue;
    int* updates;
    Runtime* rt = nullptr;
    // Not owned. When set, rt must be set too, since the first afterUpdate uses both. The spawned
    // system has it null and so spawns nothing further.
    std::unique_ptr<CountingSystem>* spawn = nullptr;
    CountingSystem(int o, int* u) : orderValue(o), updates(u) {}
    int order() const override { return orderValue; }
    void afterUpdate() override {
        ++*updates;
        // The slot is filled on the first call and checked on later ones, so a single newcomer is
        // made. Its counter is the int right after this one's, so updates must point into an array
        // with room for it.
        if (spawn && !*spawn) {
            *spawn = std::make_unique<CountingSystem>(-100, updates + 1);
            rt->addSystem(spawn->get());
        }
    }
};

TEST(FrameSystems, OneAddedMidFrameJoinsAtTheNextFrame) {
    Runtime rt;
    int counts[2] = {0, 0};
    std::unique_ptr<CountingSystem> added;
    CountingSystem first(0, &counts[0]);
    first.rt = &rt;
    first.spawn = &added;
    rt.addSystem(&first);
    // The newcomer is added during this frame's afterUpdate and its count stays 0 until the next
    // one. A count of 2 for the first system here would mean it was visited twice.
    rt.frame(0.02f);
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[1], 0);
    rt.frame(0.02f);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 1);
    // Both systems are declared after rt and destroyed before it, so they have to be taken out
    // while the pointers are still good.
    rt.removeSystem(added.get());
    rt.removeSystem(&first);
}

}  // namespace
}  // namespace gw

namespace gw {
namespace {

// Counts the frames it took part in. The pointer is written in endFrame alone, so the service may
// outlive the counter as long as no further frame runs.
struct TickingService : FrameSystem {
    int* ticks;
    explicit TickingService(int* t) : ticks(t) {}
    void endFrame() override { ++*ticks; }
};

// addService takes ownership and also puts the service into the frame. A second service of the
// same type takes the first one's place, so each counter ends at 1: one frame before the exchange
// and one after.
TEST(FrameSystems, AServiceReplacedByANewOneLeavesTheFrame) {
    Runtime rt;
    int oldTicks = 0, newTicks = 0;
    rt.addService(std::make_unique<TickingService>(&oldTicks));
    rt.frame(0.02f);
    rt.addService(std::make_unique<TickingService>(&newTicks));  // the first one is freed here
    rt.frame(0.02f);
    EXPECT_EQ(oldTicks, 1);
    EXPECT_EQ(newTicks, 1);
}

}  // namespace
}  // namespace gw
