// The frame's per-hook lists: which scripts a walk calls, in which order, when scripts are enabled,
// disabled or destroyed by each other in the middle of it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// These tests record which update and lateUpdate calls a frame makes while scripts switch each
// other on and off or destroy each other. DispatchProbe appends its object's name in update and
// the name with ".late" in lateUpdate, so one vector shows both walks, one after the other. A test
// sets up with frames whose calls it throws away, clears the vector, runs a frame and compares the
// whole result, which catches a missing call, a second call and a wrong order alike. The vector is
// global and no fixture clears it, so each test must do so before the part it records.
std::vector<std::string> calls;

// start leaves no entry in calls; a test sees it through hasStarted() or through what whenStarted
// does.
class DispatchProbe : public Script {
public:
    std::function<void()> whenUpdated, whenStarted;
    static void describe(Describe<DispatchProbe>&) {}
    void start() override {
        // This runs in place, without a copy, so an action hung here must not assign to
        // whenStarted.
        if (whenStarted) whenStarted();
    }
    void update() override {
        // Recorded before the action, so a probe that switches itself off in its own update still
        // shows up in that walk.
        calls.push_back(gameObject().name());
        if (!whenUpdated) return;
        auto action = whenUpdated;  // a copy: the action may replace itself
        action();
    }
    void lateUpdate() override { calls.push_back(gameObject().name() + ".late"); }
};
GW_REGISTER(DispatchProbe);

using Calls = std::vector<std::string>;

// arrange may run frames of its own, for rows where a script must already be off when the recorded
// frame begins. Their calls are cleared before recording.
struct DispatchCase {
    const char* name;
    // Runs with three started probes a, b, c (made in that order); returns after arranging the
    // frame to record.
    std::function<void(Runtime&, DispatchProbe* a, DispatchProbe* b, DispatchProbe* c)> arrange;
    Calls frame, next;  // what the recorded frame and the one after it call
};

// The rows follow one rule: a walk moves through the scripts in creation order and calls those
// enabled when their turn comes. So a can still bring c into the running update walk, while c
// enabling a comes too late for it. lateUpdate is a walk of its own and picks a up again.
TEST(Dispatch, WalksCallTheScriptsEnabledAtTheirTurnInCreationOrder) {
    constexpr float dt = 0.004f;  // no physics step in these frames
    const std::vector<DispatchCase> cases = {
        {"re-enabled in a later frame, it keeps its place",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe*, DispatchProbe*) {
             a->setEnabled(false);
             // A whole frame passes with a switched off, unlike in the next row, where no walk
             // falls between off and on.
             rt.frame(dt);
             a->setEnabled(true);
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"off and on again between frames, it keeps its place",
         [](Runtime&, DispatchProbe*, DispatchProbe* b, DispatchProbe*) {
             b->setEnabled(false);
             b->setEnabled(true);
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"enabled by an earlier script's update, it is called in the same walk",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe*, DispatchProbe* c) {
             c->setEnabled(false);
             rt.frame(dt);
             // This action stays in place and runs in the second frame too, where c is already
             // enabled and nothing changes.
             a->whenUpdated = [c] { c->setEnabled(true); };
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"enabled by a later script's update, its turn has passed: from the lateUpdate walk on",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe*, DispatchProbe* c) {
             a->setEnabled(false);
             rt.frame(dt);
             c->whenUpdated = [a, c] {
                 a->setEnabled(true);
                 c->whenUpdated = nullptr;
             };
         },
         {"b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"disabled in its own update, it hears nothing more",
         [](Runtime&, DispatchProbe*, DispatchProbe* b, DispatchProbe*) {
             b->whenUpdated = [b] { b->setEnabled(false); };
         },
         {"a", "b", "c", "a.late", "c.late"},
         {"a", "c", "a.late", "c.late"}},
        {"off and on again in its own update, it is called once",
         [](Runtime&, DispatchProbe*, DispatchProbe* b, DispatchProbe*) {
             // b's turn is used up once it has been called; coming back on during the walk must
             // not earn it a second one.
             b->whenUpdated = [b] {
                 b->setEnabled(false);
                 b->setEnabled(true);
             };
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"switched off by one script and on by the next before its turn, it is called",
         [](Runtime&, DispatchProbe* a, DispatchProbe* b, DispatchProbe* c) {
             // This goes through the object's active flag, not the script's enabled flag. Both
             // actions come before c's turn, so only the state b leaves counts.
             a->whenUpdated = [c] { c->gameObject().setActive(false); };
             b->whenUpdated = [c] { c->gameObject().setActive(true); };
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "a.late", "b.late", "c.late"}},
        {"disabled by a later script after its turn, it misses only what is still to come",
         [](Runtime&, DispatchProbe* a, DispatchProbe*, DispatchProbe* c) {
             c->whenUpdated = [a, c] {
                 a->setEnabled(false);
                 c->whenUpdated = nullptr;
             };
         },
         {"a", "b", "c", "b.late", "c.late"},
         {"b", "c", "b.late", "c.late"}},
        {"destroyed at once by an earlier script's update, it is not called",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe* b, DispatchProbe*) {
             a->whenUpdated = [r = &rt, a, b] {
                 // Cleared so that the next frame does not follow b, which is destroyed by then.
                 // The captures used on the next line live in the copy that update made.
                 a->whenUpdated = nullptr;
                 r->destroyImmediate(&b->gameObject());
             };
         },
         {"a", "c", "a.late", "c.late"},
         {"a", "c", "a.late", "c.late"}},
        {"destroyed with the frame's end, it is still called in that frame",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe* b, DispatchProbe*) {
             a->whenUpdated = [r = &rt, a, b] {
                 a->whenUpdated = nullptr;
                 // Only marked here, so b still gets its update and lateUpdate in this frame and
                 // is missing from the next.
                 r->destroy(&b->gameObject());
             };
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "c", "a.late", "c.late"}},
        {"a probe made during update joins, after the others, at the next frame",
         [](Runtime& rt, DispatchProbe* a, DispatchProbe*, DispatchProbe*) {
             a->whenUpdated = [r = &rt, a] {
                 a->whenUpdated = nullptr;
                 // d gets no lateUpdate in the frame that made it, although that walk is still to
                 // come. It goes last because it was created last.
                 r->createObject("d")->addComponent<DispatchProbe>();
             };
         },
         {"a", "b", "c", "a.late", "b.late", "c.late"},
         {"a", "b", "c", "d", "a.late", "b.late", "c.late", "d.late"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime rt;
        DispatchProbe* probes[3];
        for (int i = 0; i < 3; ++i)
            probes[i] = rt.createObject(std::string(1, char('a' + i)))->addComponent<DispatchProbe>();
        // Starts the probes, so that arrange gets them in the state DispatchCase promises.
        rt.frame(dt);
        c.arrange(rt, probes[0], probes[1], probes[2]);
        calls.clear();
        rt.frame(dt);
        EXPECT_EQ(calls, c.frame);
        calls.clear();
        // The second frame shows whether the change left the lists in order once nothing unusual
        // happens any more.
        rt.frame(dt);
        EXPECT_EQ(calls, c.next);
    }
}

// Many scripts switched on and off in a mixed order still run in creation order, once each.
TEST(Dispatch, ManyScriptsComingAndGoingStayInCreationOrder) {
    Runtime rt;
    std::vector<DispatchProbe*> probes;
    for (int i = 0; i < 40; ++i)
        probes.push_back(rt.createObject("p" + std::to_string(i))->addComponent<DispatchProbe>());
    rt.frame(0.004f);
    for (int round = 0; round < 3; ++round) {
        // 7 and 40 share no factor, so the fourteen values of i pick fourteen different scripts,
        // scattered over the list: round 0 begins 0, 21, 2, 23, 4.
        for (int i = 0; i < 40; i += 3) probes[size_t((i * 7 + round) % 40)]->setEnabled(false);
        rt.frame(0.004f);
        // Switched on from last to first, including those that were never off. Neither may move a
        // script or enter it twice.
        for (int i = 39; i >= 0; --i) probes[size_t(i)]->setEnabled(true);
        calls.clear();
        rt.frame(0.004f);
        Calls expected;
        for (int i = 0; i < 40; ++i) expected.push_back("p" + std::to_string(i));
        for (int i = 0; i < 40; ++i) expected.push_back("p" + std::to_string(i) + ".late");
        EXPECT_EQ(calls, expected) << "round " << round;
    }
}

// A script whose start switches it off is never walked.
TEST(Dispatch, AStartThatDisablesItsScriptKeepsItOutOfTheWalks) {
    Runtime rt;
    GameObject* go = rt.createObject("quiet");
    rt.beginCreation();
    auto* probe = go->addComponent<DispatchProbe>();
    // Set between beginCreation and endCreation, so the action is in place by the time start runs.
    probe->whenStarted = [probe] { probe->setEnabled(false); };
    rt.endCreation();
    calls.clear();
    rt.runFrames(2, 0.004f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(probe->hasStarted());
    // start must not run a second time here: whenStarted is still set and would switch the probe
    // off again, leaving calls empty.
    probe->setEnabled(true);
    rt.frame(0.004f);
    EXPECT_EQ(calls, (Calls{"quiet", "quiet.late"}));
}

// Scripts destroyed between frames leave the lists and the runtime's own list is tidied; the ones
// left, those made after and those switched back on still run in creation order.
TEST(Dispatch, CreationOrderHoldsAcrossDestructionAndNewcomers) {
    Runtime rt;
    std::vector<DispatchProbe*> probes;
    auto make = [&](int i) {
        probes.push_back(rt.createObject("p" + std::to_string(i))->addComponent<DispatchProbe>());
    };
    for (int i = 0; i < 30; ++i) make(i);
    rt.frame(0.004f);
    // The mix takes the first script, the last one and two neighbours. The three switched off
    // below are others, so they can safely be switched on again later.
    for (int i : {5, 0, 29, 12, 13, 20}) rt.destroy(&probes[size_t(i)]->gameObject());
    for (int i : {8, 2, 25}) probes[size_t(i)]->setEnabled(false);
    rt.frame(0.004f);
    for (int i = 30; i < 35; ++i) make(i);
    for (int i : {25, 2, 8}) probes[size_t(i)]->setEnabled(true);
    rt.frame(0.004f);  // the newcomers start here
    calls.clear();
    rt.frame(0.004f);
    Calls expected;
    for (int i = 0; i < 35; ++i)
        if (i != 5 && i != 0 && i != 29 && i != 12 && i != 13 && i != 20) expected.push_back("p" + std::to_string(i));
    Calls late;
    for (auto& name : expected) late.push_back(name + ".late");
    // The lateUpdate walk begins after the whole update walk, so the 29 late names follow the 29
    // plain ones as a block.
    expected.insert(expected.end(), late.begin(), late.end());
    EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace gw
