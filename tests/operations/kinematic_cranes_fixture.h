/*
 * Builds a small scene from JSON text for each test, looks up the crane's parts by path and offers
 * short readings of their pose for the tests to compare. SetUp fills the pointers, so the readings
 * and button helpers work after it has run. A derived fixture adds to the scene through
 * extraObjects, and for the mobile crane picks the level through buildIndex; SetUp calls both
 * while building. Each fixture overrides button to name the panels to search.
 */
#pragma once
// The cranes worked without physics, as a level gets them: the real prefabs on flat ground with a
// beam to lift, their panels shown and their buttons held with a finger through the UI's hit
// test. The mobile crane's engine runs, so it stands on its wheels under gravity.
#include <cmath>
#include <initializer_list>
#include <string>

#include "machines/machines_fixture.h"
#include "operations/craneControllerWithoutPhysics.h"
#include "operations/craneHook.h"
#include "operations/staticCraneController.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/rope.h"
#include "platform/render_data/material_library.h"

namespace gw::machines_test {

// An object by its path, shown or hidden.
inline GameObject* anyAt(const Runtime& rt, const std::string& path) {
    // Destroyed objects can still be in the runtime's list, so they are passed over; the first
    // live object with the path is returned.
    for (const auto& o : rt.objects())
        if (!o->isDestroyed() && o->path() == path) return o.get();
    // Marks the test as failed but lets it run on, and the caller gets null.
    ADD_FAILURE() << "no object at " << path;
    return nullptr;
}

// Finds a button by name anywhere under the given panels, shown or hidden.
inline GameObject* buttonUnder(const MachineTest& t, std::initializer_list<GameObject*> panels,
                               const std::string& name) {
    // Looks at the direct children of each panel, in the order the panels are given, and the first
    // match wins.
    for (GameObject* panel : panels)
        for (Transform* child : panel->transform().children())
            if (child->gameObject().name() == name) return &child->gameObject();
    ADD_FAILURE() << "no button " << name;
    return nullptr;
}

class KinematicCraneTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        // The closing bracket is added after extraObjects, so extra entries join the same list as
        // the crane. The override switches the controls on, without which the buttons would count
        // as hidden.
        build(std::string(R"({"name": "site", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [300, 1, 300]}}]},
          {"prefab": "prefabs/kinematic_crane.json", "id": "crane", "position": [0, 1.45, 0],
           "overrides": [{"object": "#controls", "active": true}]})") +
                    extraObjects() + "]}",
                "site.json", buildIndex());
        vehicle = find("Crane");
        crane = find("Crane/Operation")->getComponent<craneControllerWithoutPhysics>();
        car = vehicle->getComponent<CarController>();
        body = find("Crane/Body");
        arm1 = find("Crane/Body/Arm1");
        arm2 = find("Crane/Body/Arm1/Arm2");
        arm3 = find("Crane/Body/Arm1/Arm2/Arm3");
        arm4 = find("Crane/Body/Arm1/Arm2/Arm3/Arm4");
        hookObject = find("Crane/Body/Hook");
        feet1 = find("Crane/Feet1");
        feet2 = find("Crane/Feet2");
        // The path to arm4 runs through arm2 and arm3, so finding it covers them as well.
        ASSERT_TRUE(crane && car && body && arm1 && arm4 && hookObject && feet1 && feet2);
        hook = hookObject->getComponent<craneHook>();
        car->startEngine();
        seconds(1.5f);  // settled on its wheels
        rope = crane->coilScript.get();
        ASSERT_TRUE(rope);
        ASSERT_TRUE(hook);
    }
    virtual std::string extraObjects() const { return ""; }
    // A test for a particular level returns that level's index instead. It is read during SetUp,
    // before the part pointers are set.
    virtual int buildIndex() const { return -1; }


    GameObject* button(const std::string& name) const override {
        return buttonUnder(*this, {find("Crane/Controls/OperationButtons"), find("Crane/Controls/DriveButtons")}, name);
    }
    // Also false when the button itself is on but a panel above it is hidden.
    bool shown(const std::string& name) const { return button(name)->activeInHierarchy(); }

    // Three seconds at 0.01 a step allow 1.5 of travel, plenty from the starting height of 0.5. A
    // failed assertion here leaves this helper but not the test that called it.
    void setUpForLifting() {
        ASSERT_TRUE(holdUntil(
            "LowerOutriggers", [&] { return footHeight() <= crane->feetDownLimit; }, 3));
    }

    // The last argument picks the local axis: 2 for the boom, 1 for the turntable.
    float boomAngle() const { return craneControllerWithoutPhysics::localAngle(*arm1, 2); }
    float slew() const { return craneControllerWithoutPhysics::localAngle(*body, 1); }
    float footHeight() const { return feet1->transform().localPosition().y; }
    // Each section's place is relative to the one carrying it, so the reading for arm3 does not
    // include how far arm2 has gone.
    float x(const GameObject* section) const { return section->transform().localPosition().x; }
    // Zero when upright, whichever way the carrier faces.
    float tilt() const { return Vec3::angle(vehicle->transform().up(), Vec3::up()); }

    GameObject *vehicle = nullptr, *body = nullptr, *arm1 = nullptr, *arm2 = nullptr, *arm3 = nullptr, *arm4 = nullptr,
               *hookObject = nullptr, *feet1 = nullptr, *feet2 = nullptr;
    craneControllerWithoutPhysics* crane = nullptr;
    craneHook* hook = nullptr;
    CarController* car = nullptr;
    Rope* rope = nullptr;
};

class TowerCraneTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        build(std::string(R"({"name": "site", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [300, 1, 300]}}]},
          {"prefab": "prefabs/tower_crane.json", "id": "tower",
           "overrides": [{"object": "#controls", "active": true}]})") +
              extraObjects() + "]}");
        crane = find("TowerCrane/Operation")->getComponent<staticCraneController>();
        jib = find("TowerCrane/Slewing");
        trolley = find("TowerCrane/Slewing/JibFrame/Trolley");
        rope = find("TowerCrane/Slewing/JibFrame/Trolley/Rope");
        hookObject = find("TowerCrane/Slewing/JibFrame/Trolley/Hook");
        ASSERT_TRUE(crane && jib && trolley && rope && hookObject);
        hook = hookObject->getComponent<craneHook>();
        ASSERT_TRUE(hook);
        steps(2);
    }
    virtual std::string extraObjects() const { return ""; }

    GameObject* button(const std::string& name) const override {
        return buttonUnder(*this, {find("TowerCrane/Controls/OperationButtons")}, name);
    }

    // Where the jib points, in degrees about the world's up axis (0 along +z).
    float heading() const {
        // A jib along +x reads 90 and one along -x reads -90; the result stays within -180 to 180,
        // so it jumps when the jib passes -z.
        Vec3 f = find("TowerCrane/Slewing/JibFrame")->transform().forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }
    float trolleyZ() const { return trolley->transform().localPosition().z; }
    // The rope is lengthened by stretching it along y, so its scale is read as its length.
    float ropeLength() const { return rope->transform().localScale().y; }

    staticCraneController* crane = nullptr;
    craneHook* hook = nullptr;
    GameObject *jib = nullptr, *trolley = nullptr, *rope = nullptr, *hookObject = nullptr;
};

}  // namespace gw::machines_test
