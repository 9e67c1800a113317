#pragma once
// The physics bulldozer as a level gets it: the real prefab on flat ground, with its joints and
// gravity, its engine running and its four buttons shown. Buttons are held with a finger on the
// screen, through the UI's hit test, as a player holds them.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "machines/bullDozerController.h"
#include "machines_fixture.h"
#include "platform/input/input.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {

class BulldozerPrefabTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        build(std::string(R"({"name": "yard", "objects": [)") + R"({"name": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/physics_bulldozer.json", "id": "bulldozer", "position": [0, 1.3, 0],
           "overrides": [{"object": "#controls", "active": true}]})" +
              extraObjects() + "]}");
        vehicle = find("Bulldozer");
        dozer = find("Bulldozer/Operation")->getComponent<bullDozerController>();
        car = vehicle->getComponent<CarController>();
        arm = find("Bulldozer/Frame/Arm");
        blade = find("Bulldozer/Frame/Arm/Blade");
        ASSERT_TRUE(dozer && car && arm && blade);
        car->startEngine();
        seconds(1);  // settled on its tracks
    }

    // More objects for the yard, each starting with a comma.
    virtual std::string extraObjects() const { return ""; }

    static float angle(GameObject* part) { return part->getComponent<HingeJoint>()->angle(); }
    RigidBody* rb(GameObject* go) const { return go->getComponent<RigidBody>(); }
    GameObject* button(const std::string& name) const override { return find("Bulldozer/Controls/" + name); }
    // The blade's pitch in the world, degrees: positive with its top tipped forwards.
    float bladePitch() const {
        Vec3 up = blade->transform().up();
        return std::atan2(up.z, up.y) * 57.29578f;
    }
    // The lowest point of the blade's plate over the ground.
    float bladeBottom() const {
        float lowest = 1e9f;
        for (float y : {-0.5f, 0.6f})
            for (float z : {0.15f, 0.35f})
                lowest = std::min(lowest, blade->transform().transformPoint(Vec3{0, y, z}).y);
        return lowest;
    }

    GameObject *vehicle = nullptr, *arm = nullptr, *blade = nullptr;
    bullDozerController* dozer = nullptr;
    CarController* car = nullptr;
};

}  // namespace gw::machines_test
