// The scrap-yard excavator on its real prefab: its buttons turn the cab, the boom, the stick and
// all five grab fingers within their limits, and the grab closed round a piece of scrap lifts it,
// carries it through a swing and lets it fall where it opens.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "machines/machines_fixture.h"
#include "objectives/tutorialController.h"
#include "operations/excavatorScrapYardController.h"
#include "operations/scrapGrabHolder.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {
namespace {

// Drives the excavator prefab through its buttons and checks poses, the held scrap, the track
// scroll, outline materials and events. SetUp builds flat ground with the machine on it and keeps
// the controller and the grab holder, which the tests then read directly. A test presses or holds
// a button by its short name, lets simulated time run and compares transforms taken before and
// after. Limits are compared as raw quaternion components, speeds as degrees. The tests that bring
// scrap to the grab place the piece again once the boom is down, because the grab also moves
// sideways on its way.
class ScrapYardExcavator : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        // The library is static, so what it holds would outlive one test; it is emptied before the
        // prefab is built.
        MaterialLibrary::reset();
        // The ground box is one high and centred at -0.5, so its top lies at y = 0 and the height
        // checks below read as heights above ground.
        build(R"({"name": "yard", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/scrap_yard_excavator.json", "id": "excavator", "position": [0, 1.3, 0],
           "overrides": [{"object": "#controls", "active": true}]}]})");
        ctl = find("ScrapYardExcavator/Operation")->getComponent<excavatorScrapYardController>();
        // A fatal failure in SetUp also keeps gtest from running the test body, so the tests use
        // ctl and grab without checking them again.
        ASSERT_TRUE(ctl);
        grab = ctl->clawParent->getComponent<scrapGrabHolder>();
        ASSERT_TRUE(grab);
        seconds(0.5f);
    }
    GameObject* button(const std::string& name) const override { return find("ScrapYardExcavator/Controls/" + name); }
    // Returns the y component of the finger's local rotation, which is the sine of half its angle
    // and not degrees. The index runs from 0 for claw1 to 4 for claw5.
    float fingerY(int i) const {
        Ref<GameObject> f[] = {ctl->claw1, ctl->claw2, ctl->claw3, ctl->claw4, ctl->claw5};
        return f[i]->transform().localRotation().y;
    }
    // A piece of scrap (the real prefab) on the ground straight under the open grab.
    GameObject* scrapUnderTheGrab() {
        // Only x and z are taken from the grab; the height is fixed at 0.2, just above the ground,
        // and the half second afterwards lets the piece settle.
        Vec3 at = ctl->clawParent->transform().position();
        build(R"({"name": "scrap", "objects": [{"prefab": "prefabs/scrap_piece.json", "id": "piece"}]})", "scrap.json");
        GameObject* piece = find("ScrapPiece");
        piece->transform().setPosition({at.x, 0.2f, at.z});
        seconds(0.5f);
        return piece;
    }
    excavatorScrapYardController* ctl = nullptr;
    scrapGrabHolder* grab = nullptr;
};

// One button with what it should do. The speed is signed, so the two buttons of a part have
// opposite signs. The limit is the sine of half the angle: 0.2 for the closing grab is 2 *
// asin(0.2), about 23 degrees.
struct ScrapCommandCase {
    const char* button;
    int command;
    const char* part;  // "boom", "stick", "claw"
    float degreesPerSecond;
    float limit;  // the component it is stopped by
};
// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ScrapCommandCase; failures then show the button's name.
void PrintTo(const ScrapCommandCase& c, std::ostream* os) { *os << c.button; }

class ScrapYardCommands : public ScrapYardExcavator, public ::testing::WithParamInterface<ScrapCommandCase> {};

TEST_P(ScrapYardCommands, EachButtonTurnsItsPartAtItsSpeedAndStopsAtItsLimit) {
    const ScrapCommandCase& c = GetParam();
    std::string part = c.part;
    GameObject* moved = part == "boom"    ? ctl->excavatorArm.get()
                        : part == "stick" ? ctl->excavatorForeArm.get()
                                          : ctl->claw1.get();
    // Fingers turn about their local y axis, boom and stick about x, so the limit is read from a
    // different component for each.
    auto component = [&] {
        Quat q = moved->transform().localRotation();
        return part == "claw" ? q.y : q.x;
    };
    Quat rest = moved->transform().localRotation();
    press(c.button);
    EXPECT_EQ(ctl->canvasButtonValue, c.command);
    seconds(0.5f);
    // Taking the rest pose out leaves only the turn made since, and twice the atan2 of the axis
    // component and w is its signed angle. At 10 degrees per second 5.2 are expected: half a
    // second and one more step of 0.02 s.
    Quat turn = Quat::inverse(rest) * moved->transform().localRotation();
    float degrees = 2 * std::atan2(part == "claw" ? turn.y : turn.x, turn.w) * math::rad2Deg;
    EXPECT_NEAR(degrees, c.degreesPerSecond * 0.52f, 0.5f) << "half a second at its speed";
    seconds(8);
    release();
    // A part may pass its limit by up to one step's turn. At 20 degrees per second a step is 0.4
    // degrees, and half of that in radians, about 0.0035, is the change in the quaternion
    // component.
    float step = std::fabs(c.degreesPerSecond) * Time::fixedDeltaTime * 0.5f * math::deg2Rad;
    EXPECT_NEAR(component(), c.limit, step + 1e-4f) << "stopped at its limit";
}

// The prefab's limits suit its rest pose: boom 29 degrees up and 14 down, stick 92 out and 31 in,
// grab from 30 degrees open to 23 closed.
INSTANTIATE_TEST_SUITE_P(Scrap, ScrapYardCommands,
                         ::testing::Values(ScrapCommandCase{"BoomDown", 3, "boom", 10, 0.25f},
                                           ScrapCommandCase{"BoomUp", 4, "boom", -10, -0.2f},
                                           ScrapCommandCase{"GrabClose", 5, "claw", 20, 0.2f},
                                           ScrapCommandCase{"GrabOpen", 6, "claw", -20, -0.26f},
                                           ScrapCommandCase{"StickIn", 7, "stick", 15, 0.27f},
                                           ScrapCommandCase{"StickOut", 8, "stick", -15, -0.716f}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST_F(ScrapYardExcavator, TheCabTurnsAboutItsOwnUprightAxisEitherWay) {
    Vec3 grabWas = ctl->clawParent->transform().position();
    hold("BodyLeft", 4.5f);  // 90 degrees
    Vec3 grabNow = ctl->clawParent->transform().position();
    // The vehicle stands still while the cab turns on it, so its right axis is a fixed reference:
    // a negative dot product puts the grab on the left.
    Transform& vehicle = find("ScrapYardExcavator")->transform();
    EXPECT_NEAR(grabNow.y, grabWas.y, 0.02f) << "a turn about the upright keeps the grab's height";
    EXPECT_LT(Vec3::dot(grabNow - vehicle.position(), vehicle.right()), -3.0f) << "left is left";
    hold("BodyRight", 4.5f);
    EXPECT_LT((ctl->clawParent->transform().position() - grabWas).length(), 0.05f);
}

TEST_F(ScrapYardExcavator, TheFingersCloseTogetherAndStopWhenTheFirstReachesItsLimit) {
    // A finger knocked out of step: the first one alone is the gauge.
    Transform& third = ctl->claw3->transform();
    // Multiplying on the right turns the finger about its own y axis, 15 degrees in the closing
    // direction, so it starts ahead of the others.
    third.setLocalRotation(third.localRotation() * Quat::angleAxis(15, Vec3::up()));
    float thirdWas = fingerY(2), secondWas = fingerY(1);
    hold("GrabClose", 4);
    EXPECT_NEAR(fingerY(0), 0.2f, 0.004f);
    float turned = fingerY(1) - secondWas;
    EXPECT_GT(turned, 0.1f);
    // Equal turns do not change y equally, hence the tolerance: from 0 to 23 degrees y grows by
    // about 0.199, from 15 to 38 degrees by about 0.195.
    EXPECT_NEAR(fingerY(2) - thirdWas, turned, 0.03f) << "the knocked finger turned as far as the others";
    EXPECT_GT(fingerY(2), 0.2f) << "and ends past the limit, which it does not gauge";
}

TEST_F(ScrapYardExcavator, TheGrabLiftsAPieceOfScrapCarriesItRoundAndDropsItWhereItOpens) {
    // Down to the ground with the grab open, straight over the piece.
    hold("StickOut", 1.0f);
    GameObject* piece = scrapUnderTheGrab();
    ASSERT_TRUE(holdUntil(
        "BoomDown", [&] { return ctl->clawParent->transform().position().y < 1.0f; }, 6))
        << "the grab does not reach the ground";
    // The stick swings in as the boom goes down; bring the piece under the grab again.
    Vec3 g = ctl->clawParent->transform().position();
    piece->transform().setPosition({g.x, 0.2f, g.z});
    seconds(0.5f);
    hold("GrabClose", 3);
    ASSERT_EQ(grab->heldPiece.get(), piece) << "closed round it, the grab holds it";
    // While held, the piece is kinematic, so gravity does not pull it out of the grab; it has to
    // be dynamic again after the release or it could not fall.
    EXPECT_TRUE(piece->getComponent<RigidBody>()->isKinematic());
    hold("BoomUp", 3);
    float lifted = piece->transform().position().y;
    EXPECT_GT(lifted, 2.0f);
    hold("BodyLeft", 4.5f);
    EXPECT_EQ(grab->heldPiece.get(), piece) << "it stays in the grab through a swing";
    // Taken before the grab opens, as the point the landing place is measured from.
    Vec3 over = piece->transform().position();
    EXPECT_NEAR(over.y, lifted, 0.3f);
    hold("GrabOpen", 2);
    EXPECT_FALSE(grab->heldPiece);
    seconds(2.5f);
    Vec3 landed = piece->transform().position();
    EXPECT_LT(landed.y, 0.5f) << "it fell to the ground";
    EXPECT_LT(Vec2(landed.x - over.x, landed.z - over.z).length(), 1.0f) << "under where the grab let go";
    EXPECT_FALSE(piece->getComponent<RigidBody>()->isKinematic());
}

TEST_F(ScrapYardExcavator, AnAlreadyClosedGrabSwungIntoScrapTakesNothing) {
    // The grab is shut before it comes near the scrap, so no closing movement happens round the
    // piece. The last check looks at the piece's height too, not only at heldPiece.
    hold("GrabClose", 3);
    hold("StickOut", 1.0f);
    GameObject* piece = scrapUnderTheGrab();
    holdUntil(
        "BoomDown", [&] { return ctl->clawParent->transform().position().y < 1.0f; }, 6);
    Vec3 g = ctl->clawParent->transform().position();
    piece->transform().setPosition({g.x, 0.2f, g.z});
    seconds(0.5f);
    EXPECT_FALSE(grab->heldPiece);
    hold("BoomUp", 2);
    EXPECT_LT(piece->transform().position().y, 0.5f);
}

TEST_F(ScrapYardExcavator, TheTrackScrollsATenthAsFastAndOnlyAboveTwoKilometresAnHour) {
    auto offset = [&] { return ctl->excavatorTrack->getComponent<Renderer>()->material()->mainTextureOffset().y; };
    CarController* car = machine::carOf(find("ScrapYardExcavator"));
    car->startEngine();
    seconds(1);
    float standing = offset();
    car->setInputs(1, 0, 0);
    int scrolled = 0, still = 0;
    for (int i = 0; i < 150; ++i) {
        float before = offset();
        // Read before the step, because afterwards the speed may already have crossed the
        // threshold that decided whether this step scrolled.
        bool fast = machine::groundSpeedOf(find("ScrapYardExcavator")) > 2;  // as the step will read it
        steps(1);
        float moved = offset() - before;
        if (moved == 0) {
            ++still;
            // A still step is wrong only if the speed was already above 2 before it; the first
            // step after the input is exempt.
            EXPECT_FALSE(fast && i > 0) << "a fast step without a scroll";
        } else {
            ++scrolled;
            EXPECT_NEAR(moved, -0.001f, 1e-5f) << "a tenth of the bucket excavator's scroll";
        }
    }
    EXPECT_GT(scrolled, 50);
    EXPECT_GT(still, 0) << "not while it gathered speed";
    EXPECT_LT(offset(), standing);
}

// Counts the events it hears, so a test can tell a command that raised one from a command that
// stayed silent.
class ScrapButtonCounter : public Script {
public:
    int raised = 0;
    void heard() { ++raised; }
    static void describe(Describe<ScrapButtonCounter>&) {}
};
GW_REGISTER(ScrapButtonCounter);

TEST_F(ScrapYardExcavator, OutlineAndFirstUseFollowTheSharedRules) {
    auto materialOf = [](GameObject* go) { return go->getComponent<Renderer>()->sharedMaterial(); };
    GameObject* clawBody = ctl->clawParent.get();
    // The boom's outline is checked on the first child of the arm, whereas the grab's is on
    // clawParent itself.
    GameObject* boomMesh = &ctl->excavatorArm->transform().child(0)->gameObject();
    MaterialPtr clawOwn = materialOf(clawBody);
    EXPECT_FLOAT_EQ(ctl->toBeChangeWith->getFloat("_Outline"), 0.0005f);
    auto* tutorial = rt.createObject("tutorial")->addComponent<ScrapButtonCounter>();
    // Subscribed before the first press; otherwise the event of that first use would be missed and
    // the counts below would be off.
    excavatorScrapYardController::excavatorButtonEventPublisher.subscribe(tutorial, &ScrapButtonCounter::heard);
    press("GrabClose");
    EXPECT_EQ(materialOf(clawBody), ctl->toBeChangeWith);
    release();
    EXPECT_EQ(materialOf(clawBody), clawOwn);
    press("BoomUp");
    EXPECT_EQ(materialOf(boomMesh), ctl->toBeChangeWith);
    release();
    hold("GrabClose", 0.1f);
    // GrabClose and BoomUp raised one event each; holding GrabClose a second time adds none.
    EXPECT_EQ(tutorial->raised, 2) << "a command used before raises nothing";
    // Raising this makes the controller forget which commands were used, so GrabClose counts as
    // new and the total goes from 2 to 3.
    tutorialController::emptyListEventPublisher.raise();
    hold("GrabClose", 0.1f);
    EXPECT_EQ(tutorial->raised, 3);
    tutorialController::unsubscribeTutorialEventPublisher.raise();
    EXPECT_EQ(tutorialController::emptyListEventPublisher.subscriberCount(), 0u);
}

}  // namespace
}  // namespace gw::machines_test
