// Ray casts: the nearest hit within the length, and what it names.
#include "physics_fixture.h"

namespace gw::physics_test {
namespace {

using Rays = PhysicsTest;

TEST_F(Rays, NearestOfTwoCollidersWinsWhateverTheOrderTheyWereMade) {
    GameObject* far = box("far", {0, 0, 10});
    GameObject* near = box("near", {0, 0, 5});
    steps(1);
    auto hit = world.raycast({0, 0, 0}, Vec3::forward(), 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, near);
    EXPECT_EQ(hit->collider, near->getComponent<Collider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3);
    EXPECT_NEAR(hit->normal.z, -1, 1e-4);
    EXPECT_EQ(hit->rigidBody, nullptr);

    auto all = world.raycastAll({0, 0, 0}, Vec3::forward(), 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].gameObject, near);
    EXPECT_EQ(all[1].gameObject, far);
}

TEST_F(Rays, NothingBeyondTheRaysLength) {
    box("wall", {0, 0, 5});
    struct {
        float length;
        bool hits;
    } cases[] = {{4.4f, false}, {4.6f, true}, {PhysicsWorld::infinity, true}, {0, false}, {-3, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(world.raycast({0, 0, 0}, Vec3::forward(), c.length).has_value(), c.hits);
    }
    EXPECT_FALSE(world.raycast({0, 0, 0}, Vec3::zero(), 10));
}

TEST_F(Rays, LayersTriggersAndTheStartingColliderAreLeftOut) {
    GameObject* zone = box("zone", {0, 0, 3});
    zone->getComponent<Collider>()->setTrigger(true);
    GameObject* hidden = box("hidden", {0, 0, 6});
    hidden->setLayer(2);  // "Ignore Raycast"
    GameObject* wall = box("wall", {0, 0, 9});
    wall->setLayer(8);
    steps(1);
    struct {
        Vec3 from;
        int mask;
        TriggerQuery triggers;
        const GameObject* expected;
    } cases[] = {
        {{0, 0, 0}, PhysicsWorld::defaultRaycastLayers, TriggerQuery::Collide, zone},
        {{0, 0, 0}, PhysicsWorld::defaultRaycastLayers, TriggerQuery::Ignore, wall},
        {{0, 0, 0}, ~0, TriggerQuery::Ignore, hidden},
        {{0, 0, 0}, 1 << 8, TriggerQuery::Collide, wall},
        {{0, 0, 0}, 1 << 5, TriggerQuery::Collide, nullptr},
        {{0, 0, 9}, ~0, TriggerQuery::Collide, nullptr},  // starts inside the wall, nothing beyond
        {{0, 0, 3}, ~0, TriggerQuery::Collide, hidden},   // starts inside the zone
    };
    for (auto& c : cases) {
        auto hit = world.raycast(c.from, Vec3::forward(), 50, c.mask, c.triggers);
        EXPECT_EQ(hit ? hit->gameObject : nullptr, c.expected) << "from z " << c.from.z << " mask " << c.mask;
    }
}

TEST_F(Rays, RayFindsAMovingBodyWhereTheLastStepLeftIt) {
    RigidBody* rb = dynamicBox("crate", {0, 10, 5});
    seconds(1);
    float y = rb->transform().position().y;
    auto hit = world.raycast({0, y, 0}, Vec3::forward(), 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidBody, rb);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3);
    // A collider made since the last step is seen at once.
    box("new", {0, y, 2});
    auto again = world.raycast({0, y, 0}, Vec3::forward(), 20);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->gameObject->name(), "new");
}

TEST_F(Rays, ShortcutUsesTheCurrentRuntimesWorld) {
    box("wall", {0, 0, 5});
    steps(1);
    auto hit = raycast({0, 0, 0}, Vec3::forward(), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "wall");
}

// A static collider deep in a hierarchy is found where it is after a script changes anything above
// it: a grandparent moved, turned, scaled or given a new parent; also past the depth up to which
// the world remembers a chain, and after a step in which nothing moved.
TEST_F(Rays, NestedStaticColliderFollowsChangesAnywhereAboveIt) {
    struct Case {
        const char* name;
        int depth;  // parents above the collider's object
        void (*change)(Transform& top, Transform& elsewhere);
        Vec3 expected;  // the top of the unit box, where a ray straight down finds it
    };
    const Case cases[] = {
        {"moved",
         2,
         [](Transform& t, Transform&) {
             t.setPosition({5, 0, 0});
         },
         {8, 0.5f, 0}},
        {"turned", 2, [](Transform& t, Transform&) { t.setRotation(Quat::euler(0, 0, 90)); }, {0, 3.5f, 0}},
        {"scaled",
         2,
         [](Transform& t, Transform&) {
             t.setLocalScale({1, 3, 1});
         },
         {3, 1.5f, 0}},
        {"new parent", 2, [](Transform& t, Transform& e) { t.setParent(&e, false); }, {-4, 0.5f, 0}},
        {"moved, deep",
         6,
         [](Transform& t, Transform&) {
             t.setPosition({0, 0, 4});
         },
         {3, 0.5f, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        PhysicsWorld& w = PhysicsWorld::of(local);
        GameObject* elsewhere = local.createObject("elsewhere");
        elsewhere->transform().setPosition({-7, 0, 0});
        GameObject* top = local.createObject("top");
        Transform* parent = &top->transform();
        for (int i = 1; i < c.depth; ++i) parent = &local.createObject("link", parent)->transform();
        GameObject* crate = local.createObject("crate", parent);
        crate->transform().setLocalPosition({3, 0, 0});
        crate->addComponent<BoxCollider>();
        local.runFrames(3, Time::fixedDeltaTime);  // settled: nothing moves for a couple of steps
        c.change(top->transform(), elsewhere->transform());
        local.runFrames(1, Time::fixedDeltaTime);
        Vec3 from{c.expected.x, 10, c.expected.z};
        auto hit = w.raycast(from, Vec3::down(), 20);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject, crate);
        EXPECT_NEAR(hit->point.y, c.expected.y, 1e-3);
        // And it stays found there once nothing changes any more.
        local.runFrames(2, Time::fixedDeltaTime);
        hit = w.raycast(from, Vec3::down(), 20);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.expected.y, 1e-3);
    }
}

}  // namespace
}  // namespace gw::physics_test
