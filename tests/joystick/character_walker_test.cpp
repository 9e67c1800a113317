// The demolition worker on its real prefab (body, capsule, animator, joystick) on flat ground
// under gravity, walked by a finger on its joystick through the UI's hit test.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machines/machines_fixture.h"
#include "operations/customBombDemolition.h"
#include "platform/animation/animator.h"
#include "platform/character/character_walker.h"
#include "platform/joystick/joystick.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_rect.h"

namespace gw::machines_test {
namespace {

// The camera stands behind the worker looking along +z, so up the stick is +z and right is +x.
const char* site = R"({"name": "WalkSite", "objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
  {"name": "Camera", "tag": "MainCamera", "position": [0, 6, -12], "rotation": [20, 0, 0], "components": [{"type": "Camera"}]},
  {"prefab": "prefabs/demolition_worker.json", "id": "worker", "tag": "Player", "position": [0, 0, 0]},
  {"name": "TruckCharge", "id": "truckCharge", "position": [20, 1, 0]},
  {"name": "Fitted", "id": "fitted", "active": false, "position": [-16, 1, 0]},
  {"name": "Spot", "position": [-15, 0, 0], "components": [
    {"type": "BoxCollider", "fields": {"size": [2, 2, 2], "center": [0, 1, 0], "isTrigger": true}},
    {"type": "Renderer", "fields": {"mesh": "cylinder", "size": [1.5, 0.05, 1.5], "material": "chargeSpot"}},
    {"type": "customBombDemolition", "fields": {
      "tagToDetect": "Player", "isBombFittingAnimationToPlay": true, "isBombCarryAnimationToStop": true,
      "characterAnimator": {"ref": "worker", "component": "Animator"}, "isNextBombToActivate": true,
      "characterBomb": {"ref": "worker/charge"}, "truckBomb": {"ref": "truckCharge"},
      "isObjectsToDeactivateStart": true, "objectsToDeactivateStart": [{"ref": "worker/charge"}],
      "isObjectsToActivateStart": true, "objectsToActivateStart": [{"ref": "fitted"}],
      "joystick": {"ref": "worker/joystick"}}}]}
]})";

// Tests steer the worker with push() and lift(), which send finger 0 through the input layer, and
// then read the body, the animator and the scene objects. centre, reach and down carry the
// finger's state from one push to the next.
class WorkerTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        UiSystem::get().setScreenSize({1920, 1080});
        build(site);
        worker = find("DemolitionWorker");
        stick = find("DemolitionWorker/WalkControls/Joystick")->getComponent<Joystick>();
        animator = worker->getComponent<Animator>();
        body = worker->getComponent<RigidBody>();
        seconds(0.5f);  // settled on the ground
    }
    // A thumb on the stick's centre, then pushed by (dx, dy) of the stick's reach.
    void push(float dx, float dy) {
        // The area is measured anew on each push, and the reach is half its shorter side, so
        // push(1, 0) ends on the rim and larger values go beyond it. A failed ASSERT in here
        // returns from push() alone; the test that called it runs on.
        std::optional<UiArea> area = UiSystem::get().screenArea(stick->gameObject());
        ASSERT_TRUE(area) << "the joystick is not on screen";
        centre = area->center();
        reach = std::min(area->width, area->height) * 0.5f;
        // A push while the finger is down just drags it, without lifting first. A second touchDown
        // for the same id would be refused by the input layer and fail the ASSERT.
        if (!down) {
            ASSERT_TRUE(Input::get().touchDown(0, centre)) << "the joystick did not take the touch";
        }
        down = true;
        // Gives the press a frame of its own at the centre, before the finger moves.
        steps(1);
        Input::get().touchMove(0, centre + Vec2{dx, dy} * reach);
        steps(1);
    }
    // Clearing down lets the next push() start a new touch, and the extra step lets the release
    // reach the joystick before the caller checks anything.
    void lift() {
        Input::get().touchUp(0, centre + Vec2{0, 0});
        down = false;
        steps(1);
    }
    Vec3 at() const { return worker->transform().position(); }
    // Leaves out y, so that falling or settling on the ground does not count as walking.
    float horizontalSpeed() const {
        Vec3 v = body->velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }

    GameObject* worker = nullptr;
    Joystick* stick = nullptr;
    Animator* animator = nullptr;
    RigidBody* body = nullptr;
    Vec2 centre;
    float reach = 0;
    bool down = false;
};

TEST_F(WorkerTest, TheStickWalksTheWorkerAwayFromTheViewUprightOnTheGroundAndItFacesTheWayItGoes) {
    const struct {
        const char* name;
        Vec2 stick;
        Vec3 way;
    } cases[] = {
        {"up", {0, 1.5f}, {0, 0, 1}},
        {"right", {1.5f, 0}, {1, 0, 0}},
        {"down and left", {-1, -1}, {-0.70710678f, 0, -0.70710678f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases run in one scene, each starting where the last one stopped, so distance is
        // measured from here and not from the origin.
        Vec3 from = at();
        push(c.stick.x, c.stick.y);
        seconds(2);
        Vec3 moved = at() - from;
        Vec3 flat{moved.x, 0, moved.z};
        // Two seconds at 3.5 make 7 units, and the tolerance leaves room for getting up to speed.
        // The diagonal case expects the same 7, because its push of length 1.41 is cut back to the
        // rim.
        EXPECT_NEAR(flat.length(), 2 * 3.5f, 0.4f);  // the prefab's speed, full stick
        // A dot product of unit vectors is the cosine of the angle between them: 0.99 allows about
        // 8 degrees off course, and 0.97 below allows about 14 degrees for the facing.
        EXPECT_GT(Vec3::dot(flat.normalized(), c.way), 0.99f);
        EXPECT_NEAR(at().y, 0, 0.05f);  // neither sinking nor hopping
        EXPECT_GT(worker->transform().up().y, 0.999f);
        EXPECT_GT(Vec3::dot(worker->transform().forward(), c.way), 0.97f);
        EXPECT_EQ(animator->currentState(0), "walk");
        lift();
        seconds(0.3f);
        EXPECT_LT(horizontalSpeed(), 0.05f) << "let go, the worker stops";
        Vec3 rest = at();
        seconds(1);
        EXPECT_NEAR((at() - rest).length(), 0, 0.02f) << "and stays where it stopped";
        EXPECT_EQ(animator->currentState(0), "idle");
    }
}

TEST_F(WorkerTest, UpTheStickFollowsTheViewItIsGivenAndWithoutAnyTheWorldsZ) {
    auto* walker = worker->getComponent<CharacterWalker>();
    GameObject* side = rt.createObject("SideView");
    // The steep pitch matters: the forward vector points mostly down, and its flat part is just
    // cos 60 = 0.5 long. The length check below would catch a walker that did not stretch it back
    // to full, as it would want 1.75 instead of 3.5.
    side->transform().setEulerAngles({60, 90, 0});  // looking down along +x
    const struct {
        const char* name;
        bool camera;
        Transform* view;
        Vec3 way;
    } cases[] = {
        {"a view of its own", true, &side->transform(), {1, 0, 0}},
        {"the main camera", true, nullptr, {0, 0, 1}},
        {"no camera at all", false, nullptr, {0, 0, 1}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        find("Camera")->setActive(c.camera);
        // Null hands the choice to the main camera. Since the first case leads to +x, the +z of
        // the second shows that the walker has dropped the old view.
        walker->view = c.view;
        push(0, 1);
        EXPECT_GT(Vec3::dot(walker->wantedVelocity().normalized(), c.way), 0.999f);
        EXPECT_NEAR(walker->wantedVelocity().length(), 3.5f, 1e-3f);
        lift();
    }
}

TEST_F(WorkerTest, TheKnobSitsWhereTheThumbPushesAndReturnsWhenItLifts) {
    UiRect* knob = find("DemolitionWorker/WalkControls/Joystick/Knob")->getComponent<UiRect>();
    push(0.5f, 0);
    EXPECT_NEAR(knob->anchoredPosition.x, 65, 0.5f);  // half the reach of a 260-wide stick
    EXPECT_NEAR(knob->anchoredPosition.y, 0, 0.5f);
    push(-2, 2);  // beyond the rim: the knob stays on it
    // The push has length 2.83 and is scaled back to 1, which leaves 0.7071 on each axis; times
    // the reach of 130 that is 91.92.
    EXPECT_NEAR(knob->anchoredPosition.x, -91.92f, 0.5f);
    EXPECT_NEAR(knob->anchoredPosition.y, 91.92f, 0.5f);
    lift();
    EXPECT_NEAR(knob->anchoredPosition.x, 0, 1e-4f);
    EXPECT_NEAR(knob->anchoredPosition.y, 0, 1e-4f);
}

TEST_F(WorkerTest, AHalfPushedStickWalksSlowerAndARestingThumbDoesNotShuffle) {
    // The last case is the resting thumb. Taken in proportion it would give 0.05 * 3.5 = 0.175,
    // which is outside the tolerance of 0.1, so the test does tell a dead zone from a slow walk.
    const struct { float push, speed; } cases[] = {{0.5f, 0.5f * 3.5f}, {1.0f, 3.5f}, {0.05f, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.push);
        push(0, c.push);
        seconds(0.5f);
        EXPECT_NEAR(horizontalSpeed(), c.speed, 0.1f);
        lift();
        seconds(0.2f);
    }
}

TEST_F(WorkerTest, AtTheChargeSpotTheWorkerFitsItsChargeForSixSecondsWhateverTheThumbDoesThenTakesTheNext) {
    GameObject* spot = find("Spot");
    GameObject* charge = find("DemolitionWorker/Body/Charge");
    GameObject* onTruck = find("TruckCharge");
    ASSERT_TRUE(charge->activeSelf());
    EXPECT_TRUE(animator->getBool("carry"));
    push(-1.5f, 0);
    // Stops at the first step that sets fitBomb, so the checks below see the scene as the fitting
    // begins. The trigger's near face is at x = -15 + 1 = -14; the limit of 200 steps ends the
    // loop if the worker never gets there.
    for (int i = 0; i < 200 && !animator->getBool("fitBomb"); ++i) steps(1);
    ASSERT_TRUE(animator->getBool("fitBomb")) << "the worker never reached the spot";
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    EXPECT_FALSE(spot->getComponent<Renderer>()->enabled()) << "the marker goes";
    EXPECT_FALSE(animator->getBool("carry"));
    EXPECT_FALSE(charge->activeSelf());
    EXPECT_TRUE(find("Fitted")->activeSelf());
    Vec3 kneeling = at();
    // The finger is still down from the walk here, so this drags it to the opposite side without a
    // new press.
    push(1.5f, 1.5f);  // the player keeps pushing
    // Stays just short of the six seconds; the 0.6 s further down carries the total to 6.1 and
    // past the end of the fitting.
    seconds(5.5f);
    EXPECT_LT((at() - kneeling).length(), 0.1f) << "the worker walked off while fitting";
    EXPECT_EQ(animator->currentState(0), "fitBombf");
    seconds(0.6f);
    EXPECT_FALSE(animator->getBool("fitBomb"));
    EXPECT_TRUE(animator->getBool("carry"));
    EXPECT_TRUE(charge->activeSelf()) << "the next charge is in hand";
    EXPECT_FALSE(onTruck->activeSelf()) << "and gone from the truck";

    // Walked back over the used spot, nothing happens again.
    lift();
    // Four units to the right of the spot's centre, with the finger lifted first so that the walk
    // starts afresh. Two seconds at 3.5 lead to about x = -18, beyond the trigger's far face at
    // -16.
    worker->transform().setPosition({-11, 0, 0});
    steps(2);
    push(-1.5f, 0);
    seconds(2);
    EXPECT_FALSE(animator->getBool("fitBomb"));
    EXPECT_TRUE(charge->activeSelf());
    EXPECT_LT(at().x, -16.5f) << "it walked straight through";
}

TEST_F(WorkerTest, AWalkerWithoutItsJoystickOrBodyIsReportedAndStandsStill) {
    GameObject* lone = rt.createObject("Lone");
    auto* walker = lone->addComponent<CharacterWalker>();
    // The missing joystick is reported as soon as the component is added, while the missing body
    // is checked for after some steps have run.
    EXPECT_TRUE(Log::contains("CharacterWalker on \"Lone\": joystick is not set"));
    steps(3);
    EXPECT_TRUE(Log::contains("CharacterWalker on \"Lone\": the object has no RigidBody"));
    EXPECT_EQ(walker->wantedVelocity().length(), 0);
}

}  // namespace
}  // namespace gw::machines_test
