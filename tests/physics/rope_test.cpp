// The rope controller: link bodies, extension, and the drawing curve.
#include "platform/physics/rope.h"
#include "physics_fixture.h"
#include "platform/physics/joint.h"

namespace gw::physics_test {
namespace {

using Ropes = PhysicsTest;

TEST_F(Ropes, BezierGivesElevenPointsFromTheFirstControlPointToTheLast) {
    std::vector<Vec3> out{Vec3(9, 9, 9)};
    cubicBezier({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, out);
    ASSERT_EQ(out.size(), 11u);
    for (Vec3 p : out) EXPECT_EQ(p, Vec3::zero());

    // Along a straight line the points fall at t = 0, 0.1, ..., 0.9 and then the end itself.
    Vec3 a{0, 0, 0}, d{0, -9, 0};
    cubicBezier(a, {0, -3, 0}, {0, -6, 0}, d, out);
    ASSERT_EQ(out.size(), 11u);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[size_t(i)].y, -0.9f * float(i), 1e-4) << i;
    EXPECT_EQ(out.back(), d);
    // A bent curve leaves the straight line between its ends.
    Vec3 mid = bezierPoint(a, {6, 0, 0}, {6, -9, 0}, d, 0.5f);
    EXPECT_NEAR(mid.x, 4.5f, 1e-5);
    EXPECT_NEAR(mid.y, -4.5f, 1e-5);
}

TEST_F(Ropes, PayingOutLowersTheHookAndHaulingInRaisesIt) {
    GameObject* jib = rt.createObject("jib");
    jib->transform().setPosition({0, 20, 0});
    RigidBody* hook = ball("hook", {0, 14, 0}, 0.3f)->addComponent<RigidBody>();
    hook->setMass(5);
    // Set up before it wakes, as a scene file would.
    rt.beginCreation();
    GameObject* ropeObject = rt.createObject("rope");
    auto* rope = ropeObject->addComponent<Rope>();
    rope->startPoint = &jib->transform();
    rope->endBody = hook;
    rope->minLength = 2;
    rope->maxLength = 15;
    rope->linkCount = 8;
    rope->setExtension(3);  // 5 m
    rt.endCreation();
    // It made its links (children of the rope object) when it woke.
    ASSERT_EQ(rope->linkBodyCount(), 8);
    EXPECT_EQ(ropeObject->transform().childCount(), 8);
    EXPECT_EQ(rope->link(3)->gameObject().getComponent<BallJoint>()->connectedBody.get(), rope->link(2));
    seconds(4);
    float hangs = hook->transform().position().y;
    EXPECT_NEAR(hangs, 15, 0.4);  // 20 - 5

    for (int i = 0; i < 100; ++i) {  // paying out for two seconds at 2 m/s
        rope->setExtension(rope->extension() + 2 * Time::fixedDeltaTime);
        steps(1);
    }
    seconds(3);
    EXPECT_NEAR(rope->ropeLength(), 9, 1e-3);
    EXPECT_NEAR(hook->transform().position().y, 11, 0.5);

    rope->setRopeLength(3);
    seconds(4);
    EXPECT_NEAR(hook->transform().position().y, 17, 0.5);

    // The drawing runs from the jib to the hook.
    std::vector<Vec3> points = rope->points();
    ASSERT_EQ(points.size(), 11u);
    EXPECT_NEAR(Vec3::distance(points.front(), {0, 20, 0}), 0, 1e-3);
    EXPECT_NEAR(Vec3::distance(points.back(), hook->transform().position()), 0, 1e-3);
}

TEST_F(Ropes, ExtensionStaysWithinTheRopesLengths) {
    auto* rope = rt.createObject("rope")->addComponent<Rope>();
    rope->minLength = 1;
    rope->maxLength = 6;
    rope->setExtension(-3);
    EXPECT_EQ(rope->extension(), 0);
    rope->setExtension(10);
    EXPECT_EQ(rope->extension(), 5);
    EXPECT_EQ(rope->ropeLength(), 6);
}

TEST_F(Ropes, FrozenLinksAreLaidOutStraightByAnUpdate) {
    GameObject* jib = rt.createObject("jib");
    jib->transform().setPosition({0, 10, 0});
    rt.beginCreation();
    GameObject* ropeObject = rt.createObject("rope", &jib->transform());
    auto* rope = ropeObject->addComponent<Rope>();
    rope->linkCount = 4;
    rope->setRopeLength(4);
    rt.endCreation();
    seconds(1);
    for (int i = 0; i < rope->linkBodyCount(); ++i) rope->link(i)->setKinematic(true);
    rope->setRopeLength(8);
    rope->updateRope();
    steps(1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(rope->link(i)->transform().position().y, 10 - 2 * (i + 0.5f), 1e-3) << i;
}

// A heavy hook, and a load fixed under it, on a rope of light links: each case hangs at the rope's
// length, however heavy, while a hook set on a floor with rope to spare is not lifted.
struct HangCase {
    const char* name;
    float hookMass;
    float loadMass;  // fixed under the hook; 0: none
    float floor;     // height of a floor under the hook; below zero: none
    float hangsAt;   // the hook's height once still
};

void PrintTo(const HangCase& c, std::ostream* os) { *os << c.name; }

class RopeHangs : public PhysicsTest, public ::testing::WithParamInterface<HangCase> {};

TEST_P(RopeHangs, TheHookHangsAtTheRopesLengthAndASlackRopePullsNothing) {
    const HangCase& c = GetParam();
    GameObject* jib = rt.createObject("jib");
    jib->transform().setPosition({0, 10, 0});
    if (c.floor >= 0) box("floor", {0, c.floor - 0.5f, 0}, {10, 1, 10});
    RigidBody* hook =
        box("hook", {0, std::max(5.7f, c.floor + 0.3f), 0}, {0.6f, 0.6f, 0.6f})->addComponent<RigidBody>();
    hook->setMass(c.hookMass);
    rt.beginCreation();
    auto* rope = rt.createObject("rope")->addComponent<Rope>();
    rope->startPoint = &jib->transform();
    rope->endBody = hook;
    rope->endAnchor = {0, 0.3f, 0};
    rope->linkCount = 8;
    rope->setRopeLength(4);
    rt.endCreation();
    if (c.loadMass > 0) {
        RigidBody* load = dynamicBox("load", {0, 5.1f, 0}, {2, 0.3f, 0.4f}, c.loadMass);
        load->gameObject().addComponent<FixedJoint>()->connectedBody = hook;
        rope->endLoad = load;
    }
    seconds(5);
    EXPECT_NEAR(hook->transform().position().y, c.hangsAt, 0.1f);
    EXPECT_LT(hook->velocity().length(), 0.05f) << "and hangs still";
    seconds(5);
    EXPECT_NEAR(hook->transform().position().y, c.hangsAt, 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Ropes, RopeHangs,
                         ::testing::Values(HangCase{"LightHook", 5, 0, -1, 5.7f},
                                           HangCase{"HeavyHook", 40, 0, -1, 5.7f},
                                           HangCase{"HookWithALoad", 40, 150, -1, 5.7f},
                                           HangCase{"SlackOnAFloor", 40, 0, 6.5f, 6.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gw::physics_test
