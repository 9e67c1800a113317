#pragma once
// The physics excavator as a level gets it: the real prefab on flat ground, with its joints and
// gravity, its engine running and its control panel shown. Buttons are held with a finger on the
// screen, through the UI's hit test, as a player holds them.
#include <string>
#include <vector>

#include "machines/excavatorControllerScript.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {

class ExcavatorPrefabTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        build(std::string(R"({"name": "yard", "objects": [)") + ground() + R"(,
          {"prefab": "prefabs/physics_excavator.json", "id": "excavator", "position": [0, 1.3, 0],
           "overrides": [{"object": "#controls", "active": true}]}
        ]})");
        vehicle = find("Excavator");
        ex = find("Excavator/Operation")->getComponent<excavatorControllerScript>();
        car = vehicle->getComponent<CarController>();
        upperBody = find("Excavator/Turntable/UpperBody");
        boom = find("Excavator/Turntable/UpperBody/Boom");
        stick = find("Excavator/Turntable/UpperBody/Boom/Stick");
        bucket = find("Excavator/Turntable/UpperBody/Boom/Stick/Bucket");
        ASSERT_TRUE(ex && car && upperBody && boom && stick && bucket);
        trackOffsetAtStart = trackMaterial()->mainTextureOffset();
        car->startEngine();
        seconds(1);  // settled on its tracks
    }

    // Flat ground all round.
    virtual const char* ground() const {
        return R"({"name": "Ground", "position": [0, -0.5, 0],
                   "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]})";
    }

    // The joint angle of a part: the slew of the upper body, the boom, stick and bucket.
    static float angle(GameObject* part) { return part->getComponent<HingeJoint>()->angle(); }
    std::vector<GameObject*> parts() const { return {upperBody, boom, stick, bucket}; }
    RigidBody* rb(GameObject* go) const { return go->getComponent<RigidBody>(); }
    GameObject* button(const std::string& name) const override { return find("Excavator/Controls/" + name); }
    MaterialPtr trackMaterial() const { return find("Excavator/Tracks")->getComponent<Renderer>()->material(); }

    Vec2 trackOffsetAtStart;
    GameObject *vehicle = nullptr, *upperBody = nullptr, *boom = nullptr, *stick = nullptr, *bucket = nullptr;
    excavatorControllerScript* ex = nullptr;
    CarController* car = nullptr;
};

// The machine on a bank just wide enough for its tracks, so that the arm can reach all the way
// down without meeting the ground.
class ExcavatorOnBankTest : public ExcavatorPrefabTest {
protected:
    const char* ground() const override {
        return R"({"name": "Bank", "position": [0, -5, 0],
                   "components": [{"type": "BoxCollider", "fields": {"size": [3.2, 10, 4.6]}}]})";
    }
};

}  // namespace gw::machines_test
