// Cloning objects: the whole tree with its components and fields, placed where asked, references
// inside the copy pointing into the copy, inactive parts left inactive, and the hooks a new
// object gets.
#include <gtest/gtest.h>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

class CloneProbe : public Script {
public:
    // The fields up to parts cover what a clone has to carry over: plain values, references to an
    // object, a transform and another script, and a list of references.
    std::string label;
    int count = 0;
    Ref<GameObject> self, outside;
    Ref<Transform> part;
    Ref<CloneProbe> partner;
    std::vector<Ref<GameObject>> parts;
    // Not reflected: what the hooks saw.
    int awakes = 0, enables = 0, starts = 0, updates = 0;
    // Copies taken inside awake. Comparing them with the final fields tells whether the clone was
    // filled in before its first hook ran or only afterwards.
    std::string labelAtAwake;
    Ref<GameObject> selfAtAwake;

    // Cloning copies what is described here. The hook counts are left out on purpose: an original
    // that has woken once would otherwise hand its 1 to the copy, and the copy's own awake would
    // make it 2.
    static void describe(Describe<CloneProbe>& d) {
        d.field("label", &CloneProbe::label);
        d.field("count", &CloneProbe::count);
        d.field("self", &CloneProbe::self);
        d.field("outside", &CloneProbe::outside);
        d.field("part", &CloneProbe::part);
        d.field("partner", &CloneProbe::partner);
        d.field("parts", &CloneProbe::parts);
    }
    void awake() override {
        ++awakes;
        labelAtAwake = label;
        selfAtAwake = self;
    }
    void onEnable() override { ++enables; }
    void start() override { ++starts; }
    void update() override { ++updates; }
};
GW_REGISTER(CloneProbe);

// Clones the object it is given as soon as it wakes, and looks at the copy straight away.
class SpawningProbe : public Script {
public:
    // The prefab is described and so would be copied with the object. What was spawned is only a
    // result for the test to read.
    Ref<GameObject> prefab, spawned;
    bool spawnedWasAwake = false;
    static void describe(Describe<SpawningProbe>& d) { d.field("prefab", &SpawningProbe::prefab); }
    void awake() override {
        // The script can wake before a prefab has been set, and then there is nothing to spawn.
        if (!prefab) return;
        spawned = instantiate(prefab.get(), Vec3{0, 0, 5}, Quat::identity());
        auto* p = spawned ? spawned->getComponent<CloneProbe>() : nullptr;
        // Read while this awake is still running, so it is true only if the clone was woken inside
        // the instantiate call, not at some later point.
        spawnedWasAwake = p && p->awakes == 1;
    }
};
GW_REGISTER(SpawningProbe);

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    if (Vec3::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
}

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    // A new runtime for each test, so the object count in TheWholeTreeIsCopied covers just what
    // that test makes.
    Runtime rt;
};

TEST_F(InstantiateTest, AtAPositionAndRotation) {
    GameObject* original = rt.createObject("Truck");
    original->transform().setPosition({9, 9, 9});
    original->transform().setLocalScale({2, 2, 2});
    GameObject* wheel = rt.createObject("Wheel", &original->transform());
    // In the copy this becomes (2,0,0) by the truck's scale and (0,0,-2) by the turn to the right.
    // Added to (1,2,3), it gives the (1,2,1) checked below.
    wheel->transform().setLocalPosition({1, 0, 0});

    // The given pose replaces the original's position and rotation. The scale is not part of it
    // and comes from the original.
    GameObject* copy = rt.instantiate(original, {1, 2, 3}, Quat::euler(0, 90, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Truck(Clone)");
    EXPECT_TRUE(near(copy->transform().position(), {1, 2, 3}));
    EXPECT_TRUE(near(copy->transform().forward(), {1, 0, 0}));
    EXPECT_TRUE(near(copy->transform().localScale(), {2, 2, 2}));
    // The wheel keeps its place on the truck: (1,0,0), doubled and turned right.
    EXPECT_TRUE(near(copy->transform().child(0)->position(), {1, 2, 1}));
    EXPECT_TRUE(near(original->transform().position(), {9, 9, 9}));

    // Under a parent, the position and rotation given are still world ones.
    GameObject* yard = rt.createObject("Yard");
    yard->transform().setPosition({100, 0, 0});
    // The half turn makes a mix-up visible: read as a local pose, (5,0,0) would end up at (95,0,0)
    // and the clone would face backwards.
    yard->transform().setRotation(Quat::euler(0, 180, 0));
    GameObject* parked = instantiate(original, Vec3{5, 0, 0}, Quat::identity(), &yard->transform());
    EXPECT_EQ(parked->transform().parent(), &yard->transform());
    EXPECT_TRUE(near(parked->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(near(parked->transform().forward(), {0, 0, 1}));

    // Without a pose, the clone starts where the original is.
    GameObject* twin = rt.instantiate(original);
    EXPECT_TRUE(near(twin->transform().position(), {9, 9, 9}));

    // Under a parent without a pose, the original's local pose is taken relative to the parent.
    GameObject* housed = rt.instantiate(original, &yard->transform());
    EXPECT_TRUE(near(housed->transform().localPosition(), {9, 9, 9}));
    // The half turn takes (9,9,9) to (-9,9,-9), and the yard's position adds 100 to x.
    EXPECT_TRUE(near(housed->transform().position(), {91, 9, -9}));
}

TEST_F(InstantiateTest, ReferencesInsideTheCopyPointIntoIt) {
    GameObject* external = rt.createObject("External");
    GameObject* root = rt.createObject("Root");
    GameObject* child = rt.createObject("Child", &root->transform());
    // a refers down to b and b refers back up to a. Whichever is copied first points at one that
    // comes later, so references cannot all be settled in a single pass while copying.
    auto* a = root->addComponent<CloneProbe>();
    auto* b = child->addComponent<CloneProbe>();
    a->label = "a";
    a->count = 7;
    a->self = root;
    a->part = &child->transform();
    a->partner = b;
    a->outside = external;
    // One entry for each case: a child inside the tree, the root itself, an object outside and
    // null. The copy has to keep the length and order, with the null entry still in place.
    a->parts = {child, root, external, nullptr};
    b->partner = a;

    GameObject* copy = rt.instantiate(root, {0, 0, 0}, Quat::identity());
    GameObject* copiedChild = &copy->transform().child(0)->gameObject();
    auto* a2 = copy->getComponent<CloneProbe>();
    auto* b2 = copiedChild->getComponent<CloneProbe>();
    // An assertion that stops the test, because the checks below use both pointers.
    ASSERT_TRUE(a2 && b2);
    EXPECT_EQ(a2->label, "a");
    EXPECT_EQ(a2->count, 7);
    EXPECT_EQ(a2->self.get(), copy);
    EXPECT_EQ(a2->part.get(), &copiedChild->transform());
    EXPECT_EQ(a2->partner.get(), b2);
    EXPECT_EQ(a2->outside.get(), external);  // outside the tree: kept
    ASSERT_EQ(a2->parts.size(), 4u);
    EXPECT_EQ(a2->parts[0].get(), copiedChild);
    EXPECT_EQ(a2->parts[1].get(), copy);
    EXPECT_EQ(a2->parts[2].get(), external);
    EXPECT_EQ(a2->parts[3].get(), nullptr);
    EXPECT_EQ(b2->partner.get(), a2);
    // The original is untouched.
    EXPECT_EQ(a->self.get(), root);
    // The redirecting must be done on the copied fields. These references would show it if it had
    // written to the source scripts instead.
    EXPECT_EQ(a->partner.get(), b);
    EXPECT_EQ(b->partner.get(), a);
}

TEST_F(InstantiateTest, TheWholeTreeIsCopied) {
    GameObject* root = rt.createObject("Crane");
    GameObject* arm = rt.createObject("Arm", &root->transform());
    GameObject* hook = rt.createObject("Hook", &arm->transform());
    // Made after Hook but directly under the root, so it is the second child of Crane, as checked
    // on the copy.
    rt.createObject("Cab", &root->transform());
    arm->transform().setLocalPosition({0, 4, 0});
    arm->transform().setLocalEulerAngles({0, 0, 30});
    hook->transform().setLocalScale({1, 2, 1});
    hook->setTag("Hook");
    hook->setLayer(9);

    GameObject* copy = rt.instantiate(root, {10, 0, 0}, Quat::identity());
    Transform& t = copy->transform();
    ASSERT_EQ(t.childCount(), 2);
    EXPECT_EQ(t.child(0)->gameObject().name(), "Arm");  // only the root is renamed
    EXPECT_EQ(t.child(1)->gameObject().name(), "Cab");
    Transform* hook2 = t.find("Arm/Hook");
    ASSERT_NE(hook2, nullptr);
    EXPECT_EQ(hook2->gameObject().tag(), "Hook");
    EXPECT_EQ(hook2->gameObject().layer(), 9);
    EXPECT_TRUE(near(hook2->localScale(), {1, 2, 1}));
    EXPECT_TRUE(near(t.child(0)->localPosition(), {0, 4, 0}));
    // The angle is compared with a small tolerance because it is read back as Euler angles from a
    // stored rotation.
    EXPECT_NEAR(t.child(0)->localEulerAngles().z, 30, 1e-3f);
    // Crane, Arm, Hook and Cab make four, and the copy adds four more. A part copied twice or left
    // out would change the sum.
    EXPECT_EQ(rt.objects().size(), 8u);
    EXPECT_EQ(copy->scene(), root->scene());
}

TEST_F(InstantiateTest, InactivePartsStayInactiveAndAsleep) {
    GameObject* root = rt.createObject("Root");
    GameObject* on = rt.createObject("On", &root->transform());
    GameObject* off = rt.createObject("Off", &root->transform());
    on->addComponent<CloneProbe>();
    off->addComponent<CloneProbe>();
    // The probe was added while the object was still on. The copy's awake count of 0 below
    // therefore shows both that the copy was not woken and that the original's count was not
    // carried over.
    off->setActive(false);
    auto* disabled = root->addComponent<CloneProbe>();
    // Disabling a script is different from switching its object off: the object stays active, so
    // the copied script still wakes but is not enabled.
    disabled->setEnabled(false);

    GameObject* copy = rt.instantiate(root, {0, 0, 0}, Quat::identity());
    GameObject* off2 = &copy->transform().find("Off")->gameObject();
    GameObject* on2 = &copy->transform().find("On")->gameObject();
    EXPECT_FALSE(off2->activeSelf());
    EXPECT_FALSE(off2->activeInHierarchy());
    EXPECT_EQ(off2->getComponent<CloneProbe>()->awakes, 0);
    EXPECT_EQ(on2->getComponent<CloneProbe>()->awakes, 1);
    EXPECT_EQ(on2->getComponent<CloneProbe>()->enables, 1);
    // A disabled script is copied disabled: awake, but not enabled.
    auto* disabled2 = copy->getComponent<CloneProbe>();
    EXPECT_FALSE(disabled2->enabled());
    EXPECT_EQ(disabled2->awakes, 1);
    EXPECT_EQ(disabled2->enables, 0);

    // One frame gives the enabled script its update, while start keeps waiting for the disabled
    // one.
    rt.frame(0.01f);
    EXPECT_EQ(on2->getComponent<CloneProbe>()->updates, 1);
    EXPECT_EQ(disabled2->starts, 0);
    // Awake was put off, not dropped: it runs once when the copied object first becomes active.
    off2->setActive(true);
    EXPECT_EQ(off2->getComponent<CloneProbe>()->awakes, 1);
    EXPECT_FALSE(off->activeSelf());  // the original's stays off

    // A copy of a switched-off object is switched off, and sleeps until switched on.
    root->setActive(false);
    GameObject* sleeping = rt.instantiate(root, {0, 0, 0}, Quat::identity());
    EXPECT_FALSE(sleeping->activeSelf());
    EXPECT_EQ(sleeping->getComponent<CloneProbe>()->awakes, 0);
    // Switching on the root also wakes "On" below it, whose own flag was copied as on.
    sleeping->setActive(true);
    EXPECT_EQ(sleeping->getComponent<CloneProbe>()->awakes, 1);
    EXPECT_EQ(sleeping->transform().find("On")->gameObject().getComponent<CloneProbe>()->awakes, 1);
}

TEST_F(InstantiateTest, AwakeSeesTheCopiedFields) {
    GameObject* original = rt.createObject("o");
    auto* p = original->addComponent<CloneProbe>();
    p->label = "ready";
    p->self = original;
    GameObject* copy = rt.instantiate(original, {0, 0, 0}, Quat::identity());
    auto* c = copy->getComponent<CloneProbe>();
    // The hook already saw the copied label, and below it a reference already pointing at the
    // copy. Copying fields and redirecting references both have to come before awake.
    EXPECT_EQ(c->labelAtAwake, "ready");
    EXPECT_EQ(c->selfAtAwake.get(), copy);
    // Awake runs during the clone call, but start waits for the next frame, where the first update
    // runs as well.
    EXPECT_EQ(c->starts, 0);
    rt.frame(0.01f);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(c->updates, 1);
}

TEST_F(InstantiateTest, PrefabsSleepAndTheirClonesWake) {
    // Objects made in the asset scene are stored as models for cloning. They do not count as
    // active, so their scripts get no hooks even when frames run.
    GameObject* prefab = rt.createObject("Excavator", rt.assetScene());
    auto* p = prefab->addComponent<CloneProbe>();
    p->label = "digger";
    EXPECT_TRUE(prefab->isAsset());
    EXPECT_FALSE(prefab->activeInHierarchy());
    rt.frame(0.01f);
    EXPECT_EQ(p->awakes, 0);
    // Passing true admits inactive objects, so this shows that the asset scene is left out
    // altogether and not just skipped for being inactive.
    EXPECT_EQ(rt.findObjectOfType<CloneProbe>(true), nullptr);  // the prefab store is not searched

    GameObject* copy = rt.instantiate(prefab, {0, 0, 0}, Quat::identity());
    EXPECT_FALSE(copy->isAsset());
    EXPECT_TRUE(copy->activeInHierarchy());
    // The clone of a prefab goes to the active scene and not to the scene of its original, where
    // it would stay asleep.
    EXPECT_EQ(copy->scene(), rt.activeScene());
    EXPECT_EQ(copy->getComponent<CloneProbe>()->label, "digger");
    EXPECT_EQ(copy->getComponent<CloneProbe>()->awakes, 1);
}

TEST_F(InstantiateTest, CloningFromAwakeWakesTheCopyBeforeItReturns) {
    GameObject* prefab = rt.createObject("Bucket", rt.assetScene());
    prefab->addComponent<CloneProbe>();
    GameObject* spawner = rt.createObject("Spawner");
    // Switched off before the script is added, so that awake cannot run while the prefab is still
    // unset.
    spawner->setActive(false);
    auto* s = spawner->addComponent<SpawningProbe>();
    s->prefab = prefab;

    // As a scene load does: in a creation batch, the spawner's awake runs at its end.
    rt.beginCreation();
    // Inside the batch this makes the spawner active but does not yet run its awake, which is why
    // nothing has been spawned on the next line.
    spawner->setActive(true);
    EXPECT_FALSE(s->spawned);
    // Closing the batch runs the spawner's awake, which clones the bucket. That clone has to wake
    // within its own call, though the batch is just being worked off.
    rt.endCreation();
    ASSERT_TRUE(s->spawned);
    EXPECT_TRUE(s->spawnedWasAwake);
    EXPECT_TRUE(near(s->spawned->transform().position(), {0, 0, 5}));
}

TEST_F(InstantiateTest, ClonesMadeInsideABatchWakeWithTheBatch) {
    GameObject* original = rt.createObject("o");
    original->addComponent<CloneProbe>();
    rt.beginCreation();
    GameObject* copy = rt.instantiate(original, {0, 0, 0}, Quat::identity());
    // The opposite of the case above: here the clone is made by the batch itself, so its awake is
    // held back until the batch closes.
    EXPECT_EQ(copy->getComponent<CloneProbe>()->awakes, 0);
    rt.endCreation();
    EXPECT_EQ(copy->getComponent<CloneProbe>()->awakes, 1);
}

TEST_F(InstantiateTest, NothingToCloneIsAnError) {
    EXPECT_EQ(rt.instantiate(nullptr), nullptr);
    EXPECT_TRUE(Log::contains("instantiate: the object to clone is null"));
    GameObject* gone = rt.createObject("gone");
    // Destroyed but not yet erased, as no frame has run. The pointer is not null, and the clone
    // must still be refused.
    rt.destroy(gone);
    // The message from the null case could satisfy the second check, so it is removed first.
    Log::clear();
    EXPECT_EQ(rt.instantiate(gone, {0, 0, 0}, Quat::identity()), nullptr);
    EXPECT_TRUE(Log::contains("the object to clone is null or destroyed"));
}

TEST_F(InstantiateTest, AComponentThatCannotBeClonedIsReportedAndSkipped) {
    // Never registered, so cloning has no description to make a second one from.
    struct Unregistered : Script {};
    GameObject* original = rt.createObject("Odd");
    original->addComponent<Unregistered>();
    original->addComponent<CloneProbe>()->label = "kept";
    GameObject* copy = rt.instantiate(original, {0, 0, 0}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(Log::contains("instantiate: component (unregistered component) of \"Odd\" cannot be cloned"));
    EXPECT_EQ(copy->getComponent<Unregistered>(), nullptr);
    // Skipping one component must not end the copying: the script added after it still arrives
    // with its field.
    EXPECT_EQ(copy->getComponent<CloneProbe>()->label, "kept");
}

}  // namespace
}  // namespace gw
