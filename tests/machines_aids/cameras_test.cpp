// Cameras and markers that follow the machines, the camera shake, the swipe reader, and the small
// position keepers.
#include "common/PrefKeys.h"
#include "machines/CameraShake.h"
#include "machines/FollowScript.h"
#include "machines/RestrictChangePosition.h"
#include "machines/SwipeDetector.h"
#include "machines/cameraScript.h"
#include "machines/fixedPosition.h"
#include "machines/minimapRotation.h"
#include "objectives_driving/driving_fixture.h"
#include "platform/input/input.h"
#include "platform/ui/ui_text.h"

namespace gw::driving_test {
namespace {

using Cameras = DrivingTest;

// The offsets are subtracted in x and z and added in y: 10 - 2 = 8, 1 + 5 = 6, 20 - 8 = 12.
TEST_F(Cameras, TheOffsetCameraStaysBehindAndAboveItsMachine) {
    GameObject* truck = rt.createObject("Truck");
    truck->transform().setPosition({10, 1, 20});
    auto* cam = rt.createObject("Camera")->addComponent<cameraScript>();
    cam->player = truck;
    cam->x = 2;
    cam->y = 5;
    cam->z = 8;
    steps(1);
    EXPECT_EQ(cam->checking, (Vec3{8, 6, 12}));
    EXPECT_EQ(cam->transform().position(), (Vec3{8, 6, 12}));
    // A second position shows that the camera works from the machine's place each time and does
    // not add the offset to its own.
    truck->transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(cam->transform().position(), (Vec3{-2, 5, -8}));
}

// Vehicles 0 to 2 each have a size with and without a trailer. A number outside that range, such
// as 3 or -1, must leave the scale alone and log an error.
TEST_F(Cameras, TheMarkerSizeFollowsTheChosenVehicleAndTrailer) {
    const Vec3 keep{1, 2, 3};
    const struct {
        int selected;
        bool trailer;
        Vec3 scale;  // keep: unchanged, with "Error" logged
    } cases[] = {
        {0, false, {15, 0.000001f, 5.1916f}},
        {1, false, {15, 0.000001f, 5.1916f}},
        {2, false, {15, 0.000001f, 5.1916f}},
        {3, false, keep},
        {0, true, {10, 0.000001f, 4.4f}},
        {1, true, {15, 0.000001f, 4}},
        {2, true, {10, 0.0000001f, 4}},
        {3, true, keep},
        {-1, false, keep},
    };
    GameObject* truck = rt.createObject("Truck");
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.selected << " trailer " << c.trailer);
        // Without this, an error logged by an earlier case would still be found in the later ones.
        Log::clear();
        Prefs::setInt(PrefKeys::SelectedVehicle, c.selected);
        auto* marker = rt.createObject("Marker")->addComponent<FollowScript>();
        marker->transform().setLocalScale(keep);
        marker->followObject(&truck->transform(), c.trailer);
        EXPECT_EQ(marker->followTransform.get(), &truck->transform());
        EXPECT_EQ(marker->transform().localScale(), c.scale);
        // Checks both directions: an error when the scale is kept, and none when it is changed.
        EXPECT_EQ(Log::has("Error"), c.scale == keep);
    }
}

TEST_F(Cameras, TheMarkerTakesTheFollowedPositionAndHeadingTurnedAQuarter) {
    GameObject* truck = rt.createObject("Truck");
    truck->transform().setPosition({3, 4, 5});
    truck->transform().setEulerAngles({10, 30, 0});
    auto* marker = rt.createObject("Marker")->addComponent<FollowScript>();
    steps(1);
    EXPECT_EQ(marker->transform().position(), Vec3::zero()) << "nothing to follow yet";
    marker->followTransform = &truck->transform();
    steps(1);
    EXPECT_EQ(marker->transform().position(), (Vec3{3, 4, 5}));
    Vec3 e = marker->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    // The heading is 30 + 90 = 120. The truck's pitch of 10 is dropped, so the marker stays flat
    // on a slope.
    EXPECT_NEAR(e.y, 120, 1e-3f);
}

// The limit is inclusive: 100 pays and leaves 0, while 99 is not touched, so the score cannot go
// negative.
TEST_F(Cameras, AShakeCostsAHundredOfTheScoreOnlyWhenThereIsThatMuch) {
    const struct { int before, after; } cases[] = {{150, 50}, {100, 0}, {99, 99}, {0, 0}};
    auto* shake = rt.createObject("Camera")->addComponent<CameraShake>();
    for (auto& c : cases) {
        Prefs::setInt(PrefKeys::Score, c.before);
        shake->DoShake();
        EXPECT_EQ(Prefs::getInt(PrefKeys::Score), c.after) << c.before;
    }
}

TEST_F(Cameras, TheShakeJittersAroundTheSavedPoseAndFadesOut) {
    GameObject* cam = rt.createObject("Camera");
    cam->transform().setPosition({1, 2, 3});
    auto* shake = cam->addComponent<CameraShake>();
    steps(1);
    shake->DoShake();
    EXPECT_TRUE(shake->Shaking);
    EXPECT_EQ(shake->OriginalPos, (Vec3{1, 2, 3}));
    EXPECT_EQ(shake->ShakeIntensity, 0.5f);
    EXPECT_EQ(shake->ShakeDecay, 0.02f);
    bool moved = false;
    // The intensity falls from 0.5 by 0.02 a step and so reaches zero after 25. After these 24
    // steps about 0.02 is left and it is still shaking; the two steps after the loop carry it past
    // the end.
    for (int frame = 0; frame < 24; ++frame) {
        // Read before the step, because the step itself lowers it, and the offset is bounded by
        // the value in force when it was made.
        float intensity = shake->ShakeIntensity;
        steps(1);
        float off = Vec3::distance(cam->transform().position(), {1, 2, 3});
        EXPECT_LE(off, intensity + 1e-5f);
        moved = moved || off > 0;
        EXPECT_TRUE(shake->Shaking);
    }
    EXPECT_TRUE(moved);
    steps(2);
    EXPECT_LE(shake->ShakeIntensity, 0);
    EXPECT_FALSE(shake->Shaking);
}

TEST_F(Cameras, TheMinimapFindsTheMachineAfterTenSecondsAndFollowsItFiveTimesASecond) {
    GameObject* truck = rt.createObject("Truck");
    truck->setTag("Player");
    truck->transform().setPosition({5, 0, 7});
    truck->transform().setEulerAngles({0, 45, 0});
    GameObject* cam = rt.createObject("MinimapCamera");
    cam->transform().setPosition({0, 80, 0});
    cam->transform().setEulerAngles({90, 0, 0});
    auto* mini = cam->addComponent<minimapRotation>();
    steps(1);
    seconds(9.9f);
    EXPECT_FALSE(mini->playerTransform);
    seconds(0.2f);
    EXPECT_EQ(mini->playerTransform.get(), &truck->transform());
    EXPECT_TRUE(Log::has("Truck"));
    // Only x and z come from the truck; the camera keeps its own height of 80. In the same way it
    // takes the heading of 45 and keeps its downward pitch of 90.
    EXPECT_EQ(cam->transform().position(), (Vec3{5, 80, 7}));
    EXPECT_NEAR(cam->transform().eulerAngles().x, 90, 1e-2f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 45, 1e-2f);

    truck->transform().setPosition({-3, 0, 2});
    // Five steps are 0.1 s, too short here for the next update. With six more the total of 0.22 s
    // is longer than one 0.2 s interval, so an update must have come.
    steps(5);
    EXPECT_EQ(cam->transform().position(), (Vec3{5, 80, 7}));
    steps(6);
    EXPECT_EQ(cam->transform().position(), (Vec3{-3, 80, 2}));

    // A hand-over moves the tag: the map goes to the machine now driven, not the parked one.
    GameObject* mixer = rt.createObject("Mixer");
    mixer->transform().setPosition({40, 0, -10});
    truck->setTag("Untagged");
    mixer->setTag("Player");
    steps(11);
    EXPECT_EQ(mini->playerTransform.get(), &mixer->transform());
    EXPECT_EQ(cam->transform().position(), (Vec3{40, 80, -10}));
}

// The counterpart of the hand-over: the crane carries no tag, and taking the tag off the truck
// must not make the map drop a target it was given directly.
TEST_F(Cameras, TheMinimapKeepsAnObjectItWasToldToFollow) {
    GameObject* truck = rt.createObject("Truck");
    truck->setTag("Player");
    GameObject* crane = rt.createObject("Crane");
    crane->transform().setPosition({12, 0, 3});
    GameObject* cam = rt.createObject("MinimapCamera");
    cam->transform().setPosition({0, 80, 0});
    auto* mini = cam->addComponent<minimapRotation>();
    steps(1);
    seconds(10.1f);
    mini->followPlayerMini(&crane->transform());
    truck->setTag("Untagged");
    steps(11);
    EXPECT_EQ(cam->transform().position(), (Vec3{12, 80, 3}));
}

// While the flag is on, a moved or turned part is put back to its starting local pose within one
// step. Once the flag is off, the same move stays.
TEST_F(Cameras, RestrictChangePositionHoldsTheStartingLocalPose) {
    GameObject* part = rt.createObject("Seat");
    part->transform().setLocalPosition({1, 1, 1});
    auto* r = part->addComponent<RestrictChangePosition>();
    steps(1);
    EXPECT_TRUE(r->activatePositionRestriction);
    part->transform().setLocalPosition({5, 5, 5});
    part->transform().setLocalEulerAngles({0, 30, 0});
    steps(1);
    EXPECT_EQ(part->transform().localPosition(), (Vec3{1, 1, 1}));
    EXPECT_NEAR(part->transform().localEulerAngles().y, 0, 1e-3f);
    EXPECT_TRUE(Log::has("restricting posion"));
    r->activatePositionRestriction = false;
    part->transform().setLocalPosition({5, 5, 5});
    steps(1);
    EXPECT_EQ(part->transform().localPosition(), (Vec3{5, 5, 5}));
}

TEST_F(Cameras, FixedPositionTakesTheOthersWorldPosition) {
    GameObject* parent = rt.createObject("Truck");
    parent->transform().setPosition({2, 0, 0});
    GameObject* lamp = rt.createObject("Lamp", &parent->transform());
    lamp->transform().setLocalPosition({0, 3, 0});
    auto* f = rt.createObject("Light")->addComponent<fixedPosition>();
    f->toFollowObject = &lamp->transform();
    steps(1);
    // The lamp's local position is (0, 3, 0) and its parent stands at x = 2. Getting (2, 3, 0)
    // shows that the world position is used and not the local one.
    EXPECT_EQ(f->transform().position(), (Vec3{2, 3, 0}));
}

class Swipes : public DrivingTest {
protected:
    // Both bodies are free of gravity and angular drag, so a spin can come only from a swipe and
    // does not fade before it is read.
    void SetUp() override {
        DrivingTest::SetUp();
        GameObject* drum = rt.createObject("Drum");
        body = drum->addComponent<RigidBody>();
        body->setUseGravity(false);
        body->setAngularDrag(0);
        GameObject* wheel = rt.createObject("SteeringWheel");
        // Turned a quarter so that the wheel's own axis and the world's axis differ, which lets a
        // test tell which one a torque was applied about.
        wheel->transform().setEulerAngles({0, 90, 0});
        wheelBody = wheel->addComponent<RigidBody>();
        wheelBody->setUseGravity(false);
        wheelBody->setAngularDrag(0);
        text = rt.createObject("Speed")->addComponent<UiText>();
        swipe = drum->addComponent<SwipeDetector>();
        swipe->speedText = text;
        swipe->steeringWheel = wheel;
        steps(1);
    }
    // The finger rests at the first point and is lifted at the second with no movement between, so
    // framesBetween sets only the duration: 5 steps are 0.1 s. The two steps after the release let
    // the torque show in the velocity.
    void swipeFrom(Vec2 a, Vec2 b, int framesBetween = 5) {
        Input::get().touchDown(0, a);
        steps(framesBetween);
        Input::get().touchUp(0, b);
        steps(2);
    }
    RigidBody *body = nullptr, *wheelBody = nullptr;
    UiText* text = nullptr;
    SwipeDetector* swipe = nullptr;
};

TEST_F(Swipes, AQuickLeftToRightSwipeSpinsTheBodyAndTheWheelBackwards) {
    EXPECT_EQ(swipe->rigidBody.get(), body);
    swipeFrom({100, 300}, {400, 320});
    EXPECT_LT(body->angularVelocity().z, 0) << "a torque about the world's back axis";
    EXPECT_NEAR(body->angularVelocity().x, 0, 1e-4f);
    // The wheel's own back axis, turned a quarter about y, is the world's -x.
    EXPECT_GT(std::fabs(wheelBody->angularVelocity().x), 0);
    EXPECT_NEAR(wheelBody->angularVelocity().z, 0, 1e-4f);
}

// Each case breaks one condition and keeps the others. The steep one rises 150 over 300 across,
// where the accepted swipe rises 20, and 260 steps last 5.2 s.
TEST_F(Swipes, SwipesThatAreNotQuickFlatAndRightwardsDoNothing) {
    const struct {
        const char* what;
        Vec2 from, to;
        int frames;
    } cases[] = {
        {"right to left", {400, 300}, {100, 300}, 5},
        {"too steep", {100, 300}, {400, 450}, 5},
        {"too short", {100, 300}, {104, 300}, 5},
        {"too slow", {100, 300}, {400, 300}, 260},  // over 5 s
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        swipeFrom(c.from, c.to, c.frames);
        // With no angular drag, a spin caused by one case would also fail the cases after it, so
        // look at the first failure.
        EXPECT_EQ(body->angularVelocity(), Vec3::zero());
        EXPECT_EQ(wheelBody->angularVelocity(), Vec3::zero());
    }
}

// The text shows the size of the spin without its sign, while the colour depends on the sign as
// well. -5 is red, -3.5 is too slow and 6 turns the wrong way, so both stay black.
TEST_F(Swipes, TheSpeedTextShowsTheSpinRedWhenFastEnough) {
    body->setAngularVelocity({0, 0, -5});
    steps(1);
    EXPECT_EQ(text->text(), "5");
    EXPECT_EQ(text->color, (Color{1, 0, 0, 1}));
    body->setAngularVelocity({0, 0, -3.5f});
    steps(1);
    EXPECT_EQ(text->text(), "3.5");
    EXPECT_EQ(text->color, (Color{0, 0, 0, 1}));
    body->setAngularVelocity({0, 0, 6});
    steps(1);
    EXPECT_EQ(text->text(), "6");
    EXPECT_EQ(text->color, (Color{0, 0, 0, 1})) << "only spinning the right way counts";
}

}  // namespace
}  // namespace gw::driving_test
