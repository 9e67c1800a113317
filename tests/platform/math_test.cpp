// The math library against hand-worked values: quaternions, Euler angles, vectors, the scalar
// helpers and matrices. Y up, left-handed, degrees.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math.h"

namespace gw {
namespace {

const float s45 = std::sqrt(0.5f);

::testing::AssertionResult near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    // The tolerance bounds the length of the whole difference, not each component, so several
    // small errors add up.
    if (Vec3::distance(a, b) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
}
// Two rotations are the same when they take every axis to the same place (q and -q included).
// The chord stands in for the angle: precise where acos is not.
::testing::AssertionResult sameRotation(Quat a, Quat b, float degrees = 0.01f) {
    // Three axes are checked because one is not enough: two rotations can agree on forward and
    // still differ by a roll about it. The tolerance becomes a chord on the unit sphere, so 0.01
    // degrees allows about 0.000175.
    for (Vec3 axis : {Vec3::forward(), Vec3::up(), Vec3::right()})
        if (Vec3::distance(a * axis, b * axis) > degrees * math::deg2Rad)
            return ::testing::AssertionFailure() << toString(a) << " is not " << toString(b);
    return ::testing::AssertionSuccess();
}
// A heading alone, the simplest turn to check by hand; most expected values below are built from
// it.
Quat yaw(float degrees) { return Quat::angleAxis(degrees, Vec3::up()); }

TEST(MathTest, TurningRightAboutUpTakesForwardToRight) {
    EXPECT_TRUE(near(Quat::angleAxis(90, Vec3::up()) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(near(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right()));
    EXPECT_TRUE(near(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down()));  // positive pitch looks down
    // Positive roll lifts the right side: right goes to up.
    EXPECT_TRUE(near(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up()));
}

TEST(MathTest, QuaternionProductAppliesTheRightOneFirst) {
    Quat y = yaw(90), x = Quat::angleAxis(90, Vec3::right());
    Quat yx = y * x;
    // (0, s, 0, s) * (s, 0, 0, s), worked by hand.
    EXPECT_NEAR(yx.x, 0.5f, 1e-6f);
    EXPECT_NEAR(yx.y, 0.5f, 1e-6f);
    EXPECT_NEAR(yx.z, -0.5f, 1e-6f);
    EXPECT_NEAR(yx.w, 0.5f, 1e-6f);
    for (Vec3 v : {Vec3::forward(), Vec3::up(), Vec3{1, 2, 3}}) EXPECT_TRUE(near(yx * v, y * (x * v)));
    // Order matters here: the pitch takes forward to down first, and the yaw about up leaves down
    // where it is.
    EXPECT_TRUE(near(yx * Vec3::forward(), Vec3::down()));
    // The other way round the yaw takes forward to right, which the pitch about right then cannot
    // move.
    EXPECT_TRUE(near((x * y) * Vec3::forward(), Vec3::right()));
}

TEST(MathTest, InverseUndoesARotation) {
    Quat q = Quat::euler(10, 20, 30);
    EXPECT_TRUE(sameRotation(q * Quat::inverse(q), Quat::identity()));
    EXPECT_TRUE(near(Quat::inverse(q) * (q * Vec3{1, 2, 3}), {1, 2, 3}));
    // A quaternion that is not of unit length still inverts as a product.
    Quat doubled{q.x * 2, q.y * 2, q.z * 2, q.w * 2};
    // A bare conjugate would not do: for a quaternion twice the unit length the product would have
    // w = 4, so the inverse has to divide by the squared length.
    Quat i = Quat::inverse(doubled) * doubled;
    EXPECT_NEAR(i.w, 1, 1e-5f);
    EXPECT_NEAR(Vec3(i.x, i.y, i.z).length(), 0, 1e-5f);
}

TEST(MathTest, AngleBetweenRotations) {
    struct Case {
        Quat a, b;
        float degrees;
    };
    // A rotation about no single axis, so that the q and -q row does not pass thanks to components
    // that happen to be zero.
    Quat q = Quat::euler(10, 20, 30);
    std::vector<Case> cases = {
        {Quat::identity(), yaw(90), 90},
        {yaw(-170), yaw(170), 20},  // the short way round
        {yaw(30), yaw(30), 0},
        {q, Quat{-q.x, -q.y, -q.z, -q.w}, 0},  // q and -q are one orientation
        {Quat::identity(), Quat::angleAxis(180, Vec3::right()), 180},
    };
    // The plain difference between -170 and 170 is 340 degrees; the angle between the orientations
    // must come out as 20 and never above 180.
    for (auto& c : cases) EXPECT_NEAR(Quat::angle(c.a, c.b), c.degrees, 0.01f) << toString(c.a) << toString(c.b);
}

TEST(MathTest, SlerpAndLerpClampTheirUnclampedFormsDoNot) {
    Quat a = Quat::identity(), b = yaw(90);
    struct Case {
        // Both expected columns are yaw in degrees on the way from 0 to 90, so t = 1.5 gives 90
        // when clamped and 135 when not.
        float t, clamped, unclamped;  // the yaw reached
    };
    for (auto& c : std::vector<Case>{{0, 0, 0}, {0.5f, 45, 45}, {1, 90, 90}, {1.5f, 90, 135}, {-0.5f, 0, -45}}) {
        SCOPED_TRACE(c.t);
        EXPECT_TRUE(sameRotation(Quat::slerp(a, b, c.t), yaw(c.clamped)));
        EXPECT_TRUE(sameRotation(Quat::slerpUnclamped(a, b, c.t), yaw(c.unclamped)));
        // The table holds only values of t that clamp to an end or fall on the middle, where the
        // linear blend agrees with the spherical one; a row at 0.25 would fail here.
        EXPECT_TRUE(sameRotation(Quat::lerp(a, b, c.t), yaw(c.clamped), 0.5f));
    }
    // The normalised linear blend meets the spherical one at the ends and the middle only.
    EXPECT_TRUE(sameRotation(Quat::lerp(a, b, 0.5f), yaw(45)));
    // At a quarter of the way the linear blend has turned about 21.6 degrees against 22.5, so the
    // two differ by nearly one degree.
    EXPECT_GT(Vec3::angle(Quat::lerp(a, b, 0.25f) * Vec3::forward(), yaw(22.5f) * Vec3::forward()), 0.1f);
    // Past the end the blend keeps turning the same way.
    float beyond = Vec3::signedAngle(Vec3::forward(), Quat::lerpUnclamped(a, b, 1.5f) * Vec3::forward(), Vec3::up());
    // Worked through, the blend at 1.5 reaches about 124 degrees: past the end, but short of the
    // 135 of the spherical form.
    EXPECT_GT(beyond, 100);
    EXPECT_LT(beyond, 135);
    // Both take the short way: from -170 to 170 through 180, not through 0.
    EXPECT_TRUE(sameRotation(Quat::slerp(yaw(-170), yaw(170), 0.5f), yaw(180)));
    EXPECT_TRUE(sameRotation(Quat::lerp(yaw(-170), yaw(170), 0.5f), yaw(180)));
}

TEST(MathTest, RotateTowardsStepsWithoutOvershooting) {
    EXPECT_TRUE(sameRotation(Quat::rotateTowards(Quat::identity(), yaw(90), 30), yaw(30)));
    // A step longer than the remaining angle lands on the target instead of passing it.
    EXPECT_TRUE(sameRotation(Quat::rotateTowards(Quat::identity(), yaw(90), 120), yaw(90)));
    // Equal rotations leave no angle to divide the step by, and the answer must still be the
    // target.
    EXPECT_TRUE(sameRotation(Quat::rotateTowards(yaw(90), yaw(90), 5), yaw(90)));
    // Ninety steps of one degree arrive exactly.
    Quat q = Quat::identity();
    // The loop runs a hundred times for ninety degrees, so the last steps also show that a
    // rotation that has arrived stays there.
    for (int i = 0; i < 100; ++i) q = Quat::rotateTowards(q, yaw(90), 1);
    EXPECT_TRUE(sameRotation(q, yaw(90)));
}

TEST(MathTest, LookRotation) {
    struct Case {
        Vec3 forward, up;
        // The full orientation is compared, not just the facing, so a wrong roll is caught as
        // well.
        Quat expected;
    };
    std::vector<Case> cases = {
        {{0, 0, 1}, {0, 1, 0}, Quat::identity()},
        {{1, 0, 0}, {0, 1, 0}, yaw(90)},
        {{0, 0, -1}, {0, 1, 0}, yaw(180)},
        {{1, 0, 1}, {0, 1, 0}, yaw(45)},  // length does not matter
        {{0, -1, 0}, {0, 0, 1}, Quat::euler(90, 0, 0)},
        {{0, 0, 1}, {1, 0, 0}, Quat::euler(0, 0, -90)},  // rolled so that up points right
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.forward) + " up " + toString(c.up));
        Quat q = Quat::lookRotation(c.forward, c.up);
        EXPECT_TRUE(sameRotation(q, c.expected));
        // A forward of any length gives a unit result: {1, 0, 1} must come back as its normalised
        // form.
        EXPECT_TRUE(near(q * Vec3::forward(), c.forward.normalized()));
    }
    // Straight up with the default up still faces where asked; nothing at all gives no turn.
    EXPECT_TRUE(near(Quat::lookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0}));
    EXPECT_TRUE(sameRotation(Quat::lookRotation({0, 0, 0}), Quat::identity()));
}

TEST(MathTest, FromToRotation) {
    struct Case {
        Vec3 from, to;
    };
    // The opposite pairs are the hard rows: their cross product vanishes, so there is no axis to
    // read from it and one has to be chosen.
    for (auto& c : std::vector<Case>{{{1, 0, 0}, {0, 1, 0}},
                                     {{0, 0, 1}, {0, 0, -1}},  // opposite: any half turn that fits
                                     {{1, 0, 0}, {-1, 0, 0}},
                                     {{0, 2, 0}, {0, 0, 5}},  // lengths do not matter
                                     {{1, 1, 0}, {1, 1, 0}}}) {
        SCOPED_TRACE(toString(c.from) + " to " + toString(c.to));
        Quat q = Quat::fromToRotation(c.from, c.to);
        EXPECT_TRUE(near(q * c.from.normalized(), c.to.normalized()));
        // The rotation must also be the shortest one. Without this check an extra twist about the
        // target direction would pass, since it leaves the mapped vector unchanged.
        EXPECT_NEAR(Quat::angle(Quat::identity(), q), Vec3::angle(c.from, c.to), 0.05f);
    }
}

TEST(MathTest, EulerAnglesRoundTrip) {
    // Including straight down and up (x = 90 and 270), where yaw and roll are one freedom: the
    // reading folds the roll into the yaw but means the same orientation.
    std::vector<Vec3> angles = {{0, 0, 0},       {30, 45, 60},  {350, 10, 200}, {89, 30, 20},
                                {89.9f, 30, 20}, {90, 30, 20},  {90, 0, 0},     {270, 30, 20},
                                {-90, 120, 45},  {45, 180, 90}, {10, 359, 1},   {89.99f, 0, 45}};
    // The angles read may differ from those put in, so only their range and the orientation they
    // rebuild are compared. An x of -90, for one, has to be read as 270.
    for (Vec3 e : angles) {
        SCOPED_TRACE(toString(e));
        Quat q = Quat::euler(e);
        Vec3 read = q.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(read[i], 0);
            // The upper bound is strict: a full turn must read as 0, not 360.
            EXPECT_LT(read[i], 360);
        }
        EXPECT_TRUE(sameRotation(Quat::euler(read), q, 0.002f)) << "read back as " << toString(read);
    }
    // Looking straight down with no roll to fold in, the yaw must come back untouched as 30.
    Vec3 gimbal = Quat::euler(90, 30, 0).eulerAngles();
    EXPECT_NEAR(gimbal.x, 90, 1e-3f);
    EXPECT_NEAR(gimbal.y, 30, 1e-3f);
    EXPECT_NEAR(gimbal.z, 0, 1e-3f);
}

TEST(MathTest, AngleAxisRoundTrip) {
    Vec3 axis = Vec3{1, 2, 3}.normalized();
    float degrees = 0;
    Vec3 back;
    // The result comes back through the two arguments, an angle in degrees and a unit axis.
    Quat::angleAxis(75, axis).toAngleAxis(degrees, back);
    EXPECT_NEAR(degrees, 75, 1e-3f);
    EXPECT_TRUE(near(back, axis));
    // The angle is reported as positive, so the sign of the turn moves to the axis.
    Quat::angleAxis(-75, axis).toAngleAxis(degrees, back);  // the same turn the other way round
    EXPECT_NEAR(degrees, 75, 1e-3f);
    EXPECT_TRUE(near(back, -axis));
}

TEST(MathTest, VectorHelpers) {
    EXPECT_FLOAT_EQ(Vec3::distance({1, 2, 3}, {4, 6, 3}), 5);
    EXPECT_FLOAT_EQ(Vec3::dot({1, 2, 3}, {4, 5, 6}), 32);
    // The order of the factors fixes the sign: up crossed with right would give backwards.
    EXPECT_TRUE(near(Vec3::cross(Vec3::right(), Vec3::up()), Vec3::forward()));
    // A zero vector has no direction; it must stay zero rather than turn into NaN from a division
    // by its length.
    EXPECT_TRUE(near(Vec3{0, 0, 0}.normalized(), {0, 0, 0}));
    EXPECT_TRUE(near(Vec3{3, 0, 4}.normalized(), {0.6f, 0, 0.8f}));
    // The length is 5, so a limit of 2.5 halves each component and keeps the direction; a limit of
    // 10 changes nothing.
    EXPECT_TRUE(near(Vec3::clampMagnitude({3, 0, 4}, 2.5f), {1.5f, 0, 2}));
    EXPECT_TRUE(near(Vec3::clampMagnitude({3, 0, 4}, 10), {3, 0, 4}));
    EXPECT_TRUE(near(Vec3::lerp({0, 0, 0}, {10, 0, 0}, 1.5f), {10, 0, 0}));
    EXPECT_TRUE(near(Vec3::lerpUnclamped({0, 0, 0}, {10, 0, 0}, 1.5f), {15, 0, 0}));
    // The target's length of 5 must cancel out, leaving only the part along y.
    EXPECT_TRUE(near(Vec3::project({2, 3, 4}, {0, 5, 0}), {0, 3, 0}));
    // Projecting onto a zero vector would divide by its squared length, so it has to be caught and
    // give zero.
    EXPECT_TRUE(near(Vec3::project({2, 3, 4}, {0, 0, 0}), {0, 0, 0}));
    EXPECT_TRUE(near(Vec3::projectOnPlane({2, 3, 4}, {0, 1, 0}), {2, 0, 4}));
}

TEST(MathTest, AnglesBetweenVectors) {
    struct Case {
        Vec3 from, to;
        // The unsigned angle and the signed one seen about up; they have the same size and differ
        // only in sign.
        float angle, signedAboutUp;
    };
    std::vector<Case> cases = {
        {{0, 0, 1}, {1, 0, 0}, 90, 90},  // turning right about up is positive
        {{0, 0, 1}, {-1, 0, 0}, 90, -90}, {{1, 0, 0}, {-1, 0, 0}, 180, 180}, {{0, 0, 1}, {0, 0, 3}, 0, 0},
        {{0, 0, 1}, {1, 0, 1}, 45, 45},   {{0, 0, 0}, {1, 0, 0}, 0, 0},  // a zero vector has no angle
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.from) + " to " + toString(c.to));
        EXPECT_NEAR(Vec3::angle(c.from, c.to), c.angle, 0.01f);
        // For opposite vectors the sign is undecided, since the cross product is zero; the table
        // fixes it at +180.
        EXPECT_NEAR(Vec3::signedAngle(c.from, c.to, Vec3::up()), c.signedAboutUp, 0.01f);
    }
}

TEST(MathTest, MoveTowardsNeverOvershoots) {
    EXPECT_TRUE(near(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0}));
    EXPECT_TRUE(near(Vec3::moveTowards({0, 0, 0}, {10, 0, 0}, 30), {10, 0, 0}));
    // Already at the target, the distance is zero and there is no direction to step along.
    EXPECT_TRUE(near(Vec3::moveTowards({1, 1, 1}, {1, 1, 1}, 3), {1, 1, 1}));
    EXPECT_FLOAT_EQ(math::moveTowards(0, 10, 3), 3);
    // The step is given as a positive size and its direction comes from the target, so the value
    // can move down as well as up.
    EXPECT_FLOAT_EQ(math::moveTowards(10, 0, 3), 7);
    EXPECT_FLOAT_EQ(math::moveTowards(0, 2, 3), 2);
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_FLOAT_EQ(math::clamp(5.0f, 0.0f, 1.0f), 1);
    EXPECT_FLOAT_EQ(math::clamp(-5.0f, 0.0f, 1.0f), 0);
    // The helper must also work on integers and hand back an integer, not only on floats.
    EXPECT_EQ(math::clamp(7, 1, 5), 5);
    EXPECT_EQ(math::clamp(-7, 1, 5), 1);
    EXPECT_FLOAT_EQ(math::clamp01(0.25f), 0.25f);
    // t is held to 0..1, so 2 gives the end value 20; the unclamped form carries on to 30.
    EXPECT_FLOAT_EQ(math::lerp(10, 20, 2), 20);
    EXPECT_FLOAT_EQ(math::lerpUnclamped(10, 20, 2), 30);
    EXPECT_FLOAT_EQ(math::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_FLOAT_EQ(math::inverseLerp(10, 20, 25), 1);
    // An empty range would divide by zero, and 0 is the agreed answer.
    EXPECT_FLOAT_EQ(math::inverseLerp(10, 10, 25), 0);
    // The value climbs to 2 and comes back: 3 is one past the top, so it reads 1. A full cycle is
    // 4 long, so 4.5 is half a unit into the next climb.
    EXPECT_FLOAT_EQ(math::pingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(math::pingPong(4.5f, 2), 0.5f);
    EXPECT_FLOAT_EQ(math::sign(-0.5f), -1);
    // Zero counts as positive, so the sign is never 0 and can be used as a factor without wiping
    // out a value.
    EXPECT_FLOAT_EQ(math::sign(0), 1);
    EXPECT_TRUE(math::approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(math::approximately(1.0f, 1.001f));
}

TEST(MathTest, RepeatAndAngleWrapping) {
    struct Repeat {
        float t, length, expected;
    };
    // Negative input wraps up into the range instead of keeping its sign as a plain remainder
    // would: -0.5 in 2 is 1.5, just as 5.5 - 4 is.
    for (auto& c :
         std::vector<Repeat>{{370, 360, 10}, {-10, 360, 350}, {720, 360, 0}, {5.5f, 2, 1.5f}, {-0.5f, 2, 1.5f}})
        EXPECT_NEAR(math::repeat(c.t, c.length), c.expected, 1e-4f) << c.t << " in " << c.length;

    struct Delta {
        float from, to, expected;
    };
    // The shortest signed turn from one angle to the other. 10 to 350 is 340 one way, so it must
    // come out as -20; an exact half turn is +180 whether the target was given as 180 or -180.
    for (auto& c : std::vector<Delta>{{10, 350, -20},
                                      {350, 10, 20},
                                      {0, 180, 180},
                                      {0, 190, -170},
                                      {720, 10, 10},
                                      {-30, 30, 60},
                                      {0, -180, 180}})
        EXPECT_NEAR(math::deltaAngle(c.from, c.to), c.expected, 1e-4f) << c.from << " to " << c.to;

    EXPECT_NEAR(math::wrapAngle360(-90), 270, 1e-4f);
    // The range includes 0 and leaves out 360.
    EXPECT_NEAR(math::wrapAngle360(360), 0, 1e-4f);
    EXPECT_NEAR(math::wrapAngle180(270), -90, 1e-4f);
    // Here the upper end is kept: 180 stays 180 and does not flip to -180.
    EXPECT_NEAR(math::wrapAngle180(180), 180, 1e-4f);
}

TEST(MathTest, AnglesBlendTheShortWay) {
    // The blend goes 10 degrees up from 350 and may return 360 rather than 0, so the result is
    // wrapped before it is compared.
    EXPECT_NEAR(math::wrapAngle360(math::lerpAngle(350, 10, 0.5f)), 0, 1e-3f);
    EXPECT_NEAR(math::lerpAngle(10, 350, 0.5f), 0, 1e-3f);
    EXPECT_NEAR(math::lerpAngle(0, 90, 2), 90, 1e-3f);  // clamped
    EXPECT_NEAR(math::moveTowardsAngle(350, 10, 5), 355, 1e-3f);
    EXPECT_NEAR(math::moveTowardsAngle(350, 10, 30), 10, 1e-3f);
    // The short way from 10 to 340 is down, so 15 degrees lead to -5, which is 355 once wrapped.
    EXPECT_NEAR(math::wrapAngle360(math::moveTowardsAngle(10, 340, 15)), 355, 1e-3f);
}

TEST(MathTest, SmoothDampConvergesWithoutOvershooting) {
    struct Case {
        float from, to, smoothTime, maxSpeed;
    };
    // The last row limits the speed to 20: covering 100 units takes at least 5 s, well inside the
    // 10 s that are simulated.
    for (auto& c : std::vector<Case>{{0, 10, 0.3f, INFINITY}, {5, -5, 1.0f, INFINITY}, {0, 100, 0.2f, 20}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " to " << c.to);
        const float dt = 1.0f / 60.0f;
        float x = c.from, velocity = 0;
        float fastest = 0;
        for (int frame = 0; frame < 60 * 10; ++frame) {
            float before = x;
            // The velocity is carried from frame to frame by the function itself; resetting it
            // inside the loop would make every frame start from rest.
            x = math::smoothDamp(x, c.to, velocity, c.smoothTime, dt, c.maxSpeed);
            // Speed is measured from the positions, not from the velocity reported, so the limit
            // is tested on the actual movement.
            fastest = std::max(fastest, std::fabs(x - before) / dt);
            // Always between where it was and the target.
            EXPECT_LE(std::fabs(c.to - x), std::fabs(c.to - before) + 1e-5f);
        }
        EXPECT_NEAR(x, c.to, 1e-3f);
        EXPECT_NEAR(velocity, 0, 1e-2f);
        // Without a finite limit there is nothing to compare the top speed with.
        if (std::isfinite(c.maxSpeed)) {
            EXPECT_LE(fastest, c.maxSpeed * 1.01f);
        }
    }
    float v = 0;
    // Starting on the target must not disturb the value or leave a velocity behind.
    EXPECT_FLOAT_EQ(math::smoothDamp(3, 3, v, 0.3f, 0.02f), 3);
    EXPECT_FLOAT_EQ(v, 0);
}

TEST(MathTest, MatrixFromPositionRotationScaleAndItsInverse) {
    Vec3 t{1, 2, 3}, s{2, 3, 4};
    Quat r = Quat::euler(10, 20, 30);
    Mat4 m = Mat4::trs(t, r, s);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{-2, 5, 0.5f}}) {
        SCOPED_TRACE(toString(p));
        // Scale first, then rotation, then translation; with three different scales any other
        // order gives another point.
        EXPECT_TRUE(near(m.transformPoint(p), t + r * Vec3::scale(s, p)));
        // A vector has no place, so the translation must be left out of it.
        EXPECT_TRUE(near(m.transformVector(p), r * Vec3::scale(s, p)));
        EXPECT_TRUE(near(m.inverse().transformPoint(m.transformPoint(p)), p));
    }
    // Multiplying by the inverse on the right also checks the entries that transforming points
    // does not show, such as the bottom row.
    Mat4 identity = m * m.inverse();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_NEAR(identity.at(row, col), row == col ? 1 : 0, 1e-5f);
    // Column-major: the translation sits in the last column.
    EXPECT_FLOAT_EQ(m.at(0, 3), 1);
    // Element 13 is column 3, row 1 (3 x 4 + 1), which holds the y of the translation.
    EXPECT_FLOAT_EQ(m.m[13], 2);
    // Products compose right to left, like the transforms they stand for.
    Mat4 a = Mat4::trs({5, 0, 0}, Quat::identity(), {1, 1, 1}), b = Mat4::trs({}, Quat::euler(0, 90, 0), {2, 2, 2});
    // b acts first: it scales {0, 0, 1} to {0, 0, 2} and turns it to {2, 0, 0}, then a adds 5. In
    // the other order the translation would be scaled and turned as well.
    EXPECT_TRUE(near((a * b).transformPoint({0, 0, 1}), {7, 0, 0}));
}

}  // namespace
}  // namespace gw
