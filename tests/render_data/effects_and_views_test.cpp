// Effect objects switched on and off with their objects, cameras (main view, minimap inset,
// projection), lights and lines.
#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/render_data/camera.h"
#include "platform/render_data/light.h"
#include "platform/render_data/line_renderer.h"
#include "platform/render_data/particle_effect.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw {
namespace {

// Runs effects, cameras, lights and lines inside a real Runtime and checks what they report after
// a known amount of game time. The effect tests step the runtime in frames of 0.1 s, so a frame
// count turns directly into the elapsed time that is expected. The camera, light and line tests
// need no frames: they place an object and ask its component at once. Each test gets a fresh
// fixture and so its own Runtime, but the log is shared static state and is cleared before each
// one.
class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    Runtime rt;
};

TEST_F(EffectsTest, DustPlaysWhileItsObjectIsOnAndStopsWhenItIsSwitchedOff) {
    GameObject* dust = rt.createObject("excavatorParticleSystem");
    dust->setActive(false);
    auto* fx = dust->addComponent<ParticleEffect>();
    EXPECT_FALSE(fx->isPlaying());
    fx->play();  // an effect that is switched off shows nothing
    EXPECT_FALSE(fx->isPlaying());

    dust->setActive(true);
    EXPECT_TRUE(fx->isPlaying());
    // 30 frames of 0.1 s make the 3 s expected below. Elapsed time keeps growing across loops and
    // does not wrap at the duration.
    rt.runFrames(30, 0.1f);  // a looping effect goes on past its duration
    EXPECT_TRUE(fx->isEmitting());
    EXPECT_NEAR(fx->elapsed(), 3, 1e-3);
    dust->setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    dust->setActive(true);  // on again: from the start
    EXPECT_NEAR(fx->elapsed(), 0, 1e-6);
}

TEST_F(EffectsTest, AnExplosionEmitsForItsDurationAndEndsWhenItsLastParticleDies) {
    GameObject* boom = rt.createObject("explosionEffect");
    // The object stays off while the fields are filled in, so switching it on starts the effect
    // with these values and not with the defaults.
    boom->setActive(false);
    auto* fx = boom->addComponent<ParticleEffect>();
    fx->kind = EffectKind::Explosion;
    fx->loop = false;
    fx->burst = 200;
    fx->duration = 0.5f;
    fx->lifetime = 1.5f;
    boom->setActive(true);
    // 0.4 s in, still inside the 0.5 s of emission.
    rt.runFrames(4, 0.1f);
    EXPECT_TRUE(fx->isEmitting());
    // 0.6 s in: emission is over, but particles live 1.5 s, so the effect still counts as playing.
    rt.runFrames(2, 0.1f);
    EXPECT_FALSE(fx->isEmitting());
    EXPECT_TRUE(fx->isPlaying());
    // 21 frames in all, 2.1 s, which is past the 0.5 s of emission plus the 1.5 s life of the last
    // particle.
    rt.runFrames(15, 0.1f);
    EXPECT_FALSE(fx->isPlaying());
}

TEST_F(EffectsTest, PauseAndTimeScaleHoldAnEffectWhereItIs) {
    auto* fx = rt.createObject("mixerParticleEffect")->addComponent<ParticleEffect>();
    rt.runFrames(10, 0.1f);
    fx->pause();
    // These ten frames must add nothing: the time stays at the 1 s reached before the pause.
    rt.runFrames(10, 0.1f);
    EXPECT_NEAR(fx->elapsed(), 1, 1e-3);
    EXPECT_FALSE(fx->isEmitting());
    fx->play();
    Time::setTimeScale(0);
    rt.runFrames(10, 0.1f);
    // The time scale is static, so it has to go back to 1 before the last five frames can add
    // their 0.5 s.
    Time::setTimeScale(1);
    EXPECT_NEAR(fx->elapsed(), 1, 1e-3);
    rt.runFrames(5, 0.1f);
    EXPECT_NEAR(fx->elapsed(), 1.5f, 1e-3);
}

TEST_F(EffectsTest, MainCameraAndDrawingOrderByDepth) {
    auto* minimap = rt.createObject("MinimapCamera")->addComponent<Camera>();
    // Created first but drawn last: the list is sorted by depth, not by creation.
    minimap->depth = 2;
    minimap->orthographic = true;
    auto* vehicle = rt.createObject("VehicleCamera")->addComponent<Camera>();
    vehicle->gameObject().setTag("MainCamera");
    auto* off = rt.createObject("Spare")->addComponent<Camera>();
    // With depth -1 this camera would head the list if disabled cameras were counted.
    off->depth = -1;
    off->setEnabled(false);
    EXPECT_EQ(Camera::main(), vehicle);
    std::vector<Camera*> order = Camera::allCameras();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], vehicle);
    EXPECT_EQ(order[1], minimap);
    vehicle->gameObject().setActive(false);
    // The minimap camera is still on, but without the tag it does not step in as the main camera.
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(EffectsTest, PointsProjectIntoTheViewportAndAnInsetTakesItsCornerOfTheScreen) {
    const Vec2 screen{1600, 900};
    auto* cam = rt.createObject("Cam")->addComponent<Camera>();
    cam->transform().setPosition({0, 2, -10});
    cam->fieldOfView = 90;
    Vec3 ahead = cam->worldToViewportPoint({0, 2, 0}, screen);
    EXPECT_NEAR(ahead.x, 0.5f, 1e-5);
    EXPECT_NEAR(ahead.y, 0.5f, 1e-5);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // With a 90 degree view a point as far up as it is ahead sits on the top edge.
    EXPECT_NEAR(cam->worldToViewportPoint({0, 12, 0}, screen).y, 1, 1e-5);
    Vec3 behind = cam->worldToViewportPoint({0, 2, -20}, screen);
    // A negative z is how a caller tells that a point lies behind the camera; x and y alone do not
    // say so.
    EXPECT_LT(behind.z, 0);

    // A top-down minimap in the top-right quarter of the screen.
    auto* mini = rt.createObject("Mini")->addComponent<Camera>();
    mini->orthographic = true;
    // Half the height of the view in world units, which is why z = 50 lands on the top edge below.
    mini->orthographicSize = 50;
    mini->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    mini->transform().setPosition({0, 100, 0});
    // Pitched to look straight down, so world +z points up on the screen.
    mini->transform().setEulerAngles({90, 0, 0});
    Vec3 centre = mini->worldToScreenPoint({0, 0, 0}, screen);
    // The inset starts at 0.75 * 1600 = 1200 and is 400 wide, so its middle is 1400. Vertically it
    // is 675 + 225 / 2 = 787.5.
    EXPECT_NEAR(centre.x, 1400, 1e-3);
    EXPECT_NEAR(centre.y, 787.5f, 1e-3);
    Vec3 north = mini->worldToScreenPoint({0, 0, 50}, screen);  // the view's top edge
    EXPECT_NEAR(north.y, 900, 1e-2);

    // The projection matrix agrees: the point ahead lands in the middle of clip space.
    Mat4 clip = cam->projectionMatrix(cam->aspect(screen)) * cam->viewMatrix();
    Vec3 ndc = clip.transformPoint({0, 2, 0});
    EXPECT_NEAR(ndc.x, 0, 1e-5);
    EXPECT_NEAR(ndc.y, 0, 1e-5);
}

TEST_F(EffectsTest, AScreenPointsRayPassesThroughWhatShowsThere) {
    const Vec2 screen{1600, 900};
    auto* cam = rt.createObject("Cam")->addComponent<Camera>();
    cam->transform().setPosition({3, 8, -10});
    cam->transform().setEulerAngles({25, 30, 0});
    auto* mini = rt.createObject("Mini")->addComponent<Camera>();
    mini->orthographic = true;
    mini->orthographicSize = 50;
    mini->viewport = {0.75f, 0.75f, 0.25f, 0.25f};
    mini->transform().setPosition({0, 100, 0});
    mini->transform().setEulerAngles({90, 0, 0});
    // One perspective and one orthographic camera, because their rays are built differently: from
    // one point, or side by side.
    for (Camera* c : {cam, mini})
        for (Vec3 world : {Vec3{0, 0, 0}, Vec3{6, 1, 12}, Vec3{-4, 2, 20}}) {
            Vec3 seen = c->worldToScreenPoint(world, screen);
            CameraRay ray = c->screenPointToRay({seen.x, seen.y}, screen);
            EXPECT_NEAR(ray.direction.length(), 1, 1e-5);
            // The point lies on the ray: its offset from the origin runs along the direction.
            Vec3 offset = world - ray.origin;
            // With a direction of length 1 this is the distance along the ray. Taking that part
            // off the offset leaves the sideways miss, which must be zero.
            float along = Vec3::dot(offset, ray.direction);
            EXPECT_GT(along, 0) << c->gameObject().name();
            EXPECT_NEAR((offset - ray.direction * along).length(), 0, 1e-3) << c->gameObject().name() << " " << toString(world);
        }
}

TEST_F(EffectsTest, LightShinesAlongItsForwardAxis) {
    auto* sun = rt.createObject("Sun")->addComponent<Light>();
    sun->transform().setEulerAngles({90, 0, 0});
    Vec3 d = sun->direction();
    EXPECT_NEAR(d.y, -1, 1e-5);
    EXPECT_TRUE(sun->isLit());
    sun->intensity = 0;
    EXPECT_FALSE(sun->isLit());
}

TEST_F(EffectsTest, LinePointsInLocalSpaceFollowTheirObject) {
    auto* line = rt.createObject("Guide")->addComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->setPositionCount(2);
    // Point 0 is never set and stays at the local origin, so it shows up at the object's own
    // position.
    line->setPosition(1, {0, 0, 5});
    line->transform().setPosition({10, 0, 0});
    std::vector<Vec3> w = line->worldPositions();
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], Vec3(10, 0, 0));
    EXPECT_EQ(w[1], Vec3(10, 0, 5));
    // Index 2 is one past the end. The call is refused with a log line and does not grow the line.
    line->setPosition(2, {1, 1, 1});
    EXPECT_EQ(line->positionCount(), 2);
    EXPECT_TRUE(Log::contains("LineRenderer on \"Guide\": point 2 is outside 0..1"));
}

}  // namespace
}  // namespace gw
