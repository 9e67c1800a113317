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

}  // namespace
}  // namespace gw::physics_test
