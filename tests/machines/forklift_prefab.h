#pragma once
// The two forklifts as a level gets them: the real prefab on flat ground, with its bodies, joints
// and gravity, its engine running and its fork buttons shown, and pallets of bricks from their
// prefab. Buttons are held with a finger on the screen, through the UI's hit test.
#include <string>

#include "machines/forkLiftControllerScript.h"
#include "machines/forkLiftUnrealistic.h"
#include "machines_fixture.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"

namespace gw::machines_test {

class ForkliftPrefabTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        forkLiftUnrealistic::forkLiftLoaded = false;
        build(std::string(R"({"name": "yard", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/)") +
              prefab() + R"(", "id": "forklift", "position": [0, 0.57, 0],
           "overrides": [{"object": "#controls", "active": true}]})" +
              extraObjects() + "]}");
        vehicle = find("Forklift");
        car = vehicle->getComponent<CarController>();
        ASSERT_TRUE(car);
        car->startEngine();
        seconds(1);  // settled on its wheels
    }
    virtual std::string prefab() const = 0;
    // More objects for the yard, each starting with a comma.
    virtual std::string extraObjects() const { return ""; }

    GameObject* button(const std::string& name) const override { return find("Forklift/Controls/" + name); }
    static RigidBody* rb(GameObject* go) { return go->getComponent<RigidBody>(); }
    // A pallet of bricks on the ground, `ahead` metres in front of the forklift's middle.
    static std::string pallet(const std::string& id, float x, float ahead, const std::string& more = "") {
        return R"(, {"prefab": "prefabs/brick_pallet.json", "id": ")" + id + R"(", "name": ")" + id +
               R"(", "position": [)" + std::to_string(x) + ", 0.001, " + std::to_string(ahead) + "]" + more + "}";
    }
    // Drives with the throttle (or the brake, backwards) for a while, then stands.
    void drive(float gas, float steer, float s) {
        car->gasInput = gas > 0 ? gas : 0;
        car->brakeInput = gas < 0 ? -gas : 0;
        car->steerInput = steer;
        seconds(s);
        car->gasInput = 0;
        car->steerInput = 0;
        car->brakeInput = 1;
        seconds(1);
        car->brakeInput = 0;
    }

    GameObject* vehicle = nullptr;
    CarController* car = nullptr;
};

// The physics forklift, its carriage on the mast and the controller on `Operation`.
class PhysicsForkliftTest : public ForkliftPrefabTest {
protected:
    void SetUp() override {
        ForkliftPrefabTest::SetUp();
        if (HasFatalFailure()) return;
        forklift = find("Forklift/Operation")->getComponent<forkLiftControllerScript>();
        carriage = find("Forklift/Mast/Carriage");
        ASSERT_TRUE(forklift && carriage);
    }
    std::string prefab() const override { return "physics_forklift.json"; }

    float height() const { return forklift->forkHeight(); }
    bool raiseTo(float h, float limit = 8) {
        return holdUntil(
            "ForksUp", [&] { return height() >= h; }, limit);
    }
    bool lowerTo(float h, float limit = 8) {
        return holdUntil(
            "ForksDown", [&] { return height() <= h; }, limit);
    }

    forkLiftControllerScript* forklift = nullptr;
    GameObject* carriage = nullptr;
};

}  // namespace gw::machines_test
