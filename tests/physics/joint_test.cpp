// Joints: a fixed joint carries a load until it or a body goes; a hinge turns within its limits.
#include "platform/physics/joint.h"
#include "physics_fixture.h"

namespace gw::physics_test {
namespace {

using Joints = PhysicsTest;

// Scenes built with the fixture's helpers put a joint component on the held body, name its partner
// through connectedBody or leave that unset, and then run physics frames. The checks read
// positions, hinge angles and log text once the solver has had time to act. Release picks how the
// first test lets go of its load, and that test runs the same scene once per value in a single
// runtime, so each pass has to clear away its own objects.
enum class Release { DestroyJoint, DestroyCarrier, DisableJoint };

TEST_F(Joints, FixedJointCarriesALoadUntilReleased) {
    for (Release how : {Release::DestroyJoint, Release::DestroyCarrier, Release::DisableJoint}) {
        SCOPED_TRACE(int(how));
        RigidBody* carrier = dynamicBox("carrier", {0, 6, 0}, {2, 0.2f, 2});
        carrier->setKinematic(true);
        Ref<RigidBody> carrierRef = carrier;  // the destroyed one is gone after its frame
        RigidBody* load = dynamicBox("load", {0, 5, 0}, {1, 1, 1}, 50);
        auto* joint = load->gameObject().addComponent<FixedJoint>();
        joint->connectedBody = carrier;
        seconds(1);
        EXPECT_TRUE(joint->isHolding());
        EXPECT_NEAR(load->transform().position().y, 5, 0.02);
        // It goes where the carrier goes.
        for (int i = 0; i < 50; ++i) {
            // The kinematic carrier moves by its transform alone, one small shift per step: 50
            // times 0.04 m is the 2 m expected of the load's x.
            carrier->transform().translate({0.04f, 0, 0}, Space::World);
            steps(1);
        }
        EXPECT_NEAR(load->transform().position().x, 2, 0.05);
        EXPECT_NEAR(load->transform().position().y, 5, 0.05);

        switch (how) {
            case Release::DestroyJoint:
                destroy(joint);
                break;
            case Release::DestroyCarrier:
                destroy(&carrier->gameObject());
                break;
            case Release::DisableJoint:
                joint->setEnabled(false);
                break;
        }
        // One frame lets the destruction or disabling take effect. In the second after it, free
        // fall covers about 4.9 m, from y = 5 to near 0, so 1.5 leaves ample room.
        steps(1);
        seconds(1);
        EXPECT_LT(load->transform().position().y, 1.5f);
        destroy(&load->gameObject());
        // The carrier is reached through the Ref because the plain pointer dangles once
        // DestroyCarrier has run. The frame that follows completes both removals before the next
        // pass reuses the same places.
        if (RigidBody* left = carrierRef.get()) destroy(&left->gameObject());
        steps(1);
    }
}

TEST_F(Joints, FixedJointToTheWorldHoldsInPlaceAndKeepsTheRelativeTurn) {
    RigidBody* sign = dynamicBox("sign", {3, 4, 0});
    sign->transform().setRotation(Quat::euler(0, 30, 10));
    Quat start = sign->transform().rotation();
    // With connectedBody left unset the joint ties the sign to the world. Gravity stays on, so a
    // joint that did nothing would let it fall.
    sign->gameObject().addComponent<FixedJoint>();
    seconds(1);
    EXPECT_NEAR(sign->transform().position().y, 4, 0.02);
    EXPECT_LT(Quat::angle(sign->transform().rotation(), start), 0.5f);
}

TEST_F(Joints, HingeTurnsFreelyWithinItsLimitsAndStopsAtThem) {
    RigidBody* base = dynamicBox("base", {0, 0, 0});
    base->setKinematic(true);
    // The arm is 2 m long and centred at z = 1.5, so it spans 0.5 to 2.5. The local anchor at z =
    // -1 is therefore the world point (0, 0, 0.5).
    RigidBody* arm = dynamicBox("arm", {0, 0, 1.5f}, {0.2f, 0.2f, 2});
    arm->setUseGravity(false);
    auto* hinge = arm->gameObject().addComponent<HingeJoint>();
    hinge->connectedBody = base;
    hinge->setAnchor({0, 0, -1});  // the arm's near end
    hinge->setAxis({1, 0, 0});
    hinge->setUseLimits(true);
    hinge->setMinAngle(-30);
    hinge->setMaxAngle(45);
    steps(2);
    EXPECT_NEAR(hinge->angle(), 0, 0.5);

    for (int i = 0; i < 100; ++i) {
        // The torque is added afresh before each step and keeps pressing after the limit is
        // reached, so the arm is still being pushed when its angle is read.
        arm->addRelativeTorque({5, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(hinge->angle(), 45, 3);
    // The arm turned about x by that much: its far end went down (+x turns +z towards -y).
    EXPECT_NEAR(arm->transform().eulerAngles().x, 45, 3);
    EXPECT_NEAR(arm->transform().position().z, 1.0f * std::cos(45 * math::deg2Rad) + 0.5f * 0, 1.0f);
    // It stayed on its anchor.
    Vec3 anchor = arm->transform().transformPoint({0, 0, -1});
    // Had the arm turned about its centre instead, its near end would have left this point.
    EXPECT_NEAR(Vec3::distance(anchor, {0, 0, 0.5f}), 0, 0.02);

    // The way back is 75 degrees, from 45 to -30, so it gets more steps than the first push.
    for (int i = 0; i < 150; ++i) {
        arm->addRelativeTorque({-5, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(hinge->angle(), -30, 3);

    // Between the limits nothing holds it: a small push turns it and it keeps turning.
    hinge->setUseLimits(false);
    for (int i = 0; i < 100; ++i) {
        arm->addRelativeTorque({-5, 0, 0});
        steps(1);
    }
    EXPECT_LT(hinge->angle(), -60);
}

TEST_F(Joints, JointStaysOnItsAnchorWhenTheBodysCentreOfMassMoves) {
    RigidBody* base = dynamicBox("base", {0, 5, 0});
    base->setKinematic(true);
    RigidBody* arm = rt.createObject("arm")->addComponent<RigidBody>();
    arm->transform().setPosition({0, 5, 1});
    arm->setUseGravity(false);
    GameObject* nearPart = box("near", {0, 5, 1.5f});
    GameObject* farPart = box("far", {0, 5, 3.5f});
    nearPart->transform().setParent(&arm->transform());
    farPart->transform().setParent(&arm->transform());
    auto* hinge = arm->gameObject().addComponent<HingeJoint>();
    hinge->connectedBody = base;
    seconds(0.5f);
    // No anchor was set, so the test first confirms that the joint sits at the arm's own origin, z
    // = 1. The later checks mean nothing without that.
    Vec3 anchor = base->transform().transformPoint(hinge->connectedAnchor());
    ASSERT_NEAR(Vec3::distance(anchor, {0, 5, 1}), 0, 1e-3);
    // Two equal boxes at z = 1.5 and 3.5 balance at 2.5; with the far one off, the centre is at
    // 1.5. A joint that kept its anchor relative to the old centre would shift the arm by that
    // metre.
    farPart->getComponent<Collider>()->setEnabled(false);  // the centre of mass moves 1 m nearer
    seconds(0.5f);
    EXPECT_NEAR(Vec3::distance(arm->transform().position(), {0, 5, 1}), 0, 0.01);
    EXPECT_NEAR(Vec3::distance(nearPart->transform().position(), {0, 5, 1.5f}), 0, 0.01);
}

TEST_F(Joints, JointWithoutABodyOnItsObjectSaysSo) {
    GameObject* lonely = box("lonely", {0, 0, 0});
    lonely->addComponent<HingeJoint>();
    steps(2);
    EXPECT_TRUE(Log::contains("HingeJoint on \"lonely\" needs a RigidBody on the same object"));
}

TEST_F(Joints, BreakForceBreaksTheJointUnderTooMuchLoad) {
    RigidBody* hook = dynamicBox("hook", {0, 6, 0});
    hook->setKinematic(true);
    RigidBody* load = dynamicBox("load", {0, 5, 0}, {1, 1, 1}, 100);
    auto* joint = load->gameObject().addComponent<FixedJoint>();
    joint->connectedBody = hook;
    joint->breakForce = 500;  // the load weighs about 981 N
    seconds(1);
    // Breaking removes the component, so the test looks it up again and does not touch the joint
    // pointer, which may no longer be valid.
    EXPECT_EQ(load->gameObject().getComponent<FixedJoint>(), nullptr);
    EXPECT_LT(load->transform().position().y, 2);
    EXPECT_TRUE(Log::contains("FixedJoint on \"load\" broke"));
}

}  // namespace
}  // namespace gw::physics_test
