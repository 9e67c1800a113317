// Transforms against values worked out by hand: world poses through a hierarchy with rotation and
// scale, Euler angles, the axes of a turned object, conversions between spaces, rotating and
// aiming. Conventions: Y up, left-handed, degrees; turning +90 about Y takes forward to right.
#include <gtest/gtest.h>

#include "platform/runtime.h"

namespace gw {
namespace {

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    if (Vec3::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
}
// Euler angles as read back: each in [0, 360) and equal to the expected angle.
::testing::AssertionResult sameAngles(Vec3 got, Vec3 expected, float tolerance = 1e-3f) {
    for (int i = 0; i < 3; ++i) {
        if (got[i] < 0 || got[i] >= 360) return ::testing::AssertionFailure() << toString(got) << " leaves 0..360";
        if (std::fabs(math::deltaAngle(got[i], expected[i])) > tolerance)
            return ::testing::AssertionFailure() << toString(got) << " is not " << toString(expected);
    }
    return ::testing::AssertionSuccess();
}
::testing::AssertionResult sameRotation(Quat a, Quat b, float degrees = 0.01f) {
    for (Vec3 axis : {Vec3::forward(), Vec3::up(), Vec3::right()})
        if (Vec3::distance(a * axis, b * axis) > degrees * math::deg2Rad)
            return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
    return ::testing::AssertionSuccess();
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    Vec3 scale{1, 1, 1};
};

class TransformTest : public ::testing::Test {
protected:
    // parent / child / grandchild, each posed locally.
    Transform* chain(std::vector<Pose> poses) {
        Transform* parent = nullptr;
        for (auto& p : poses) {
            GameObject* go = rt.createObject("node", parent);
            Transform& t = go->transform();
            t.setLocalPosition(p.position);
            t.setLocalEulerAngles(p.euler);
            t.setLocalScale(p.scale);
            parent = &t;
        }
        return parent;
    }
    Runtime rt;
};

TEST_F(TransformTest, WorldPoseThroughAHierarchy) {
    struct Case {
        const char* name;
        std::vector<Pose> chain;
        Vec3 position, forward, up, lossyScale;
    };
    std::vector<Case> cases = {
        {"a single object", {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}}, {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}},
        // (1,0,0) doubled and turned right is (0,0,-2), plus the parent's (1,2,3).
        {"child of a turned, scaled parent",
         {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {}, {1, 1, 1}}},
         {1, 2, 1},
         {1, 0, 0},
         {0, 1, 0},
         {2, 2, 2}},
        // The grandchild sits at (0,0,1) under a child pitched 90 degrees down: (0,-1,0) there, so
        // (1,-1,0) in the parent, doubled (2,-2,0), turned right (0,-2,-2), plus (1,2,3).
        {"three levels, uniform scale",
         {{{1, 2, 3}, {0, 90, 0}, {2, 2, 2}}, {{1, 0, 0}, {90, 0, 0}, {1, 1, 1}}, {{0, 0, 1}, {}, {1, 1, 1}}},
         {1, 0, 1},
         {0, -1, 0},
         {1, 0, 0},
         {2, 2, 2}},
        // A parent stretched along x, a child turned right: the grandchild's (0,0,1) becomes
        // (1,0,0) in the parent's space, stretched to (2,0,0).
        {"non-uniform scale above a turned child",
         {{{0, 0, 0}, {}, {2, 1, 1}}, {{0, 0, 0}, {0, 90, 0}, {1, 1, 1}}, {{0, 0, 1}, {}, {1, 1, 1}}},
         {2, 0, 0},
         {1, 0, 0},
         {0, 1, 0},
         {2, 1, 1}},
        // Grandchild (0,0,1) scaled by the child's (1,1,2): (0,0,2); turned right: (2,0,0); plus
        // (1,1,0): (3,1,0); stretched by (1,3,1): (3,3,0); rolled 90 about z: (-3,3,0); plus (5,0,0).
        {"three levels, rotation and non-uniform scale at every level",
         {{{5, 0, 0}, {0, 0, 90}, {1, 3, 1}}, {{1, 1, 0}, {0, 90, 0}, {1, 1, 2}}, {{0, 0, 1}, {}, {1, 1, 1}}},
         {2, 3, 0},
         {0, 1, 0},
         {-1, 0, 0},
         {1, 3, 2}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* t = chain(c.chain);
        EXPECT_TRUE(near(t->position(), c.position));
        EXPECT_TRUE(near(t->forward(), c.forward));
        EXPECT_TRUE(near(t->up(), c.up));
        EXPECT_TRUE(near(t->lossyScale(), c.lossyScale));
        // The parent maps the local position to the world one and back.
        if (Transform* p = t->parent()) {
            EXPECT_TRUE(near(p->transformPoint(t->localPosition()), c.position));
            EXPECT_TRUE(near(p->inverseTransformPoint(c.position), t->localPosition()));
        }
        // The matrix agrees with the transform.
        EXPECT_TRUE(near(t->localToWorldMatrix().transformPoint({0, 0, 0}), c.position));
        Vec3 somewhere{0.5f, -2, 3};
        EXPECT_TRUE(near(t->localToWorldMatrix().transformPoint(somewhere), t->transformPoint(somewhere)));
        EXPECT_TRUE(near(t->worldToLocalMatrix().transformPoint(t->transformPoint(somewhere)), somewhere));
    }
}

TEST_F(TransformTest, SettingTheWorldPoseUnderAScaledTurnedParent) {
    Transform* t = chain({{{5, 0, 0}, {0, 0, 90}, {1, 3, 1}}, {{1, 1, 0}, {0, 90, 0}, {1, 1, 2}}, {}});
    Vec3 target{-4, 7, 2.5f};
    t->setPosition(target);
    EXPECT_TRUE(near(t->position(), target));
    Quat aim = Quat::euler(10, 20, 30);
    t->setRotation(aim);
    EXPECT_TRUE(sameRotation(t->rotation(), aim));
    EXPECT_TRUE(near(t->position(), target));
    t->setPositionAndRotation({1, 1, 1}, Quat::identity());
    EXPECT_TRUE(near(t->position(), {1, 1, 1}));
    EXPECT_TRUE(sameRotation(t->rotation(), Quat::identity()));
}

TEST_F(TransformTest, PointsVectorsAndDirectionsRoundTrip) {
    Transform* t = chain({{{5, 0, 0}, {0, 0, 90}, {1, 3, 1}}, {{1, 1, 0}, {30, 90, 0}, {1, 1, 2}}});
    for (Vec3 v : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.5f, 9}}) {
        SCOPED_TRACE(toString(v));
        EXPECT_TRUE(near(t->inverseTransformPoint(t->transformPoint(v)), v));
        EXPECT_TRUE(near(t->transformPoint(t->inverseTransformPoint(v)), v));
        EXPECT_TRUE(near(t->inverseTransformVector(t->transformVector(v)), v));
        EXPECT_TRUE(near(t->inverseTransformDirection(t->transformDirection(v)), v));
        // A vector is a difference of points; a direction keeps its length.
        EXPECT_TRUE(near(t->transformVector(v), t->transformPoint(v) - t->transformPoint({0, 0, 0}), 1e-3f));
        EXPECT_NEAR(t->transformDirection(v).length(), v.length(), 1e-4f);
    }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vec3 set, read;
    };
    std::vector<Case> cases = {
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 370, 0}, {0, 10, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, 0, -45}, {0, 0, 315}},
        {{30, 45, 60}, {30, 45, 60}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 720, 0}, {0, 0, 0}},
        {{400, 0, 0}, {40, 0, 0}},
        // A pitch past straight down reads as the same orientation approached the other way.
        {{120, 0, 0}, {60, 180, 180}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.set));
        Transform& t = rt.createObject("o")->transform();
        t.setLocalEulerAngles(c.set);
        EXPECT_TRUE(sameAngles(t.localEulerAngles(), c.read));
        EXPECT_TRUE(sameAngles(t.eulerAngles(), c.read));
        t.setEulerAngles(c.set);
        EXPECT_TRUE(sameAngles(t.eulerAngles(), c.read));
    }
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    Vec3 e{30, 45, 60};
    Quat combined = Quat::euler(e);
    Quat byHand = Quat::euler(0, e.y, 0) * Quat::euler(e.x, 0, 0) * Quat::euler(0, 0, e.z);
    EXPECT_TRUE(sameRotation(combined, byHand));
    // By hand: rolling 90 about z takes right to up, and turning about y leaves up alone; had y
    // gone first, right would have become back.
    EXPECT_TRUE(near(Quat::euler(0, 90, 90) * Vec3::right(), {0, 1, 0}));
    // Pitching 90 takes forward to down, which no turn about y changes.
    EXPECT_TRUE(near(Quat::euler(90, 90, 0) * Vec3::forward(), {0, -1, 0}));
    EXPECT_TRUE(near(Quat::euler(90, 90, 0) * Vec3::right(), {0, 0, -1}));
}

TEST_F(TransformTest, AxesOfATurnedObject) {
    struct Case {
        Vec3 euler, forward, right, up;
    };
    std::vector<Case> cases = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},     {{0, 90, 0}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 180, 0}, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}, {{90, 0, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{-90, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},  {{0, 0, 90}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.euler));
        Transform& t = rt.createObject("o")->transform();
        t.setEulerAngles(c.euler);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(near(t.right(), c.right));
        EXPECT_TRUE(near(t.up(), c.up));
    }
}

TEST_F(TransformTest, RotateInSelfOrWorldSpace) {
    // Facing right, then pitching 90: about its own x it looks down; about the world's x, which
    // now runs along its forward, it rolls and keeps looking right.
    Transform& self = rt.createObject("self")->transform();
    self.setEulerAngles({0, 90, 0});
    self.rotate({90, 0, 0}, Space::Self);
    EXPECT_TRUE(near(self.forward(), {0, -1, 0}));

    Transform& world = rt.createObject("world")->transform();
    world.setEulerAngles({0, 90, 0});
    world.rotate({90, 0, 0}, Space::World);
    EXPECT_TRUE(near(world.forward(), {1, 0, 0}));
    EXPECT_TRUE(near(world.up(), {0, 0, 1}));

    // The axis-angle form agrees, and a child's self space is its own, not its parent's.
    Transform& parent = rt.createObject("parent")->transform();
    parent.setEulerAngles({0, 90, 0});
    Transform& child = rt.createObject("child", &parent)->transform();
    child.rotate(Vec3::right(), 90, Space::Self);
    EXPECT_TRUE(near(child.forward(), {0, -1, 0}));
    EXPECT_TRUE(near(child.up(), {1, 0, 0}));
    child.rotate(Vec3::right(), -90, Space::World);  // world x runs along its up now: a turn
    EXPECT_TRUE(near(child.forward(), {0, 0, 1}));
    EXPECT_TRUE(near(child.up(), {1, 0, 0}));
}

TEST_F(TransformTest, TranslateInSelfOrWorldSpace) {
    Transform& t = rt.createObject("o")->transform();
    t.setEulerAngles({0, 90, 0});
    t.setLocalScale({3, 3, 3});  // scale does not lengthen a step
    t.translate({0, 0, 1}, Space::Self);
    EXPECT_TRUE(near(t.position(), {1, 0, 0}));
    t.translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(near(t.position(), {1, 0, 1}));
}

TEST_F(TransformTest, RotateAroundAPoint) {
    Transform& t = rt.createObject("o")->transform();
    t.setPosition({3, 1, 0});
    t.rotateAround({1, 0, 0}, Vec3::up(), 90);
    // (2,1,0) from the pivot, turned right: (0,1,-2).
    EXPECT_TRUE(near(t.position(), {1, 1, -2}));
    EXPECT_TRUE(near(t.forward(), {1, 0, 0}));
    t.rotateAround({1, 0, 0}, Vec3::up(), -90);
    EXPECT_TRUE(near(t.position(), {3, 1, 0}));
    EXPECT_TRUE(near(t.forward(), {0, 0, 1}));
}

TEST_F(TransformTest, LookAt) {
    struct Case {
        Vec3 from, target, forward;
        Vec3 euler;
    };
    const float s = std::sqrt(0.5f);
    std::vector<Case> cases = {
        {{0, 0, 0}, {10, 0, 0}, {1, 0, 0}, {0, 90, 0}},
        {{1, 1, 1}, {1, 1, -5}, {0, 0, -1}, {0, 180, 0}},
        {{0, 0, 0}, {0, 5, 5}, {0, s, s}, {315, 0, 0}},
        {{2, 0, 2}, {0, 0, 0}, {-s, 0, -s}, {0, 225, 0}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.target));
        Transform& t = rt.createObject("o")->transform();
        t.setPosition(c.from);
        t.lookAt(c.target);
        EXPECT_TRUE(near(t.forward(), c.forward));
        EXPECT_TRUE(sameAngles(t.eulerAngles(), c.euler));
        EXPECT_NEAR(t.right().y, 0, 1e-5f);  // no roll
    }
    // Under a turned parent the aim is in world space all the same.
    Transform& parent = rt.createObject("parent")->transform();
    parent.setEulerAngles({0, 0, 45});
    Transform& child = rt.createObject("child", &parent)->transform();
    child.lookAt({0, 0, -3});
    EXPECT_TRUE(near(child.forward(), {0, 0, -1}));
    // Looking at its own position changes nothing.
    Quat before = child.rotation();
    child.lookAt(child.position());
    EXPECT_TRUE(sameRotation(child.rotation(), before));
}

}  // namespace
}  // namespace gw
