// The object tree: names, tags, layers, active flags through the hierarchy, parents and children,
// re-parenting, sibling order, and finding objects by type, tag and path.
#include <gtest/gtest.h>

#include <functional>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Counts what it is told, so that activation changes can be read back.
class ActivationProbe : public Script {
public:
    // Both counts only grow, so a test reads totals since the probe was made. The onEnable that
    // comes from adding the probe to an active object is already in them, which is why one switch
    // off and on ends at two enables and one disable.
    int enables = 0, disables = 0;
    // Nothing is described because the counts are readings for the tests, not data the object tree
    // needs to know.
    static void describe(Describe<ActivationProbe>&) {}
    void onEnable() override { ++enables; }
    void onDisable() override { ++disables; }
};
// ComponentsInChildrenAndParents looks this class up by the string "ActivationProbe", so renaming
// the class means changing that string too.
GW_REGISTER(ActivationProbe);

// A second script type with no state. It lets the searches by type show that they tell two scripts
// apart, and that both are found when the base class Script is asked for.
class OtherProbe : public Script {
public:
    static void describe(Describe<OtherProbe>&) {}
};
GW_REGISTER(OtherProbe);

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    // The tolerance bounds the straight-line distance, not each coordinate on its own, and a
    // distance equal to it still passes.
    if (Vec3::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
}
::testing::AssertionResult sameRotation(Quat a, Quat b, float degrees = 0.05f) {
    // By where the axes go (a chord is as good as the angle this small); Quat::angle reads
    // differences below a few hundredths of a degree as none.
    for (Vec3 axis : {Vec3::forward(), Vec3::up(), Vec3::right()})
        if (Vec3::distance(a * axis, b * axis) > degrees * math::deg2Rad)
            return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
    // Reached when all three axes land close enough. The default 0.05 degrees is a chord of about
    // 0.00087 on a unit axis. A quaternion and its negation turn the axes alike, so they count as
    // the same rotation here.
    return ::testing::AssertionSuccess();
}

class HierarchyTest : public ::testing::Test {
protected:
    // The log is reached through static calls and outlives a single test, so it is emptied first.
    // Otherwise Log::contains could match a message left by an earlier test.
    void SetUp() override { Log::clear(); }
    // GoogleTest builds a new fixture for each test, so objects, scenes and tags made in one test
    // do not reach the next. The counts and root lists checked below rely on that.
    Runtime rt;
};

TEST_F(HierarchyTest, NameTagAndLayer) {
    GameObject* go = rt.createObject("Truck");
    EXPECT_EQ(go->name(), "Truck");
    EXPECT_EQ(go->tag(), "Untagged");
    EXPECT_EQ(go->layer(), 0);
    go->setName("Dumper");
    go->setTag("Player");
    go->setLayer(8);
    EXPECT_EQ(go->name(), "Dumper");
    EXPECT_TRUE(go->compareTag("Player"));
    // Tags are compared with case: "Player" and "player" are different tags.
    EXPECT_FALSE(go->compareTag("player"));
    EXPECT_EQ(go->layer(), 8);
}

TEST_F(HierarchyTest, ActiveInHierarchyIsTheActiveSelfOfEveryAncestor) {
    // a/b/c, every combination of the three activeSelf flags.
    for (int mask = 0; mask < 8; ++mask) {
        // A separate runtime for each combination, so no object carries flags over from the one
        // before.
        Runtime local;
        GameObject* a = local.createObject("a");
        GameObject* b = local.createObject("b", &a->transform());
        GameObject* c = local.createObject("c", &b->transform());
        // Bit 0 is a, bit 1 is b and bit 2 is c. Mask 5 switches a and c on and b off: c then has
        // its own flag set, yet neither b nor c is active in the hierarchy.
        bool sa = mask & 1, sb = mask & 2, sc = mask & 4;
        // The flags are set from the bottom, then the top, then the middle, so the result has to
        // hold without the parents being settled before their children.
        c->setActive(sc);
        a->setActive(sa);
        b->setActive(sb);
        SCOPED_TRACE(::testing::Message() << "a " << sa << ", b " << sb << ", c " << sc);
        EXPECT_EQ(a->activeSelf(), sa);
        EXPECT_EQ(b->activeSelf(), sb);
        EXPECT_EQ(c->activeSelf(), sc);
        EXPECT_EQ(a->activeInHierarchy(), sa);
        EXPECT_EQ(b->activeInHierarchy(), sa && sb);
        EXPECT_EQ(c->activeInHierarchy(), sa && sb && sc);
    }
}

TEST_F(HierarchyTest, ReactivatingTheParentRestoresTheChild) {
    GameObject* parent = rt.createObject("parent");
    GameObject* child = rt.createObject("child", &parent->transform());
    // The child is active when the probe is added, which gives the first enable. The parent going
    // off gives the one disable, and its return gives the second enable.
    auto* probe = child->addComponent<ActivationProbe>();
    parent->setActive(false);
    // Switching the parent off must leave the child's own flag alone. That flag is what lets the
    // child come back when the parent does, without anyone switching it on again.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_FALSE(probe->isActiveAndEnabled());
    parent->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_TRUE(probe->isActiveAndEnabled());
    EXPECT_EQ(probe->enables, 2);
    EXPECT_EQ(probe->disables, 1);
}

TEST_F(HierarchyTest, ReparentingUnderAnInactiveParentDeactivates) {
    GameObject* off = rt.createObject("off");
    off->setActive(false);
    GameObject* go = rt.createObject("go");
    auto* probe = go->addComponent<ActivationProbe>();
    // No active flag is written here. The object goes inactive purely because its new parent is,
    // and its scripts must still be told, just as if it had been switched off.
    go->transform().setParent(&off->transform());
    EXPECT_FALSE(go->activeInHierarchy());
    EXPECT_EQ(probe->disables, 1);
    // A null parent makes it a root again, with no inactive ancestor above it. The probe's second
    // enable comes from this move, the first from being added.
    go->transform().setParent(nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
    EXPECT_EQ(probe->enables, 2);
}

TEST_F(HierarchyTest, ParentAndChildrenByIndex) {
    GameObject* root = rt.createObject("root");
    GameObject* a = rt.createObject("a", &root->transform());
    GameObject* b = rt.createObject("b", &root->transform());
    Transform& t = root->transform();
    EXPECT_EQ(t.childCount(), 2);
    EXPECT_EQ(t.child(0), &a->transform());
    EXPECT_EQ(t.child(1), &b->transform());
    // The valid indices are 0 to childCount() - 1, here 0 and 1. An index past either end gives
    // null, so a caller may probe without checking the count first.
    EXPECT_EQ(t.child(2), nullptr);
    EXPECT_EQ(t.child(-1), nullptr);
    EXPECT_EQ(a->transform().parent(), &t);
    EXPECT_EQ(t.parent(), nullptr);
    EXPECT_EQ(b->transform().root(), &t);
    // The argument is the supposed parent: b is a child of t, while t is not a child of b.
    EXPECT_TRUE(b->transform().isChildOf(&t));
    EXPECT_FALSE(t.isChildOf(&b->transform()));
    // The path joins the names from the root down with slashes and includes the object's own name.
    // Transform::find differs in that its path leaves out the starting object.
    EXPECT_EQ(b->path(), "root/b");
    EXPECT_EQ(a->scene(), root->scene());
}

TEST_F(HierarchyTest, SiblingOrder) {
    GameObject* root = rt.createObject("root");
    for (const char* n : {"a", "b", "c"}) rt.createObject(n, &root->transform());
    Transform& t = root->transform();
    // Reads the live child order at each call, so the same lambda serves before and after every
    // move. One-letter names make the joined string show the order directly.
    auto names = [&] {
        std::string s;
        for (Transform* c : t.children()) s += c->gameObject().name();
        return s;
    };
    EXPECT_EQ(names(), "abc");
    // Moving the last child to index 0 shifts the others up by one and keeps their own order: abc
    // becomes cab.
    t.child(2)->setSiblingIndex(0);
    EXPECT_EQ(names(), "cab");
    t.child(0)->setSiblingIndex(99);  // clamped to the end
    EXPECT_EQ(names(), "abc");
    EXPECT_EQ(t.find("b")->siblingIndex(), 1);

    // Roots are ordered within their scene the same way.
    GameObject* other = rt.createObject("other");
    // "root" was made first and has index 0, so the new root comes after it at index 1.
    EXPECT_EQ(other->transform().siblingIndex(), 1);
    other->transform().setSiblingIndex(0);
    EXPECT_EQ(root->scene()->roots().front(), other);
}

TEST_F(HierarchyTest, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
    // The new parent: at (10, 0, 0), turned 90 degrees to the right, scaled by 2.
    GameObject* parent = rt.createObject("parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(Quat::euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});

    GameObject* kept = rt.createObject("kept");
    kept->transform().setPosition({1, 2, 3});
    kept->transform().setRotation(Quat::euler(0, 90, 0));
    // The second argument chooses what stays fixed: true keeps the world pose and recomputes the
    // local one, false keeps the local pose and lets the world one change.
    kept->transform().setParent(&parent->transform(), true);
    // World pose unchanged; the local one works back through the parent: (1,2,3) - (10,0,0) is
    // (-9,2,3), turned back 90 degrees is (-3,2,-9), halved is (-1.5,1,-4.5).
    EXPECT_TRUE(near(kept->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(near(kept->transform().localPosition(), {-1.5f, 1, -4.5f}));
    // The object and its new parent face the same way in the world, both turned 90 degrees, so
    // nothing is left over for the local rotation.
    EXPECT_TRUE(sameRotation(kept->transform().localRotation(), Quat::identity()));
    // A world scale of 1 under a parent scaled by 2 needs a local scale of 0.5, and 2 times 0.5
    // gives back the lossy scale of 1 checked next.
    EXPECT_TRUE(near(kept->transform().localScale(), {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(near(kept->transform().lossyScale(), {1, 1, 1}));

    GameObject* moved = rt.createObject("moved");
    moved->transform().setPosition({1, 2, 3});
    moved->transform().setParent(&parent->transform(), false);
    // Local pose unchanged; the world one follows the parent: (1,2,3) doubled is (2,4,6), turned
    // right is (6,4,-2), plus (10,0,0).
    EXPECT_TRUE(near(moved->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(moved->transform().position(), {16, 4, -2}));

    // And back out to the root with the world pose kept.
    moved->transform().setParent(nullptr, true);
    EXPECT_TRUE(near(moved->transform().position(), {16, 4, -2}));
    // Under the parent its local scale of 1 showed as 2 in the world. With no parent left to
    // supply the factor, the local scale itself has to become 2.
    EXPECT_TRUE(near(moved->transform().localScale(), {2, 2, 2}));
    EXPECT_EQ(moved->transform().parent(), nullptr);
    // Only "kept" is still there, so leaving the parent also removed "moved" from the parent's
    // child list.
    EXPECT_EQ(parent->transform().childCount(), 1);
}

TEST_F(HierarchyTest, ReparentingIntoAnotherSceneMovesTheWholeBranch) {
    GameObject* here = rt.createObject("here");
    Scene* other = rt.createScene("Other");
    GameObject* there = rt.createObject("there", other);
    GameObject* branch = rt.createObject("branch", &here->transform());
    GameObject* leaf = rt.createObject("leaf", &branch->transform());
    // Only the branch is re-parented. The leaf is never touched directly, so its change of scene
    // below shows that the move carries descendants along.
    branch->transform().setParent(&there->transform());
    EXPECT_EQ(branch->scene(), other);
    EXPECT_EQ(leaf->scene(), other);
    branch->transform().setParent(nullptr);  // a root of the scene it is in now
    // The branch joins the end of the root list of the scene it is in, after "there". It does not
    // return to the scene it was created in.
    EXPECT_EQ(other->roots(), (std::vector<GameObject*>{there, branch}));
    EXPECT_EQ(here->scene()->roots(), (std::vector<GameObject*>{here}));
}

TEST_F(HierarchyTest, ParentingUnderItsOwnDescendantIsRefused) {
    GameObject* a = rt.createObject("a");
    GameObject* b = rt.createObject("b", &a->transform());
    GameObject* c = rt.createObject("c", &b->transform());
    // Accepting this would close a loop a, b, c, a, and any walk up the parents, such as the one
    // to the root, would never end. The call is refused with a message, and both ends of the link
    // stay as they were.
    a->transform().setParent(&c->transform());
    EXPECT_TRUE(Log::contains("cannot parent \"a\" under its own descendant \"a/b/c\""));
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(c->transform().childCount(), 0);
    // An object is no more allowed to be its own parent than to sit under a descendant.
    a->transform().setParent(&a->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(HierarchyTest, TransformFindWalksNamesDownTheTree) {
    GameObject* root = rt.createObject("Excavator");
    GameObject* arm = rt.createObject("Arm", &root->transform());
    GameObject* bucket = rt.createObject("Bucket", &arm->transform());
    Transform& t = root->transform();
    // The path is relative to t and does not name t itself. Each part between slashes is matched
    // among the direct children of the object reached so far.
    EXPECT_EQ(t.find("Arm"), &arm->transform());
    EXPECT_EQ(t.find("Arm/Bucket"), &bucket->transform());
    EXPECT_EQ(t.find("Bucket"), nullptr);  // children only, not any descendant
    EXPECT_EQ(t.find("Arm/Nothing"), nullptr);
    // An empty path takes no step down, so the search ends where it started.
    EXPECT_EQ(t.find(""), &t);
    bucket->setActive(false);
    EXPECT_EQ(t.find("Arm/Bucket"), &bucket->transform());  // inactive objects are found too
    // No frame runs after this, so the object is marked as destroyed but has not been erased yet.
    // The search must already pass it over.
    rt.destroy(bucket);
    EXPECT_EQ(t.find("Arm/Bucket"), nullptr);  // one on its way out is not
}

TEST_F(HierarchyTest, FindObjectOfTypeSkipsInactiveUnlessAsked) {
    GameObject* off = rt.createObject("off");
    auto* hidden = off->addComponent<ActivationProbe>();
    off->setActive(false);
    EXPECT_EQ(rt.findObjectOfType<ActivationProbe>(), nullptr);
    // The argument true lets inactive objects into the search. The probe itself was never
    // disabled; it is hidden by its object being off.
    EXPECT_EQ(rt.findObjectOfType<ActivationProbe>(true), hidden);

    auto* shown = rt.createObject("on")->addComponent<ActivationProbe>();
    EXPECT_EQ(rt.findObjectOfType<ActivationProbe>(), shown);
    // The free function names no runtime, and it must give the same answer as the member call.
    EXPECT_EQ(findObjectOfType<ActivationProbe>(), shown);
    EXPECT_EQ(rt.findObjectsOfType<ActivationProbe>().size(), 1u);
    EXPECT_EQ(rt.findObjectsOfType<ActivationProbe>(true).size(), 2u);
    EXPECT_EQ(rt.findObjectOfType<OtherProbe>(true), nullptr);
    // Two scripts exist, but the one on "off" is inactive, so the search by base class counts one.
    EXPECT_EQ(rt.findObjectsOfType<Script>().size(), 1u);  // by base type as well

    // With "shown" marked as destroyed and "hidden" inactive, the default search has nothing left
    // to return, even before a frame has run.
    rt.destroy(&shown->gameObject());
    EXPECT_EQ(rt.findObjectOfType<ActivationProbe>(), nullptr);  // on its way out
}

TEST_F(HierarchyTest, FindWithTagSeesActiveObjectsOnly) {
    GameObject* a = rt.createObject("a");
    GameObject* b = rt.createObject("b");
    GameObject* c = rt.createObject("c", &b->transform());
    for (GameObject* g : {a, b, c}) g->setTag("Player");
    a->setActive(false);
    // a was made first and carries the tag, but it is off, so the search moves on to b.
    EXPECT_EQ(rt.findWithTag("Player"), b);
    EXPECT_EQ(findWithTag("Player"), b);
    EXPECT_EQ(rt.findGameObjectsWithTag("Player"), (std::vector<GameObject*>{b, c}));
    b->setActive(false);  // takes c with it
    EXPECT_EQ(rt.findWithTag("Player"), nullptr);
    EXPECT_TRUE(rt.findGameObjectsWithTag("Player").empty());
    EXPECT_EQ(rt.findWithTag("Nobody"), nullptr);
}

// Searches by tag are answered from what the last one found until something they read changes:
// after every kind of change the answer must be what a walk over every object finds.
TEST_F(HierarchyTest, FindWithTagAnswersAfreshAfterEveryChangeItReads) {
    // The yardstick: a plain walk over all objects that keeps nothing between calls. Its result
    // has the order of rt.objects(), and the searches are held to that order as well as to the
    // same members.
    auto walked = [&] {
        std::vector<GameObject*> out;
        for (auto& o : rt.objects())
            if (o->activeInHierarchy() && !o->isDestroyed() && o->compareTag("Car")) out.push_back(o.get());
        return out;
    };
    GameObject* a = rt.createObject("a");
    GameObject* b = rt.createObject("b");
    GameObject* c = rt.createObject("c", &b->transform());
    // Filled in by the second step and used by the later ones that clone and destroy it. The steps
    // therefore depend on their order and cannot be shuffled or run alone.
    GameObject* d = nullptr;
    for (GameObject* g : {a, b, c}) g->setTag("Car");
    rt.frame(0.02f);
    // The expected count is written by hand, so a mistake shared by the walk and the search, such
    // as both finding nothing, still fails.
    struct Step {
        const char* what;
        std::function<void()> change;
        size_t expectedCount;
    };
    // Each change builds on the one before. a, b and c make 3; d and e make 5; without a it is 4;
    // b off takes c along and leaves d and e, 2; b on again gives 4; c destroyed gives 3, and the
    // frame's end keeps 3; a clone of d makes 4; d gone leaves 3; a tagged again makes 4.
    const Step steps[] = {
        {"nothing changed", [] {}, 3},
        {"new objects tagged",
         [&] {
             (d = rt.createObject("d"))->setTag("Car");
             rt.createObject("e")->setTag("Car");
         },
         5},
        {"a tag taken off", [&] { a->setTag("Untagged"); }, 4},
        {"a parent switched off", [&] { b->setActive(false); }, 2},
        {"and on again", [&] { b->setActive(true); }, 4},
        {"destroyed, still there till the frame ends", [&] { rt.destroy(c); }, 3},
        {"erased at the frame's end, the last object moved into its place", [&] { rt.frame(0.02f); }, 3},
        {"a tagged object cloned", [&] { rt.instantiate(d); }, 4},
        {"destroyed at once", [&] { rt.destroyImmediate(d); }, 3},
        {"the tag put back", [&] { a->setTag("Car"); }, 4},
    };
    // The count alone would miss the step that erases c. If the last object fills the gap, a, b,
    // c, d, e becomes a, b, e, d, so the list changes from b, d, e to b, e, d while its size stays
    // 3.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        std::vector<GameObject*> expected = walked();
        EXPECT_EQ(expected.size(), step.expectedCount);
        EXPECT_EQ(rt.findGameObjectsWithTag("Car"), expected);
        // The single search must return the first entry of the full list, or null when the list is
        // empty.
        EXPECT_EQ(rt.findWithTag("Car"), expected.empty() ? nullptr : expected.front());
        EXPECT_EQ(rt.findGameObjectsWithTag("Car"), expected);  // asked again, unchanged
    }
}

TEST_F(HierarchyTest, FindByPathFromASceneRoot) {
    GameObject* canvas = rt.createObject("Canvas");
    GameObject* panel = rt.createObject("Panel", &canvas->transform());
    GameObject* button = rt.createObject("Button", &panel->transform());
    GameObject* keeper = rt.createObject("Keeper");
    // This moves Keeper out of the scene it was created in, so finding it below takes a search of
    // more than one scene.
    rt.dontDestroyOnLoad(keeper);
    struct Case {
        const char* path;
        GameObject* expected;
    };
    for (auto& c : std::vector<Case>{{"Canvas", canvas},
                                     {"Canvas/Panel/Button", button},
                                     {"Panel", nullptr},  // not a root
                                     {"Canvas/Button", nullptr},
                                     {"Keeper", keeper},  // survivors are searched too
                                     {"", nullptr}}) {
        SCOPED_TRACE(c.path);
        // A path has to start at a root and name each level on the way down. "Canvas/Button" fails
        // because Panel lies between the two.
        EXPECT_EQ(rt.find(c.path), c.expected);
    }
    // The button's own flag stays on, but its parent is now off, so it no longer counts as active.
    // The canvas above is not affected.
    panel->setActive(false);
    EXPECT_EQ(rt.find("Canvas/Panel/Button"), nullptr);  // active objects only
    EXPECT_EQ(rt.find("Canvas"), canvas);
}

TEST_F(HierarchyTest, ComponentsInChildrenAndParents) {
    GameObject* root = rt.createObject("root");
    GameObject* mid = rt.createObject("mid", &root->transform());
    GameObject* leaf = rt.createObject("leaf", &mid->transform());
    auto* deep = leaf->addComponent<ActivationProbe>();
    auto* top = root->addComponent<OtherProbe>();
    EXPECT_EQ(root->getComponentInChildren<ActivationProbe>(), deep);
    EXPECT_EQ(leaf->getComponentInParent<OtherProbe>(), top);
    // The search goes up from mid. The probe sits below it on leaf and must not be found.
    EXPECT_EQ(mid->getComponentInParent<ActivationProbe>(), nullptr);
    // Switching off the middle object hides the probe two levels below the root, although leaf
    // itself was never switched off.
    mid->setActive(false);
    EXPECT_EQ(root->getComponentInChildren<ActivationProbe>(), nullptr);
    EXPECT_EQ(root->getComponentInChildren<ActivationProbe>(true), deep);
    // One script is on root itself and one on leaf, so a count of 2 shows that the search includes
    // the object it starts from.
    EXPECT_EQ(root->getComponentsInChildren<Script>(true).size(), 2u);
    // Asking an object for its own component ignores the active state: leaf is inactive here
    // because mid is off.
    EXPECT_EQ(leaf->getComponent("ActivationProbe"), deep);
    EXPECT_EQ(leaf->getComponent("Nonsense"), nullptr);
}

TEST_F(HierarchyTest, SurvivorsMoveToTheirOwnScene) {
    GameObject* keeper = rt.createObject("Keeper");
    GameObject* child = rt.createObject("child", &keeper->transform());
    Scene* original = keeper->scene();
    rt.dontDestroyOnLoad(keeper);
    EXPECT_EQ(keeper->scene(), rt.survivorsScene());
    EXPECT_EQ(child->scene(), rt.survivorsScene());
    EXPECT_EQ(rt.survivorsScene()->name(), "DontDestroyOnLoad");
    // The whole branch has left, so nothing of it remains among the old scene's roots.
    EXPECT_TRUE(original->roots().empty());

    // The child is already in the survivors' scene through its parent. Asking for it on its own is
    // refused with a message and must not detach it.
    rt.dontDestroyOnLoad(child);  // only roots survive on their own
    EXPECT_TRUE(Log::contains("only root objects survive scene loads; \"Keeper/child\" is not a root"));
    EXPECT_EQ(child->transform().parent(), &keeper->transform());
}

}  // namespace
}  // namespace gw
