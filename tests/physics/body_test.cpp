// Bodies: kinematic and dynamic motion, freeze flags, forces in world and body axes, sleep, and
// the changes scripts make between steps.
#include <cmath>

#include "physics_fixture.h"

namespace gw::physics_test {
namespace {

using Body = PhysicsTest;

// Pushes up with ten times its weight every step, whatever kind of body it is on.
class Lifter : public Script {
public:
    static void describe(Describe<Lifter>&) {}
    void fixedUpdate() override { getComponent<RigidBody>()->addForce(Vec3(0, 98.1f, 0)); }
};
GW_REGISTER(Lifter);

TEST_F(Body, KinematicBodyIgnoresForceAndGravityButAFreeOneDoesNot) {
    RigidBody* held = dynamicBox("held", {0, 5, 0});
    held->setKinematic(true);
    held->gameObject().addComponent<Lifter>();
    RigidBody* free = dynamicBox("free", {3, 5, 0});
    seconds(1);
    EXPECT_FLOAT_EQ(held->transform().position().y, 5);
    EXPECT_EQ(held->velocity(), Vec3::zero());
    // The same body falls as soon as it is let go (and the lifter then lifts it).
    EXPECT_LT(free->transform().position().y, 1.5f);
    held->setKinematic(false);
    seconds(0.5f);
    EXPECT_GT(held->transform().position().y, 5.5f);
}

TEST_F(Body, KinematicBodyFollowsItsTransformAndPushesDynamicOnes) {
    ground();
    RigidBody* crate = dynamicBox("crate", {0, 0.5f, 0});
    RigidBody* paddle = dynamicBox("paddle", {-3, 0.6f, 0}, {0.5f, 1, 3});
    paddle->setKinematic(true);
    seconds(0.5f);
    float start = crate->transform().position().x;
    for (int i = 0; i < 100; ++i) {  // 2 m/s along x for two seconds
        paddle->transform().translate(Vec3(0.04f, 0, 0), Space::World);
        steps(1);
    }
    EXPECT_NEAR(paddle->transform().position().x, 1, 1e-4);
    EXPECT_NEAR(paddle->velocity().x, 2, 0.05);  // the velocity of its moves
    EXPECT_GT(crate->transform().position().x, start + 1.0f);
}

struct FreezeCase {
    int flags;
    Vec3 keptVelocity;  // which velocity components survive (1) or are held (0)
    Vec3 keptTurn;
};

TEST_F(Body, EachFreezeFlagBlocksExactlyItsAxis) {
    const FreezeCase cases[] = {
        {RigidBody::FreezeNone, {1, 1, 1}, {1, 1, 1}},
        {RigidBody::FreezePositionX, {0, 1, 1}, {1, 1, 1}},
        {RigidBody::FreezePositionY, {1, 0, 1}, {1, 1, 1}},
        {RigidBody::FreezePositionZ, {1, 1, 0}, {1, 1, 1}},
        {RigidBody::FreezePositionX | RigidBody::FreezePositionZ, {0, 1, 0}, {1, 1, 1}},
        {RigidBody::FreezeRotationX, {1, 1, 1}, {0, 1, 1}},
        {RigidBody::FreezeRotationY, {1, 1, 1}, {1, 0, 1}},
        {RigidBody::FreezeRotationZ, {1, 1, 1}, {1, 1, 0}},
        {RigidBody::FreezeRotationY | RigidBody::FreezePositionY, {1, 0, 1}, {1, 0, 1}},
        {RigidBody::FreezeAll, {0, 0, 0}, {0, 0, 0}},
    };
    float x = 0;
    std::vector<RigidBody*> bodies;
    for (const FreezeCase& c : cases) {
        RigidBody* rb = dynamicBox("case", {x, 0, 0}, {0.5f, 0.5f, 0.5f});
        x += 10;
        rb->setUseGravity(false);
        rb->setAngularDrag(0);
        rb->setConstraints(c.flags);
        rb->setVelocity({1, 1, 1});
        rb->setAngularVelocity({1, 1, 1});
        bodies.push_back(rb);
    }
    seconds(0.5f);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE("flags " + std::to_string(cases[i].flags));
        RigidBody* rb = bodies[i];
        Vec3 start{10.0f * float(i), 0, 0};
        Vec3 moved = rb->transform().position() - start;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(rb->velocity()[axis], cases[i].keptVelocity[axis], 1e-3) << "velocity axis " << axis;
            EXPECT_NEAR(moved[axis], 0.5f * cases[i].keptVelocity[axis], 1e-3) << "position axis " << axis;
            EXPECT_NEAR(rb->angularVelocity()[axis], cases[i].keptTurn[axis], 1e-3) << "turn axis " << axis;
        }
    }
}

TEST_F(Body, RotationFreezeHoldsTheBodysOwnAxisAfterItWasTurned) {
    // Turned a quarter about y, the body's own x axis lies along world -z.
    RigidBody* rb = dynamicBox("boom", {0, 0, 0});
    rb->transform().setRotation(Quat::euler(0, 90, 0));
    rb->setUseGravity(false);
    rb->setAngularDrag(0);
    rb->setConstraints(RigidBody::FreezeRotationX);
    rb->setAngularVelocity({0.5f, 0, 0.5f});  // half about its own z (world x), half about its own x
    seconds(0.5f);
    EXPECT_NEAR(rb->angularVelocity().x, 0.5f, 1e-3);
    EXPECT_NEAR(rb->angularVelocity().z, 0, 1e-3);
    EXPECT_NEAR(Vec3::dot(rb->angularVelocity(), rb->transform().right()), 0, 1e-3);
}

TEST_F(Body, RelativeTorqueTurnsAboutTheBodysOwnAxisAfterItWasRotated) {
    RigidBody* turned = dynamicBox("turned", {0, 0, 0});
    RigidBody* plain = dynamicBox("plain", {5, 0, 0});
    turned->transform().setRotation(Quat::euler(0, 0, 90));  // own x now points along world +y
    for (RigidBody* rb : {turned, plain}) rb->setUseGravity(false);
    Vec3 ownX = turned->transform().right();
    ASSERT_NEAR(ownX.y, 1, 1e-5);
    for (int i = 0; i < 10; ++i) {
        turned->addRelativeTorque({1, 0, 0});
        plain->addTorque({1, 0, 0});
        steps(1);
    }
    Vec3 w = turned->angularVelocity();
    EXPECT_GT(w.y, 0.5f);
    EXPECT_NEAR(w.x, 0, 1e-3);
    EXPECT_NEAR(w.z, 0, 1e-3);
    // A world torque on the unturned body turns it about world x by the same amount.
    EXPECT_NEAR(plain->angularVelocity().x, w.y, 1e-3);
    // Turning about its own x leaves that axis where it was.
    EXPECT_NEAR(Vec3::dot(turned->transform().right(), Vec3::up()), 1, 1e-4);
}

struct ModeCase {
    ForceMode mode;
    float mass;
    float expectedVelocity;  // after one step of a push of 4 along x
};

TEST_F(Body, ForceModesChangeVelocityAsTheyShould) {
    const ModeCase cases[] = {
        {ForceMode::Force, 2, 4.0f / 2 * Time::fixedDeltaTime},
        {ForceMode::Acceleration, 2, 4 * Time::fixedDeltaTime},
        {ForceMode::Impulse, 2, 2},
        {ForceMode::VelocityChange, 2, 4},
        {ForceMode::Impulse, 8, 0.5f},
        {ForceMode::VelocityChange, 8, 4},
    };
    std::vector<RigidBody*> bodies;
    float x = 0;
    for (const ModeCase& c : cases) {
        RigidBody* rb = dynamicBox("b", {x += 5, 0, 0}, {1, 1, 1}, c.mass);
        rb->setUseGravity(false);
        bodies.push_back(rb);
    }
    steps(1);
    for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->addForce({4, 0, 0}, cases[i].mode);
    steps(1);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->velocity().x, cases[i].expectedVelocity, 1e-4) << "case " << i;
}

TEST_F(Body, DragSlowsAsTheDragLawSays) {
    RigidBody* rb = dynamicBox("puck", {0, 0, 0});
    rb->setUseGravity(false);
    rb->setDrag(1);
    rb->setVelocity({10, 0, 0});
    seconds(1);
    float expected = 10 * std::pow(1 / (1 + Time::fixedDeltaTime), 50.0f);
    EXPECT_NEAR(rb->velocity().x, expected, expected * 0.01f);
}

TEST_F(Body, GravityCanBeSwitchedOffAndOn) {
    RigidBody* rb = dynamicBox("floater", {0, 5, 0});
    rb->setUseGravity(false);
    seconds(1);
    EXPECT_FLOAT_EQ(rb->transform().position().y, 5);
    rb->setUseGravity(true);
    seconds(0.5f);
    EXPECT_LT(rb->transform().position().y, 4);
}

TEST_F(Body, SleepingBodyStaysPutUntilWoken) {
    RigidBody* rb = dynamicBox("asleep", {0, 3, 0});
    rb->sleep();
    seconds(1);
    EXPECT_TRUE(rb->isSleeping());
    EXPECT_FLOAT_EQ(rb->transform().position().y, 3);
    rb->wakeUp();
    seconds(0.5f);
    EXPECT_FALSE(rb->isSleeping());
    EXPECT_LT(rb->transform().position().y, 2.5f);
}

TEST_F(Body, SleepingBodyWakesWhenHit) {
    RigidBody* rb = dynamicBox("asleep", {0, 3, 0});
    rb->sleep();
    seconds(0.5f);
    ASSERT_FLOAT_EQ(rb->transform().position().y, 3);
    RigidBody* hammer = ball("hammer", {0, 6, 0})->addComponent<RigidBody>();
    hammer->setMass(5);
    seconds(1.5f);
    EXPECT_LT(rb->transform().position().y, 2);
}

TEST_F(Body, SleepingBodyWakesWhenPushed) {
    RigidBody* rb = dynamicBox("asleep", {0, 3, 0});
    rb->setUseGravity(false);
    rb->sleep();
    seconds(0.5f);
    rb->addForce({0, 0, 5}, ForceMode::VelocityChange);
    seconds(0.5f);
    EXPECT_NEAR(rb->transform().position().z, 2.5f, 0.05f);
}

TEST_F(Body, BodyAddedAtRunTimeFallsAndOnceRemovedTheObjectStaysWhereItIs) {
    ground();
    GameObject* crate = box("crate", {0, 10, 0});
    seconds(0.5f);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 10);  // a collider alone is static
    RigidBody* rb = crate->addComponent<RigidBody>();
    seconds(0.5f);
    float y = crate->transform().position().y;
    EXPECT_LT(y, 9.5f);
    destroy(rb);
    steps(1);  // removed at the end of that frame
    y = crate->transform().position().y;
    seconds(1);
    EXPECT_FLOAT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(crate->getComponent<RigidBody>(), nullptr);
    // And it is solid where it stopped: a box dropped on it comes to rest on top.
    RigidBody* top = dynamicBox("top", {0, y + 3, 0});
    seconds(2);
    EXPECT_NEAR(top->transform().position().y, y + 1, 0.05f);
}

TEST_F(Body, TeleportingATransformIsTakenOverWithoutJumpingBack) {
    ground();
    RigidBody* rb = dynamicBox("crate", {0, 0.5f, 0});
    seconds(1);
    rb->transform().setPosition({10, 5, 0});
    steps(1);
    Vec3 p = rb->transform().position();
    EXPECT_FLOAT_EQ(p.x, 10);
    EXPECT_LT(p.y, 5);
    EXPECT_GT(p.y, 4.9f);
    seconds(2);
    EXPECT_NEAR(rb->transform().position().x, 10, 1e-3);
    EXPECT_NEAR(rb->transform().position().y, 0.5f, 0.05f);
}

TEST_F(Body, TogglingKinematicHoldsThenLetsGoFromWhereTheScriptLeftIt) {
    ground();
    RigidBody* rb = dynamicBox("crate", {0, 8, 0});
    seconds(0.5f);
    rb->setKinematic(true);
    steps(1);
    float held = rb->transform().position().y;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(rb->transform().position().y, held);
    rb->transform().setPosition({4, 6, 0});
    seconds(0.2f);
    EXPECT_EQ(rb->transform().position(), Vec3(4, 6, 0));
    rb->setKinematic(false);
    seconds(0.4f);
    Vec3 p = rb->transform().position();
    EXPECT_NEAR(p.x, 4, 1e-3);
    EXPECT_LT(p.y, 5.5f);
}

TEST_F(Body, ReparentingABodyUnderAMovedParentIsTakenOver) {
    RigidBody* rb = dynamicBox("crate", {0, 0, 0});
    rb->setUseGravity(false);
    GameObject* holder = rt.createObject("holder");
    holder->transform().setPosition({0, 20, 7});
    seconds(0.2f);
    rb->transform().setParent(&holder->transform(), false);  // keeps its local pose under the holder
    steps(1);
    EXPECT_NEAR(rb->transform().position().y, 20, 1e-4);
    EXPECT_NEAR(rb->transform().position().z, 7, 1e-4);
}

TEST_F(Body, StaticColliderReparentedUnderABodyMovesWithIt) {
    ground();
    RigidBody* cart = dynamicBox("cart", {0, 5, 0});
    GameObject* load = box("load", {0, 5, 3}, {1, 1, 1});
    seconds(0.2f);
    EXPECT_FLOAT_EQ(load->transform().position().y, 5);  // static, hangs in the air
    load->transform().setParent(&cart->transform());
    seconds(2);
    // The cart and its load fell together and rest on the ground.
    EXPECT_NEAR(cart->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(load->transform().position().y, 0.5f, 0.05f);
    auto hit = world.raycast({0, 3, 3}, Vec3::down(), 5);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject, load);
    EXPECT_EQ(hit->rigidBody, cart);
}

TEST_F(Body, ChildCollidersOfOneBodyMoveAsOneCompound) {
    ground();
    RigidBody* frame = dynamicBox("frame", {0, 3, 0}, {4, 0.2f, 0.2f});
    GameObject* leftFoot = box("left", {-2, 2.5f, 0});
    GameObject* rightFoot = box("right", {2, 2.5f, 0});
    leftFoot->transform().setParent(&frame->transform());
    rightFoot->transform().setParent(&frame->transform());
    seconds(3);
    // It stands level on both feet: the feet belong to the frame's body.
    EXPECT_NEAR(leftFoot->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rightFoot->transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(frame->transform().position().y, 1.0f, 0.05f);
    EXPECT_EQ(leftFoot->getComponent<Collider>()->attachedRigidBody(), frame);
    EXPECT_EQ(world.bodyCount(), 1);
}

TEST_F(Body, ChangingAColliderSizeReshapesTheBody) {
    ground();
    RigidBody* rb = dynamicBox("crate", {0, 0.5f, 0});
    seconds(1);
    rb->getComponent<BoxCollider>()->setSize({3, 3, 3});
    seconds(2);
    EXPECT_NEAR(rb->transform().position().y, 1.5f, 0.05f);
}

// A kinematic platform at rest, then lifted by a script: the crate that came to rest on it goes up
// with it, and a ball dropped on it while it rests stops on it.
TEST_F(Body, ACrateOnAKinematicPlatformAtRestGoesUpWithItAndABallStopsOnIt) {
    GameObject* platform = box("platform", {0, 0, 0}, {6, 1, 6});
    platform->addComponent<RigidBody>()->setKinematic(true);
    RigidBody* crate = dynamicBox("crate", {0, 1.01f, 0});
    seconds(4);  // the crate settles, and may fall asleep
    EXPECT_NEAR(crate->transform().position().y, 1, 0.02f);
    RigidBody* ball = box("ball", {2, 4, 2}, {0.5f, 0.5f, 0.5f})->addComponent<RigidBody>();
    seconds(2);
    EXPECT_NEAR(ball->transform().position().y, 0.75f, 0.05f) << "stopped on the resting platform";
    for (int i = 0; i < 50; ++i) {  // one unit up over a second
        Vec3 p = platform->transform().position();
        platform->transform().setPosition(p + Vec3(0, 0.02f, 0));
        steps(1);
    }
    seconds(0.5f);
    EXPECT_NEAR(platform->transform().position().y, 1, 1e-4);
    EXPECT_NEAR(crate->transform().position().y, 2, 0.05f) << "carried up";
    EXPECT_NEAR(ball->transform().position().y, 1.75f, 0.05f) << "carried up";
}

// A row of crates asleep on the ground is passed over by the step until something touches one.
// Whatever a script then does to one of them is taken over, after bodies and colliders joined and
// left the world before it, while the others sleep on where they lie.
TEST_F(Body, WhatAScriptDoesToASleepingCrateIsTakenOverAndTheOthersSleepOn) {
    enum class Then { Teleport, Reparent, SetVelocity, SwitchGravityOff, Push };
    const struct {
        Then then;
        const char* name;
    } cases[] = {{Then::Teleport, "teleported"},
                 {Then::Reparent, "put under a lifted holder"},
                 {Then::SetVelocity, "given a velocity"},
                 {Then::SwitchGravityOff, "gravity switched off, then given a velocity"},
                 {Then::Push, "pushed by a force"}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Runtime local;
        PhysicsWorld& w = PhysicsWorld::of(local);
        auto crate = [&](const char* name, Vec3 at) {
            GameObject* go = local.createObject(name);
            go->transform().setPosition(at);
            go->addComponent<BoxCollider>();
            return go->addComponent<RigidBody>();
        };
        GameObject* floor = local.createObject("ground");
        floor->transform().setPosition({0, -0.5f, 0});
        floor->addComponent<BoxCollider>()->setSize({40, 1, 40});
        GameObject* post = local.createObject("post");  // a static collider that leaves
        post->transform().setPosition({0, 0.5f, 10});
        post->addComponent<BoxCollider>();
        std::vector<RigidBody*> row;
        for (int i = 0; i < 4; ++i) row.push_back(crate("crate", {float(i) * 3, 0.6f, 0}));
        auto allAsleep = [&] {
            for (RigidBody* rb : row)
                if (!rb->isSleeping()) return false;
            return true;
        };
        for (int i = 0; i < 600 && !allAsleep(); ++i) local.runFrames(1, Time::fixedDeltaTime);
        ASSERT_TRUE(allAsleep());
        // Each went to sleep where Bullet holds it: a ray finds its top face where its transform says.
        for (RigidBody* rb : row) {
            Vec3 p = rb->transform().position();
            auto hit = w.raycast(p + Vec3(0, 5, 0), Vec3::down(), 10);
            ASSERT_TRUE(hit);
            EXPECT_EQ(hit->rigidBody, rb);
            EXPECT_NEAR(hit->point.y, p.y + 0.5f, 1e-3f);
            EXPECT_NEAR(p.y, 0.5f, 0.02f);
        }
        // Bodies and colliders before the last crate leave; a new one joins after it and settles.
        local.destroy(row[0]);
        local.destroy(post);
        RigidBody* late = crate("late", {15, 0.5f, 0});
        local.runFrames(150, Time::fixedDeltaTime);
        RigidBody* target = row[3];
        ASSERT_TRUE(target->isSleeping());
        Vec3 before[3] = {row[1]->transform().position(), row[2]->transform().position(),
                          target->transform().position()};
        GameObject* holder = local.createObject("holder");
        holder->transform().setPosition({0, 20, 5});
        switch (c.then) {
            case Then::Teleport:
                target->transform().setPosition({9, 4, 0});
                break;
            case Then::Reparent:
                target->transform().setParent(&holder->transform(), false);  // its local pose, now under the holder
                break;
            case Then::SetVelocity:
                target->setVelocity({0, 6, 0});
                break;
            case Then::SwitchGravityOff:
                target->setUseGravity(false);
                local.runFrames(5, Time::fixedDeltaTime);
                target->setVelocity({0, 1, 0});
                break;
            case Then::Push:
                target->addForce({0, 6, 0}, ForceMode::VelocityChange);
                break;
        }
        local.runFrames(10, Time::fixedDeltaTime);
        Vec3 p = target->transform().position();
        switch (c.then) {
            case Then::Teleport:
                EXPECT_NEAR(p.x, 9, 1e-3f);
                EXPECT_LT(p.y, 4);
                EXPECT_GT(p.y, 3);
                break;
            case Then::Reparent:
                EXPECT_NEAR(p.z, 5 + before[2].z, 1e-3f);
                EXPECT_GT(p.y, 15) << "went with the holder";
                break;
            case Then::SetVelocity:
            case Then::Push:
                EXPECT_GT(p.y, before[2].y + 0.8f) << "rose";
                EXPECT_NEAR(p.x, before[2].x, 1e-3f);
                break;
            case Then::SwitchGravityOff:
                EXPECT_NEAR(p.y, before[2].y + 10 * Time::fixedDeltaTime, 0.02f) << "rises at 1 m/s, unpulled";
                break;
        }
        EXPECT_FALSE(target->isSleeping());
        // The script's change is not undone by an old pose, step after step.
        if (c.then == Then::Teleport) {
            local.runFrames(150, Time::fixedDeltaTime);
            EXPECT_NEAR(target->transform().position().x, 9, 1e-3f);
            EXPECT_NEAR(target->transform().position().y, 0.5f, 0.02f);
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(row[size_t(i) + 1]->isSleeping());
            EXPECT_EQ(row[size_t(i) + 1]->transform().position(), before[i]);
        }
        EXPECT_NEAR(late->transform().position().y, 0.5f, 0.02f);
        EXPECT_EQ(w.bodyCount(), 4);
    }
}

}  // namespace
}  // namespace gw::physics_test
