#pragma once
// The physics crane as a level gets it: the real prefab on flat ground, with its joints, rope and
// gravity, its engine running and its control panel shown. Buttons are held with a finger on the
// screen, through the UI's hit test, as a player holds them.
#include <string>

#include "machines/craneControllerScript.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope.h"
#include "platform/render_data/material_library.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {

class CranePrefabTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        build(std::string(R"({"name": "site", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [300, 1, 300]}}]},
          {"prefab": "prefabs/physics_crane.json", "id": "crane", "position": [0, 1.45, 0],
           "overrides": [{"object": "#controls", "active": true}]})") +
                      extraObjects() + "]}",
                  "site.json", buildIndex());
        vehicle = find("Crane");
        crane = find("Crane/Operation")->getComponent<craneControllerScript>();
        car = vehicle->getComponent<CarController>();
        body = find("Crane/Turntable/Body");
        arm1 = find("Crane/Turntable/Body/Arm1");
        arm4 = find("Crane/Turntable/Body/Arm1/Arm2/Arm3/Arm4");
        hook = find("Crane/Turntable/Body/Arm1/Arm2/Arm3/Arm4/Hook");
        feet1 = find("Crane/Feet1");
        feet2 = find("Crane/Feet2");
        ASSERT_TRUE(crane && car && body && arm1 && arm4 && hook && feet1 && feet2);
        car->startEngine();
        seconds(1.5f);  // settled on its wheels, the hook hanging still
        rope = crane->coilScript.get();
        ASSERT_TRUE(rope);
    }
    // More objects for the site, each after a comma.
    virtual std::string extraObjects() const { return ""; }
    virtual int buildIndex() const { return -1; }


    // A button by name, shown or hidden.
    GameObject* button(const std::string& name) const override {
        for (const char* panel : {"Crane/Controls/OperationButtons", "Crane/Controls/DriveButtons"})
            for (Transform* child : find(panel)->transform().children())
                if (child->gameObject().name() == name) return &child->gameObject();
        ADD_FAILURE() << "no button " << name;
        return nullptr;
    }
    bool shown(const std::string& name) const { return button(name)->activeInHierarchy(); }

    // Standing on its outriggers, ready to lift.
    void setUpForLifting() {
        hold("LowerOutriggers", 2.5f);
        seconds(0.6f);
    }

    float boomAngle() const { return arm1->getComponent<HingeJoint>()->angle(); }
    float slew() const { return crane->heading(); }
    float footHeight() const { return feet1->transform().localPosition().y; }
    float tilt() const { return Vec3::angle(vehicle->transform().up(), Vec3::up()); }

    GameObject *vehicle = nullptr, *body = nullptr, *arm1 = nullptr, *arm4 = nullptr, *hook = nullptr, *feet1 = nullptr,
               *feet2 = nullptr;
    craneControllerScript* crane = nullptr;
    CarController* car = nullptr;
    Rope* rope = nullptr;
};

}  // namespace gw::machines_test
