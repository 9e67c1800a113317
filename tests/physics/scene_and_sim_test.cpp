// A scene file declares bodies, colliders, joints, a vehicle and its camera; `sim` drives the
// vehicle and reads the bodies through `set` and `expect field`, with no words of its own.
#include "app/sim_runner.h"
#include "physics_fixture.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/chase_camera.h"
#include "platform/physics/joint.h"
#include "platform/scene_loader.h"

namespace gw::physics_test {
namespace {

// A JSON scene is read into a builder, built into the runtime's active scene and then exercised in
// two ways: directly through component pointers, and through a text scenario that sets inputs,
// waits and checks fields by object id. The ids and the ref entries in the text tie the parts
// together, so the scenario's #truck and #camera depend on them. Numbers here are repeated in the
// tests: the hinge's maxAngle, the truck's maxspeed and wheel count, and how many objects carry a
// RigidBody.
const char* yard = R"({
  "name": "yard",
  "objects": [
    {"name": "Ground", "id": "ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400], "friction": 0.8}}]},
    {"name": "Truck", "id": "truck", "position": [0, 1.6, 0], "tag": "Player",
     "components": [
       {"type": "BoxCollider", "fields": {"size": [2.5, 1.5, 7]}},
       {"type": "RigidBody", "fields": {"mass": 8000, "angularDrag": 0.1}},
       {"type": "CarController", "fields": {
          "maxspeed": 30, "engineTorque": 6000, "controlScheme": "gyro", "runEngineAtAwake": true,
          "cameraDistance": 10, "cameraHeight": 4,
          "wheels": [
            {"position": [-1.1, -0.65, 2.6], "steer": true, "drive": false},
            {"position": [1.1, -0.65, 2.6], "steer": true, "drive": false},
            {"position": [-1.1, -0.65, -2.6]},
            {"position": [1.1, -0.65, -2.6]}]}}],
     "children": [
       {"name": "Bed", "id": "bed", "position": [0, 1.2, -1.5],
        "components": [{"type": "BoxCollider", "fields": {"size": [2.4, 0.2, 3.5]}}]}]},
    {"name": "Gate", "id": "gate", "position": [0, 2, 40],
     "components": [{"type": "BoxCollider", "fields": {"size": [8, 4, 1], "isTrigger": true}}]},
    {"name": "Post", "id": "post", "position": [20, 1, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 2, 0.4]}},
                    {"type": "RigidBody", "fields": {"isKinematic": true}}]},
    {"name": "Arm", "id": "arm", "position": [20, 2.2, 1],
     "components": [
       {"type": "BoxCollider", "fields": {"size": [0.2, 0.2, 2]}},
       {"type": "RigidBody", "fields": {"mass": 20, "freezeRotationY": true, "freezeRotationZ": true}},
       {"type": "HingeJoint", "fields": {"connectedBody": {"ref": "post"}, "anchor": [0, 0, -1],
                                         "axis": [1, 0, 0], "useLimits": true, "minAngle": -10, "maxAngle": 25}}]},
    {"name": "Camera", "id": "camera",
     "components": [{"type": "ChaseCamera", "fields": {"target": {"ref": "truck"}, "distance": 10, "height": 4,
                                                       "disabledModes": ["wheel"]}}]}
  ]
})";

// Every test starts with the yard already built and one frame old, in the runtime inherited from
// the fixture.
class SceneAndSim : public PhysicsTest {
protected:
    // Reading and building are separate: readText only checks the text and returns a callable,
    // which then fills a scene that must already exist. A fatal failure here makes GoogleTest skip
    // the test body, so tests may rely on the yard being there.
    void SetUp() override {
        PhysicsTest::SetUp();
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto builder = loader.readText(yard, "yard.json", problems);
        // Problems are reported before the assertion below returns, or the failure would not say
        // what was wrong with the text.
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        ASSERT_TRUE(builder);
        Scene* scene = rt.createScene("yard");
        rt.setActiveScene(scene);
        (*builder)(*scene);
        steps(1);
    }
    // Runs a scenario on the same runtime the test uses, so its changes remain afterwards. If any
    // check failed, all the report's lines become test failures, which shows the failed one in its
    // context.
    sim::Report run(const std::string& text) {
        sim::Report r = sim::runScenario(rt, text, "yard.sim");
        for (auto& line : r.lines)
            if (r.failed) ADD_FAILURE() << line;
        return r;
    }
};

TEST_F(SceneAndSim, TheFileBuildsWhatItSays) {
    GameObject* truck = rt.find("Truck");
    ASSERT_TRUE(truck);
    auto* car = truck->getComponent<CarController>();
    ASSERT_TRUE(car);
    EXPECT_EQ(car->wheels.size(), 4u);
    EXPECT_EQ(car->controlScheme, ControlScheme::Gyro);
    EXPECT_TRUE(car->engineRunning());
    // Bed has a collider but no body of its own, so it must belong to the RigidBody on its parent,
    // the truck.
    EXPECT_EQ(rt.find("Truck/Bed")->getComponent<Collider>()->attachedRigidBody(), truck->getComponent<RigidBody>());
    auto* hinge = rt.find("Arm")->getComponent<HingeJoint>();
    ASSERT_TRUE(hinge);
    seconds(2);
    EXPECT_TRUE(hinge->isHolding());
    // The arm is held at its near end and starts level at angle 0. Gravity pulls the far end down,
    // which is the positive direction about x, until maxAngle stops it at 25.
    EXPECT_NEAR(hinge->angle(), 25, 3);  // the arm sagged onto its limit
    // Truck, Post and Arm count, the kinematic Post included. Ground, Gate and Bed have colliders
    // without a RigidBody and do not.
    EXPECT_EQ(world.bodyCount(), 3);
}

// The order of the script matters. Gas goes to 0 before the brake is applied, and the brake is
// released before canControl is turned off, so when gas then moves nothing, it is the lost control
// and not the brake that holds the truck. The camera comes last: the yard disables its wheel mode,
// and one switch from counter 1 must end in fixed with the target unchanged.
TEST_F(SceneAndSim, SimDrivesTheTruckAndReadsTheBodies) {
    sim::Report r =
        run("run 1\n"
            "expect field #truck CarController speed < 0.5\n"
            "expect field #truck CarController direction == 0\n"
            "expect field #truck RigidBody isSleeping == false\n"
            "set #truck CarController gasInput 1\n"
            "until field #truck CarController speed >= 20 within 15\n"
            "expect field #truck CarController direction == 1\n"
            "run 15\n"
            "expect field #truck CarController speed <= 30.5\n"
            "expect field #truck CarController speed >= 28\n"
            "expect field #truck RigidBody velocity.z > 7.5\n"
            "expect field #truck Transform position.y > 1.1\n"  // still up on its wheels
            "expect field #truck Transform position.y < 1.6\n"
            "set #truck CarController gasInput 0\n"
            "set #truck CarController brakeInput 1\n"
            "until field #truck CarController speed < 0.5 within 5\n"
            "set #truck CarController brakeInput 0\n"
            "set #truck CarController canControl false\n"
            "set #truck CarController gasInput 1\n"
            "run 2\n"
            "expect field #truck CarController speed < 0.5\n"
            "set #truck RigidBody isKinematic true\n"
            "expect field #truck RigidBody isKinematic == true\n"
            "call #camera ChaseCamera setSwitchCounter 1\n"
            "call #camera ChaseCamera switchToNextMode\n"
            "expect field #camera ChaseCamera mode == \"fixed\"\n"
            "expect field #camera ChaseCamera target == #truck\n");
    EXPECT_EQ(r.failed, 0);
    // The script has 13 expect and 2 until lines. A lower bound on passes catches a run that made
    // few checks and so had none fail.
    EXPECT_GE(r.passed, 14);
}

TEST_F(SceneAndSim, BadPhysicsFieldsInAFileAreReportedWithTheirPlace) {
    SceneLoader loader(defaultContentRoot());
    std::vector<SceneProblem> problems;
    // Two different mistakes sit in one text, a value of the wrong type and a field name that does
    // not exist. Both must be reported in one reading, so the loader may not stop at the first.
    auto builder = loader.readText(R"({"name": "bad", "objects": [
        {"name": "Crate", "components": [
           {"type": "RigidBody", "fields": {"mass": "heavy"}},
           {"type": "BoxCollider", "fields": {"sise": [1, 1, 1]}}]}]})",
                                   "bad.json", problems);
    EXPECT_FALSE(builder);
    // The size is asserted before indexing, since a shorter list would make the lines below read
    // past its end. The paths count from zero: components/1 is the BoxCollider.
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].jsonPath, "/objects/0/components/0/fields/mass");
    EXPECT_EQ(problems[1].jsonPath, "/objects/0/components/1/fields/sise");

    // A scheme by a name there is not: reported where it stands, with the names there are.
    problems.clear();
    // The list was emptied first, so the single problem expected below can only come from this
    // text.
    auto odd = loader.readText(R"({"name": "odd", "objects": [{"name": "Van", "components": [
        {"type": "CarController", "fields": {"controlScheme": "joystick"}}]}]})",
                               "odd.json", problems);
    EXPECT_FALSE(odd);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].jsonPath, "/objects/0/components/0/fields/controlScheme");
    // The message must quote the accepted names in this order as well as the rejected one, so
    // adding or renaming a control scheme changes the text expected here.
    EXPECT_NE(problems[0].reason.find(R"(one of "touchScreen", "steeringWheel", "gyro", got "joystick")"),
              std::string::npos)
        << problems[0].toString();
}

}  // namespace
}  // namespace gw::physics_test
