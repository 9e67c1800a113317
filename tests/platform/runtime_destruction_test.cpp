// Destruction and weak references: destruction waits for the end of the frame (or a delay in game
// seconds), takes the children along, and every reference to what went reads null afterwards.
// Hooks that run during destruction may create, move or destroy other objects.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Each test steps a real Runtime, has objects or components destroyed, and judges the result by
// three things: the journal of hook calls, Ref handles reading null, and the runtime's own lists
// and lookups. DestructionProbe writes the journal from onDisable and onDestroy and then runs
// whatever action the test hung on that hook, which is how test code gets to run in the middle of
// a destruction. The journal is global, so the fixture clears it before each test, and a test that
// loops over cases has to clear it again itself.
std::vector<std::string> journal;

// update and lateUpdate run their actions without writing to the journal, so frames stepped before
// a destruction leave no entries to filter out.
class DestructionProbe : public Script {
public:
    std::function<void()> whenUpdated, whenLate, whenDisabled, whenDestroyed;
    static void describe(Describe<DestructionProbe>&) {}
    void update() override { run(whenUpdated); }
    void lateUpdate() override { run(whenLate); }
    void onDisable() override {
        // The entry goes in before the action runs. Whatever the action destroys at once is
        // therefore journalled after this line, which AHookThatDestroysAnotherObjectAtOnce relies
        // on for its order.
        journal.push_back(gameObject().name() + ".onDisable");
        run(whenDisabled);
    }
    void onDestroy() override {
        journal.push_back(gameObject().name() + ".onDestroy");
        run(whenDestroyed);
    }

private:
    static void run(const std::function<void()>& action) {
        // Calling an unset std::function throws, so a hook without an action has to stop here.
        if (!action) return;
        // Assigning to a std::function destroys the closure it held, captures included; the copy
        // keeps them alive until the call returns.
        auto copy = action;  // the action may replace itself
        copy();
    }
};
GW_REGISTER(DestructionProbe);

// gtest builds a new fixture for each test, so rt starts without objects every time. The journal
// and the log live outside it and need the clearing in SetUp.
class DestructionTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::clear();
    }
    DestructionProbe* probe(GameObject* go) { return go->addComponent<DestructionProbe>(); }
    Runtime rt;
};

TEST_F(DestructionTest, DestructionWaitsForTheEndOfTheFrame) {
    GameObject* victim = rt.createObject("victim");
    probe(victim);
    DestructionProbe* killer = probe(rt.createObject("killer"));
    rt.frame(0.01f);
    Ref<GameObject> ref(victim);
    bool seenInLateUpdate = false;
    killer->whenUpdated = [&] {
        // This only marks the victim. Its two journal entries come when the frame ends, after the
        // lateUpdate walk.
        rt.destroy(ref.get());
        killer->whenUpdated = nullptr;
    };
    // Noted down here because ref already reads null when frame() returns, and the test could no
    // longer tell when the victim went.
    killer->whenLate = [&] { seenInLateUpdate = bool(ref); };
    rt.frame(0.01f);
    EXPECT_TRUE(seenInLateUpdate);  // still there for the rest of the frame
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"victim.onDisable", "victim.onDestroy"}));
}

TEST_F(DestructionTest, WhatGoesWithWhat) {
    struct Refs {
        Ref<GameObject> parent, child;
        Ref<Transform> childTransform;
        Ref<DestructionProbe> script;
    };
    // A row destroys one thing in a parent and child pair and says what is left. The child's
    // transform has no flag of its own: it is checked against the child's, as the two go together.
    struct Case {
        const char* name;
        std::function<void(Runtime&, Refs&)> destroy;
        bool parent, child, script;  // still there afterwards
    };
    std::vector<Case> cases = {
        {"the parent takes its child and the child's scripts", [](Runtime& r, Refs& s) { r.destroy(s.parent.get()); },
         false, false, false},
        {"the child leaves its parent", [](Runtime& r, Refs& s) { r.destroy(s.child.get()); }, true, false, false},
        {"a component leaves its object", [](Runtime& r, Refs& s) { r.destroy(s.script.get()); }, true, true, false},
        {"at once", [](Runtime& r, Refs& s) { r.destroyImmediate(s.parent.get()); }, false, false, false},
        {"through the game-facing shortcut", [](Runtime&, Refs& s) { gw::destroy(s.child.get()); }, true, false, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // The fixture's rt is alive alongside this one. The shortcut row names no runtime and must
        // still take the child out of local.
        Runtime local;
        Refs s;
        GameObject* parent = local.createObject("parent");
        GameObject* child = local.createObject("child", &parent->transform());
        s.parent = parent;
        s.child = child;
        s.childTransform = &child->transform();
        s.script = child->addComponent<DestructionProbe>();
        local.frame(0.01f);
        c.destroy(local, s);
        // In the destroyImmediate row the work is done before this frame, which must not add a
        // second pair of journal entries.
        local.frame(0.01f);
        EXPECT_EQ(bool(s.parent), c.parent);
        EXPECT_EQ(bool(s.child), c.child);
        EXPECT_EQ(bool(s.childTransform), c.child);
        EXPECT_EQ(bool(s.script), c.script);
        // One expectation fits every row, since only the child carries a probe and each row takes
        // that probe away.
        EXPECT_EQ(journal, (std::vector<std::string>{"child.onDisable", "child.onDestroy"}));
        // parent and child are raw pointers, so they may be followed only where the row says the
        // object is still there.
        if (c.parent) {
            EXPECT_EQ(parent->transform().childCount(), c.child ? 1 : 0);
        }
        if (c.child) {
            EXPECT_EQ(child->getComponent<DestructionProbe>(), nullptr);
        }
        // The flags add up to the object count: 1 + 1 = 2 when only the component goes, 1 + 0 = 1
        // when the child goes, 0 when the parent goes.
        EXPECT_EQ(local.objects().size(), size_t(c.parent) + size_t(c.child));
    }
}

TEST_F(DestructionTest, ParentsGoBeforeTheirChildren) {
    GameObject* parent = rt.createObject("parent");
    GameObject* child = rt.createObject("child", &parent->transform());
    probe(parent);
    probe(child);
    rt.destroy(parent);
    rt.frame(0.01f);
    // The hooks run in two passes over the subtree: onDisable for parent and child first, and only
    // then onDestroy for both.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"parent.onDisable", "child.onDisable", "parent.onDestroy", "child.onDestroy"}));
}

TEST_F(DestructionTest, DelayedDestructionCountsGameSeconds) {
    const float dt = 1.0f / 64;  // exact in binary: the frame of destruction is certain
    GameObject* go = rt.createObject("o");
    Ref<GameObject> ref(go);
    rt.destroy(go, 0.1f);
    EXPECT_FALSE(go->isDestroyed());  // nothing happens until the delay has passed
    rt.runFrames(6, dt);              // 0.09375 s
    EXPECT_TRUE(ref);
    rt.frame(dt);  // 0.109375 s
    EXPECT_FALSE(ref);

    // Game time stands still at time scale 0, and so does the delay.
    GameObject* frozen = rt.createObject("frozen");
    Ref<GameObject> frozenRef(frozen);
    rt.destroy(frozen, 0.05f);
    Time::setTimeScale(0);
    rt.runFrames(100, dt);
    EXPECT_TRUE(frozenRef);
    // The scale is set through a static call and stays until changed. Left at 0, the frames below
    // would not move the delay either.
    Time::setTimeScale(1);
    // The 100 frozen frames counted for nothing, so these four make up the whole delay: 4/64 =
    // 0.0625 s, past 0.05 s.
    rt.runFrames(4, dt);
    EXPECT_FALSE(frozenRef);
}

TEST_F(DestructionTest, DelayedDestructionOfAComponent) {
    GameObject* go = rt.createObject("o");
    Ref<DestructionProbe> script(probe(go));
    rt.destroy(script.get(), 0.05f);
    // Two frames make 0.04 s, short of the 0.05 s delay; the next two bring it to 0.08 s.
    rt.runFrames(2, 0.02f);
    EXPECT_TRUE(script);
    rt.runFrames(2, 0.02f);
    EXPECT_FALSE(script);
    EXPECT_NE(rt.find("o"), nullptr);
}

TEST_F(DestructionTest, ATransformCannotBeDestroyedOnItsOwn) {
    GameObject* go = rt.createObject("o");
    rt.destroy(&go->transform());
    rt.frame(0.01f);
    EXPECT_TRUE(Log::contains("a transform cannot be removed from its object"));
    // The request is refused with a log line. transform() returns a reference, so an object has to
    // keep its transform for as long as it lives.
    EXPECT_EQ(rt.find("o"), go);
    EXPECT_EQ(&go->transform(), go->getComponent<Transform>());
}

TEST_F(DestructionTest, MarkedObjectsDropOutOfLookupsAtOnce) {
    GameObject* go = rt.createObject("o");
    DestructionProbe* p = probe(go);
    Ref<DestructionProbe> ref(p);
    rt.destroy(p);
    EXPECT_TRUE(ref);                                          // the reference holds until the frame ends...
    EXPECT_EQ(go->getComponent<DestructionProbe>(), nullptr);  // ...but lookups no longer find it
    EXPECT_EQ(rt.findObjectOfType<DestructionProbe>(), nullptr);
    rt.destroy(go);
    EXPECT_EQ(rt.find("o"), nullptr);
    rt.destroy(go);  // twice is harmless
    // The cast gives the null a type, so the call goes the same way as one with an object pointer.
    rt.destroy(static_cast<GameObject*>(nullptr));
    rt.frame(0.01f);
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestructionTest, DestroyingAnObjectThatNeverWokeRunsNoHooks) {
    GameObject* go = rt.createObject("o");
    // The object is switched off before the probe joins it, so the probe has no chance to wake and
    // no hooks are owed when it goes.
    go->setActive(false);
    probe(go);
    rt.destroyImmediate(go);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestructionTest, AnObjectMadeUnderTheDyingOneGoesWithIt) {
    GameObject* parent = rt.createObject("parent");
    DestructionProbe* p = probe(parent);
    Ref<GameObject> late, elsewhere;
    p->whenDestroyed = [&] {
        // The parent's destruction is already running at this point, yet one frame is enough to
        // take the new child too. elsewhere, made in the same hook but without a parent, stays.
        late = rt.createObject("late", &parent->transform());
        late->addComponent<DestructionProbe>();
        elsewhere = rt.createObject("elsewhere");
    };
    rt.destroy(parent);
    rt.frame(0.01f);
    EXPECT_FALSE(late);
    EXPECT_TRUE(elsewhere);
    EXPECT_EQ(rt.objects().size(), 1u);
    EXPECT_EQ(rt.activeScene()->roots(), (std::vector<GameObject*>{elsewhere.get()}));
}

TEST_F(DestructionTest, AChildMovedOutWhileDyingLeavesNothingBehind) {
    GameObject* parent = rt.createObject("parent");
    GameObject* child = rt.createObject("child", &parent->transform());
    GameObject* bystander = rt.createObject("bystander");
    // onDisable runs while the parent is being taken down, so this moves the child out of a list
    // that is in use.
    probe(child)->whenDisabled = [&] { child->transform().setParent(&bystander->transform()); };
    rt.destroy(parent);
    rt.frame(0.01f);
    // The child was on its way out already; it goes, and nothing keeps pointing at it.
    EXPECT_EQ(bystander->transform().childCount(), 0);
    EXPECT_EQ(rt.activeScene()->roots(), (std::vector<GameObject*>{bystander}));
    EXPECT_EQ(rt.objects().size(), 1u);
}

TEST_F(DestructionTest, AHookThatDestroysAnotherObjectAtOnce) {
    GameObject* a = rt.createObject("a");
    GameObject* b = rt.createObject("b");
    probe(b);
    probe(a)->whenDestroyed = [&] { rt.destroyImmediate(b); };
    rt.destroy(a);
    // b is marked as well, then destroyed inside a's onDestroy. Its own turn must pass without
    // running the hooks again, hence a single pair of b entries.
    rt.destroy(b);  // queued behind a, gone by the time its turn comes
    rt.frame(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.onDisable", "a.onDestroy", "b.onDisable", "b.onDestroy"}));
    EXPECT_TRUE(rt.objects().empty());
}

TEST_F(DestructionTest, RefsCompareByTarget) {
    GameObject* a = rt.createObject("a");
    GameObject* b = rt.createObject("b");
    Ref<GameObject> ra(a), ra2(a), rb(b), none;
    EXPECT_TRUE(ra == ra2);
    EXPECT_FALSE(ra == rb);
    EXPECT_TRUE(ra == a);
    EXPECT_TRUE(none == nullptr);
    Ref<DestructionProbe> p(probe(a));
    // A reference to a derived type converts to one of its base and follows the same target, so
    // both read null once a is destroyed.
    Ref<Script> asScript(p);
    EXPECT_EQ(asScript.get(), p.get());
    ra2.reset();
    EXPECT_FALSE(ra2);
    rt.destroyImmediate(a);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(asScript);
    // A reference whose target has gone equals one that never had a target.
    EXPECT_TRUE(ra == none);
}

// Objects and components come from pools and freed blocks are handed to the next object of their
// size: a handle to one destroyed earlier, in whatever order, still reads as gone once a newcomer
// sits where it was, and one held past the runtime itself reads as gone too.
TEST_F(DestructionTest, HandlesReadGoneWhenTheirBlocksAreReused) {
    std::vector<Ref<GameObject>> objects;
    std::vector<Ref<DestructionProbe>> scripts;
    std::vector<Ref<Transform>> transforms;
    for (int i = 0; i < 12; ++i) {
        GameObject* go = rt.createObject("o" + std::to_string(i));
        objects.emplace_back(go);
        scripts.emplace_back(probe(go));
        transforms.emplace_back(&go->transform());
    }
    // Six of the twelve go, in a mixed order, so the blocks are not freed in the order they were
    // handed out. The condition in the loop below repeats these numbers and must change with them.
    for (int i : {7, 0, 11, 3, 4, 9}) rt.destroy(objects[size_t(i)].get());
    rt.frame(0.02f);
    std::vector<GameObject*> newcomers;
    // As many newcomers as were destroyed, each with a probe, so that objects and scripts alike
    // have freed blocks to move into.
    for (int i = 0; i < 6; ++i) {
        newcomers.push_back(rt.createObject("n" + std::to_string(i)));
        probe(newcomers.back());
    }
    rt.frame(0.02f);
    for (int i = 0; i < 12; ++i) {
        bool gone = i == 7 || i == 0 || i == 11 || i == 3 || i == 4 || i == 9;
        EXPECT_EQ(!objects[size_t(i)], gone) << i;
        EXPECT_EQ(!scripts[size_t(i)], gone) << i;
        EXPECT_EQ(!transforms[size_t(i)], gone) << i;
        if (!gone) {
            EXPECT_EQ(objects[size_t(i)]->name(), "o" + std::to_string(i));
            EXPECT_EQ(&scripts[size_t(i)]->gameObject(), objects[size_t(i)].get());
        }
    }
    // A handle that went by address alone would equal the newcomer now sitting in its old block.
    for (GameObject* n : newcomers)
        for (auto& r : objects) EXPECT_FALSE(r == n) << "a new object answers to an old handle";

    Ref<GameObject> outlives;
    {
        Runtime inner;
        outlives = inner.createObject("short-lived");
        EXPECT_TRUE(outlives);
    }
    EXPECT_FALSE(outlives);
}

}  // namespace
}  // namespace gw
