// Putting the machine back: the nearest reset point, the freeze and its release, the trailer, and
// the excavator's fixed reset.
#include "levelcontrol/level_fixture.h"
#include "machines/resetExcavator.h"
#include "machines/resetVehicle.h"
#include "platform/input/input.h"

namespace gw::testing {
namespace {

// Loads a level, puts three reset points and a trailer into it, and checks where resetVehicle puts
// the machine and how long it holds it there. A reset moves the machine to the closest point,
// makes its body kinematic and disables its controller, and a timed release undoes the hold about
// half a second later. Tests therefore step time between resets. The excavator's reset is a
// separate component and is tested with objects of its own.
class Reset : public LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        loadToPlay(5, LevelSpec{});
        GameObject* points = rt.createObject("ResetPoints");
        const Vec3 at[] = {{50, 0, 0}, {90, 0, 0}, {70, 0, 30}};
        for (int i = 0; i < 3; ++i) {
            GameObject* p = rt.createObject("point" + std::to_string(i), &points->transform());
            // The points face 90, 180 and 270 degrees, so the machine's heading also tells which
            // one was used.
            p->transform().setPosition(at[i]);
            p->transform().setEulerAngles({0, 90.0f * float(i + 1), 0});
        }
        trailer = rt.createObject("Trailer");
        trailerBody = trailer->addComponent<RigidBody>();
        // Keeps the trailer from falling while the tests look at its rotation.
        trailerBody->setUseGravity(false);
        trailer->transform().setLocalEulerAngles({10, 20, 5});
        reset = rt.createObject("Reset")->addComponent<resetVehicle>();
        reset->resetPointsParent = &points->transform();
        reset->trailer = trailer;
        steps(1);
        car = lv.vehicle(7);
        // Starts the machine free to move, so that both the freeze and the release show as a
        // change.
        lv.body(7)->setKinematic(false);
    }
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    // Rounds to the nearest whole step, since plain truncation could lose one to float error.
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    GameObject *car = nullptr, *trailer = nullptr;
    RigidBody* trailerBody = nullptr;
    resetVehicle* reset = nullptr;
};

TEST_F(Reset, TheNearestPointWinsAndTheFirstOfEqualsInChildOrder) {
    EXPECT_EQ(reset->resetPointsArray.size(), 3u);
    EXPECT_EQ(reset->gameManager.get(), lv.game);
    // From x = 72 the points are 22, 18 and about 30 m away, so point 1 wins; from (70, 0, 20)
    // point 2 is 10 m away and the others about 28 m.
    const struct {
        Vec3 from;
        int point;
    } cases[] = {
        {{70, 0, 0}, 0},  // 20 m from points 0 and 1: the first
        {{72, 0, 0}, 1},
        {{70, 0, 20}, 2},
        {{50, 0, 0}, 0},
    };
    const Vec3 at[] = {{50, 0, 0}, {90, 0, 0}, {70, 0, 30}};
    for (auto& c : cases) {
        SCOPED_TRACE(toString(c.from));
        car->transform().setPosition(c.from);
        reset->ResetCar();
        EXPECT_EQ(reset->closestTransform->gameObject().name(), "point" + std::to_string(c.point));
        EXPECT_EQ(car->transform().position(), at[c.point]);
        EXPECT_NEAR(car->transform().eulerAngles().y, 90.0f * float(c.point + 1), 1e-3f);
        // Outlasts the half-second hold, so each case starts with a released machine.
        seconds(0.6f);
    }
}

TEST_F(Reset, TheMachineIsFrozenForHalfASecondAndThenLetGo) {
    lv.body(7)->setVelocity({0, 0, 8});
    steps(1);
    reset->ResetCar();
    EXPECT_EQ(reset->selectedCar.get(), car);
    EXPECT_TRUE(lv.body(7)->isKinematic());
    EXPECT_FALSE(lv.car(7)->enabled());
    seconds(0.1f);
    EXPECT_EQ(lv.body(7)->velocity(), Vec3::zero());
    // This makes 0.45 s since the reset, still held; the next 0.1 s reaches 0.55 s, past the
    // release.
    seconds(0.35f);
    EXPECT_TRUE(lv.body(7)->isKinematic());
    seconds(0.1f);
    EXPECT_FALSE(lv.body(7)->isKinematic());
    EXPECT_TRUE(lv.car(7)->enabled());
}

TEST_F(Reset, OnATrailerLevelTheTrailerIsStraightenedAndHeldTillTheRelease) {
    reset->isTrailerLevel = true;
    reset->ResetCar();
    EXPECT_EQ(trailer->transform().localEulerAngles(), Vec3::zero());
    // Masked because the flag covers several axes: all its bits must be set during the hold and
    // none after it.
    EXPECT_EQ(trailerBody->constraints() & RigidBody::FreezeRotation, RigidBody::FreezeRotation);
    seconds(0.6f);
    EXPECT_EQ(trailerBody->constraints() & RigidBody::FreezeRotation, 0);

    reset->isTrailerLevel = false;
    // Tilted again, because the first reset straightened it and the check below needs a rotation
    // to preserve.
    trailer->transform().setLocalEulerAngles({10, 20, 5});
    reset->ResetCar();
    EXPECT_NE(trailer->transform().localEulerAngles(), Vec3::zero()) << "left alone elsewhere";
}

TEST_F(Reset, KeyFResets) {
    car->transform().setPosition({89, 0, 0});
    Input::get().keyDown(Key::F);
    steps(1);
    EXPECT_EQ(car->transform().position(), (Vec3{90, 0, 0}));
}

TEST_F(Reset, MakeItStraightPlacesTheMachineWithoutLettingItGo) {
    reset->makeItStraight();
    // Twice the usual hold, so a release scheduled by this call would have happened already.
    seconds(1);
    EXPECT_TRUE(lv.body(7)->isKinematic());
    EXPECT_FALSE(lv.car(7)->enabled());
}

TEST_F(Reset, TheExcavatorTakesItsFixedPose) {
    GameObject* pose = rt.createObject("ExcavatorStart");
    pose->transform().setPosition({4, 2, 9});
    pose->transform().setEulerAngles({0, 270, 0});
    GameObject* excavator = rt.createObject("Excavator");
    auto* r = excavator->addComponent<resetExcavator>();
    r->positionToChangeWith = &pose->transform();
    r->excavator = &excavator->transform();
    // Takes effect within the call; no step is run before the pose is checked.
    r->resetPosition();
    EXPECT_EQ(excavator->transform().position(), (Vec3{4, 2, 9}));
    EXPECT_NEAR(excavator->transform().eulerAngles().y, 270, 1e-3f);
}

}  // namespace
}  // namespace gw::testing
