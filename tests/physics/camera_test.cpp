// The chase camera: following at its distance and height, and the switch counter.
#include "physics_fixture.h"
#include "platform/physics/chase_camera.h"

namespace gw::physics_test {
namespace {

// Gives each test a truck at the origin facing +z and a camera with round numbers; the positions
// expected below follow from distance 8, height 3 and look-at height 1.
class Camera : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        target = rt.createObject("truck");
        cam = rt.createObject("camera")->addComponent<ChaseCamera>();
        cam->setTarget(target);
        cam->distance = 8;
        cam->height = 3;
        cam->lookAtHeight = 1;
    }
    GameObject* target = nullptr;
    ChaseCamera* cam = nullptr;
};

// The counter holds the mode last entered. A switch steps on from it, past disabled modes and
// round the end: from 5 with Orbit (6) and Chase (0) disabled, it lands on Cockpit (1).
TEST_F(Camera, SwitchCounterSelectsTheModeTheNextSwitchEnters) {
    const struct {
        int counter;
        std::vector<CameraMode> disabled;
        CameraMode lands;
    } cases[] = {
        {-1, {}, CameraMode::Chase},  // "set to -1, then switch: the first mode"
        {0, {}, CameraMode::Cockpit},
        {1, {}, CameraMode::Wheel},
        {2, {}, CameraMode::Fixed},
        {5, {}, CameraMode::Orbit},
        {6, {}, CameraMode::Chase},  // wraps round
        {1, {CameraMode::Wheel, CameraMode::Fixed}, CameraMode::Cinematic},
        {5, {CameraMode::Orbit, CameraMode::Chase}, CameraMode::Cockpit},
    };
    for (auto& c : cases) {
        cam->disabledModes = c.disabled;
        cam->setSwitchCounter(c.counter);
        cam->switchToNextMode();
        EXPECT_EQ(cam->mode(), c.lands) << "counter " << c.counter;
        // The counter must end on the mode entered, not just one higher, or the next switch would
        // land on a skipped mode again.
        EXPECT_EQ(cam->switchCounter, int(c.lands));
    }
    // Each further switch moves on by one.
    cam->disabledModes.clear();
    // Starting at -1 makes the first switch enter mode 0, so the loop index is also the expected
    // mode.
    cam->setSwitchCounter(-1);
    for (int i = 0; i < cameraModeCount; ++i) {
        cam->switchToNextMode();
        EXPECT_EQ(int(cam->mode()), i);
    }
    // With every view switched off the chase view still works.
    cam->disabledModes = {CameraMode::Chase,     CameraMode::Cockpit, CameraMode::Wheel, CameraMode::Fixed,
                          CameraMode::Cinematic, CameraMode::Top,     CameraMode::Orbit};
    cam->switchToNextMode();
    EXPECT_EQ(cam->mode(), CameraMode::Chase);
}

TEST_F(Camera, ChaseViewSitsBehindAndAboveAndEasesRoundWhenTheTargetTurns) {
    // The first step already puts the camera at its full offset, with no easing in: 8 behind is z
    // = -8, 3 up is y = 3.
    steps(1);
    Transform& c = cam->transform();
    EXPECT_NEAR(Vec3::distance(c.position(), Vec3(0, 3, -8)), 0, 1e-3);
    Vec3 toTarget = (Vec3(0, 1, 0) - c.position()).normalized();
    EXPECT_GT(Vec3::dot(c.forward(), toTarget), 0.9999f);

    target->transform().setRotation(Quat::euler(0, 90, 0));  // now facing +x
    steps(1);
    Vec3 early = c.position();
    EXPECT_GT(early.z, -8 + 1e-3);  // on its way, not there yet
    EXPECT_LT(early.x, 0);
    seconds(3);
    // Behind a target facing +x is -x. The looser tolerance leaves room for what remains of the
    // easing.
    EXPECT_NEAR(Vec3::distance(c.position(), Vec3(-8, 3, 0)), 0, 0.05);

    // A new distance and height, as a vehicle change copies them in.
    cam->distance = 12;
    cam->height = 5;
    // Snapping skips the easing, so a single step reaches the new offset within the tight
    // tolerance.
    cam->snap();
    steps(1);
    EXPECT_NEAR(Vec3::distance(c.position(), Vec3(-12, 5, 0)), 0, 1e-3);
}

TEST_F(Camera, CockpitAndOrbitViews) {
    target->transform().setPosition({10, 0, 0});
    target->transform().setRotation(Quat::euler(0, 90, 0));
    cam->setMode(CameraMode::Cockpit);
    steps(1);
    Transform& c = cam->transform();
    // The seat is 0.4 ahead and 1.6 up in the target's own frame; turned to face +x, the 0.4 adds
    // to x = 10.
    EXPECT_NEAR(Vec3::distance(c.position(), Vec3(10.4f, 1.6f, 0)), 0, 1e-3);
    EXPECT_LT(Quat::angle(c.rotation(), target->transform().rotation()), 0.01f);

    cam->setMode(CameraMode::Orbit);
    cam->orbitYaw = 0;
    cam->orbitPitch = 0;
    cam->orbit(90, 0);  // dragged a quarter round
    steps(1);
    // The yaw is a world angle: the truck's own 90 degrees are not added. Looking along +x from 8
    // back, the camera sits at x = 10 - 8 = 2, level with the look-at point at y = 1.
    EXPECT_NEAR(Vec3::distance(c.position(), Vec3(2, 1, 0)), 0, 1e-3);
    EXPECT_GT(Vec3::dot(c.forward(), Vec3::right()), 0.999f);
}

TEST_F(Camera, DisabledCameraStaysWhereItIs) {
    steps(1);
    Vec3 before = cam->transform().position();
    cam->setEnabled(false);
    target->transform().setPosition({50, 0, 50});
    seconds(1);
    EXPECT_EQ(cam->transform().position(), before);
    cam->setEnabled(true);
    steps(1);
    // One step after enabling, the camera is fully behind the moved target: z = 50 - 8 = 42.
    EXPECT_NEAR(Vec3::distance(cam->transform().position(), Vec3(50, 3, 42)), 0, 1e-3);
}

TEST_F(Camera, ModesAreNamedInSceneData) {
    const FieldInfo* mode = TypeRegistry::of<ChaseCamera>()->findField("mode");
    ASSERT_NE(mode, nullptr);
    std::string error;
    ASSERT_TRUE(mode->set(cam, Value("orbit"), error)) << error;
    EXPECT_EQ(cam->mode(), CameraMode::Orbit);
    EXPECT_EQ(mode->get(cam), Value("orbit"));
    // An unknown name is refused, and the error lists the accepted ones.
    EXPECT_FALSE(mode->set(cam, Value("sideways"), error));
    EXPECT_NE(error.find("chase, cockpit, wheel, fixed, cinematic, top or orbit"), std::string::npos) << error;
}

}  // namespace
}  // namespace gw::physics_test
