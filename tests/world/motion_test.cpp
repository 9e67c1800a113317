// The props that move by themselves: bobbing, spinning, the turntable and the rolling ball.
#include <cmath>
#include <vector>

#include "world/BackAndForth.h"
#include "world/RotateSphere.h"
#include "world/RotateVehicle.h"
#include "world/rotate.h"
#include "world/world_fixture.h"

namespace gw::world_test {
namespace {

using Motion = WorldTest;

TEST_F(Motion, BackAndForthSwingsAlongItsWeightsBySineOfGameTime) {
    // Each row gives whole-number weights for the axes, then the swing and the speed. The offset
    // on an axis is weight * delta * sin(time * speed), so weight 2 with delta 1 reaches 2 either
    // way.
    const struct {
        int x, y, z;
        float delta, speed;
    } cases[] = {
        {0, 1, 0, 1.5f, 2},                    // the defaults: 1.5 up and down, a period of pi
        {1, 0, 0, 0.5f, 1}, {1, 0, -1, 2, 4},  // both axes at once, opposite ways
        {0, 2, 0, 1, 3},                       // a weight of 2 doubles the swing
        {0, 0, 0, 1.5f, 2},                    // no weight: it stays
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "weights " << c.x << c.y << c.z << " delta " << c.delta << " speed " << c.speed);
        // A start away from the origin shows that the swing is added to the place the prop had,
        // not written over it.
        GameObject* prop = object("Buoy", {3, 1, -2});
        auto* bob = prop->addComponent<BackAndForth>();
        bob->x = c.x, bob->y = c.y, bob->z = c.z;
        bob->delta = c.delta;
        bob->speed = c.speed;
        Vec3 weights{float(c.x), float(c.y), float(c.z)};
        float period = 2 * math::pi / c.speed;
        Vec3 lowest{1e9f, 1e9f, 1e9f}, highest{-1e9f, -1e9f, -1e9f};
        // One full period in frames of 1/120 s. At speed 2 the period is about 3.1416 s, or 376.99
        // frames; the cast cuts that to 376, and adding 2 makes sure the whole period is covered.
        int n = int(period * 120) + 2;
        for (int i = 0; i < n; ++i) {
            frames(1, 1.0f / 120);
            // The phase comes from game time, not from when the prop was made, so later rows begin
            // in the middle of a swing. A full period still passes both ends.
            float s = std::sin(Time::time() * c.speed);
            ASSERT_TRUE(near(prop->transform().localPosition(), Vec3{3, 1, -2} + weights * (c.delta * s), 1e-4f))
                << "at " << Time::time();
            EXPECT_NEAR(bob->sinValue, s, 1e-6f);
            lowest = Vec3::min(lowest, prop->transform().localPosition());
            highest = Vec3::max(highest, prop->transform().localPosition());
        }
        // Over one period it reaches both ends of the swing.
        Vec3 reach = Vec3{std::fabs(weights.x), std::fabs(weights.y), std::fabs(weights.z)} * c.delta;
        // The ends may fall between two frames, hence the looser tolerance. At speed 4 the nearest
        // frame is at most 1/60 radian from the peak, which costs about 0.0003 of a swing of 2.
        EXPECT_TRUE(near(highest, Vec3{3, 1, -2} + reach, 1e-3f));
        EXPECT_TRUE(near(lowest, Vec3{3, 1, -2} - reach, 1e-3f));
        destroy(prop);
        frames(1);
    }
}

TEST_F(Motion, BackAndForthWithTheDefaultsHasAPeriodOfPi) {
    GameObject* prop = object("Arrow", {0, 4, 0});
    auto* bob = prop->addComponent<BackAndForth>();
    bob->y = 1;
    EXPECT_EQ(bob->delta, 1.5f);
    EXPECT_EQ(bob->speed, 2.0f);
    // Upward crossings of the start height, found between frames and placed by interpolation.
    std::vector<double> crossings;
    float before = 0;
    double tBefore = 0;
    // Eight seconds hold at least two upward crossings, since they lie about 3.14 s apart.
    for (int i = 0; i < 240 * 8; ++i) {
        frames(1, 1.0f / 240);
        float now = prop->transform().localPosition().y - 4;
        // The first frame has no earlier sample to compare with. For a crossing from -0.01 to
        // 0.02, the fraction is 0.01 / 0.03, so it is placed a third of the way through the frame.
        if (i > 0 && before < 0 && now >= 0)
            crossings.push_back(tBefore + (Time::timeExact() - tBefore) * (-before / (now - before)));
        before = now;
        tBefore = Time::timeExact();
    }
    ASSERT_GE(crossings.size(), 2u);
    for (size_t i = 1; i < crossings.size(); ++i) EXPECT_NEAR(crossings[i] - crossings[i - 1], math::pi, 1e-3);
}

TEST_F(Motion, BackAndForthRemembersItsOwnLocalPlaceWhenFirstEnabled) {
    GameObject* carrier = object("Truck", {10, 0, 0});
    // The quarter turn makes local and world axes differ, so a script that moved the world
    // position instead of the local one would fail here.
    carrier->transform().setEulerAngles({0, 90, 0});
    GameObject* prop = rt.createObject("Flag", &carrier->transform());
    prop->transform().setLocalPosition({0, 2, 0});
    auto* bob = prop->addComponent<BackAndForth>();
    bob->startPos = Vec3{50, 50, 50};  // whatever the scene wrote is replaced
    bob->z = 1;
    frames(1);
    EXPECT_TRUE(near(bob->startPos, Vec3{0, 2, 0}));
    // It swings along its parent's z, which the parent's turn has laid along the world's x.
    float s = std::sin(Time::time() * 2);
    EXPECT_TRUE(near(prop->transform().localPosition(), Vec3{0, 2, 1.5f * s}));
    EXPECT_NEAR(prop->transform().position().x, 10 + 1.5f * s, 1e-4f);
}

TEST_F(Motion, RotateTurnsAboutItsOwnAxesByAxisTimesFrameTime) {
    const struct {
        Vec3 axis;
        float dt;
        int frames;
    } cases[] = {
        {{0, 90, 0}, 1.0f / 60, 60},  {{0, 90, 0}, 1.0f / 30, 30},  // the same second at another frame rate: the same
                                                                    // turn
        {{45, 0, 0}, 1.0f / 60, 120}, {{0, 0, -30}, 0.1f, 10},     {{10, 20, 30}, 1.0f / 60, 60},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.axis) + " at " + std::to_string(c.dt));
        GameObject* fan = object("Fan");
        // Starting turned by 30 degrees separates the fan's own axes from the world's; from no
        // rotation, a turn about a single axis would look the same either way.
        fan->transform().setEulerAngles({0, 30, 0});
        fan->addComponent<rotate>()->axis = c.axis;
        Quat want = fan->transform().rotation();
        // Built up frame by frame because turns about several axes don't add up like plain angles.
        // Multiplying on the right turns about the object's own axes. The row with 45 about x runs
        // 2 s and ends 90 degrees on.
        for (int i = 0; i < c.frames; ++i) want = want * Quat::euler(c.axis * c.dt);
        frames(c.frames, c.dt);
        EXPECT_TRUE(same(fan->transform().rotation(), want));
        destroy(fan);
        frames(1);
    }
}

// Sets its object's rotation back every update: what a parent's script or an animation would do.
class ResetsRotation : public Script {
public:
    void update() override { transform().setRotation(Quat::identity()); }
    static void describe(Describe<ResetsRotation>&) {}
};
GW_REGISTER(ResetsRotation);

TEST_F(Motion, RotateTurnsAfterTheFramesUpdatesAndNotAtTimeScaleZero) {
    GameObject* fan = object("Fan");
    fan->addComponent<rotate>()->axis = Vec3{0, 60, 0};
    fan->addComponent<ResetsRotation>();
    // Half of a 1/60 s frame at 60 degrees a second gives 0.5 degrees. If the reset ran after the
    // turn, the angle would read 0.
    frames(1, 0.5f / 60);
    EXPECT_NEAR(fan->transform().eulerAngles().y, 0.5f, 1e-3f) << "the turn comes after the reset";
    // With the reset still running, the rotation would go back to identity and the comparison with
    // the held one would fail for the wrong reason.
    fan->getComponent<ResetsRotation>()->setEnabled(false);
    Time::setTimeScale(0);
    Quat held = fan->transform().rotation();
    frames(30);
    EXPECT_TRUE(same(fan->transform().rotation(), held, 1e-4f));
}

TEST_F(Motion, RotateVehicleTurnsTheSameAngleEveryFrameWhateverTheFrameRate) {
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 144, 0.25f}) {
        SCOPED_TRACE(dt);
        GameObject* show = object("ShowTruck");
        show->addComponent<RotateVehicle>();
        frames(10, dt);
        // The step is 20 degrees times the fixed step, not the frame's own time, so ten frames
        // make 4 degrees at each of these frame rates.
        EXPECT_NEAR(show->transform().eulerAngles().y, 10 * 20 * Time::fixedDeltaTime, 1e-3f);  // 0.4 a frame
        destroy(show);
        frames(1);
    }
}

TEST_F(Motion, RotateVehicleTurnsAboutItsOwnUpAxis) {
    GameObject* show = object("ShowTruck");
    show->transform().setEulerAngles({0, 0, 90});  // lying on its side
    show->addComponent<RotateVehicle>();
    Vec3 up = show->transform().up();
    // 25 frames of 0.4 degrees make 10. The roll about z left forward along the world's z, and
    // forward is square to the turning axis, so its angle from there is the whole turn.
    frames(25);
    EXPECT_TRUE(near(show->transform().up(), up, 1e-4f)) << "its own up stays, the rest turns about it";
    EXPECT_NEAR(angleBetween(show->transform().forward(), Vec3::forward()), 10, 1e-2f);
}

class Sphere : public WorldTest {
protected:
    // Places the ball at a chosen z, the axis it rolls along; x and y are fixed so a test can see
    // that they don't change.
    RotateSphere* ball(float z) {
        GameObject* go = object("Ball", {5, 0.5f, z});
        auto* s = go->addComponent<RotateSphere>();
        return s;
    }
};

TEST_F(Sphere, ItRollsForwardsFromTheStartAndBackwardsOnceTurned) {
    const struct {
        bool rightSide;
        float way;
    } cases[] = {{true, 1}, {false, -1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.rightSide);
        RotateSphere* s = ball(0);
        // The first enabling sets rightSide to true, so the direction wanted by the case can be
        // written only after this frame.
        frames(1, 0.1f);
        EXPECT_TRUE(s->rightSide) << "set when first enabled";
        s->rightSide = c.rightSide;
        Transform& t = s->transform();
        // The first frame has already moved and turned the ball, so both are put back before the
        // measured second.
        t.setPosition({5, 0.5f, 0});
        t.setRotation(Quat::identity());
        // One second moves the ball 1 unit along z and turns it 30 degrees about x; rolling back,
        // both change sign.
        frames(20, 0.05f);  // one second
        EXPECT_TRUE(near(t.position(), {5, 0.5f, c.way}, 1e-4f));
        EXPECT_TRUE(same(t.rotation(), Quat::angleAxis(30 * c.way, Vec3::right())));
        destroy(&s->gameObject());
        frames(1);
    }
}

TEST_F(Sphere, ItTurnsBackWhenItsZIsExactlyMinus299) {
    RotateSphere* s = ball(-300);
    frames(4, 0.25f);  // quarters add up to -299 exactly
    EXPECT_EQ(s->transform().position().z, -299.0f);
    // The place is tested before the move, so the frame that lands on -299 still ends with the old
    // direction, and the next one notices it.
    EXPECT_TRUE(s->rightSide);
    frames(1, 0.25f);
    EXPECT_FALSE(s->rightSide);
    EXPECT_EQ(s->transform().position().z, -299.25f) << "it moves back in the frame it turns";
}

TEST_F(Sphere, ItPassesMinus299WhenNoFrameLandsOnIt) {
    RotateSphere* s = ball(-300);
    // A step of 1/60 has no exact float, so the sums pass close to -299 without equalling it.
    // After 2 s the ball is near -298, still rolling forwards.
    frames(120, 1.0f / 60);
    EXPECT_TRUE(s->rightSide);
    EXPECT_GT(s->transform().position().z, -299.0f);
}

TEST_F(Sphere, ItNeverTurnsForwardsAtMinus309Point79) {
    // No float equals the double -309.79, so the nearest float does not turn it: rolling back, it
    // rolls back for good.
    RotateSphere* s = ball(0);
    // This frame has to come first: it sets rightSide to true, which would undo the backward
    // direction written next.
    frames(1, 0.1f);
    s->rightSide = false;
    s->transform().setPosition({5, 0.5f, -309.79f});
    frames(1, 0.1f);
    EXPECT_FALSE(s->rightSide);
    // Another step back in the same frame shows that the ball went on past the mark instead of
    // stopping there.
    EXPECT_LT(s->transform().position().z, -309.79f);
}

}  // namespace
}  // namespace gw::world_test
