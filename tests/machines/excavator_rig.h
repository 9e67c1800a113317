/*
 * Builds a small stand for testing the controller's torques, speed gate and highlight without the
 * prefab's joints. SetUp creates the vehicle, the four parts and the controller, wires them
 * together and runs one step so that the controller has started before a test begins. Tests then
 * set the vehicle's speed, step the physics and read each part's spin in its own axes. stopParts()
 * clears the spin between measurements, as nothing else in the rig brakes it.
 */
#pragma once
// An excavator controller on four loose bodies (no joints, no gravity), each turned its own way so
// that "its own axes" differ from the world's, and a vehicle whose speed the test sets directly.
// Every body is a unit cube of 1 kg, so a torque T about an own axis gives 0.12 T rad/s in one step.
#include "machines/excavatorControllerScript.h"
#include "machines_fixture.h"
#include "platform/physics/car_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"

namespace gw::machines_test {

class ExcavatorRigTest : public MachineTest {
protected:
    static constexpr float kmhPerMs = 3.6f;

    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        outline = MaterialLibrary::define("rigOutline");
        // The controller is added before its references are filled in, so all of this sits inside
        // one creation block: the fields are complete when the block ends and step() starts the
        // controller.
        rt.beginCreation();
        vehicle = rt.createObject("Vehicle");
        vehicle->addComponent<BoxCollider>()->setSize({3, 1, 4});
        chassis = vehicle->addComponent<RigidBody>();
        chassis->setUseGravity(false);
        chassis->setMass(1000);
        car = vehicle->addComponent<CarController>();
        track = vehicle->addComponent<Renderer>();
        track->setSharedMaterial(material("rigTrack", "tread"));
        body = part("Body", {10, 0, 0}, {0, 30, 0}, "rigBody");
        arm = part("Arm", {20, 0, 0}, {25, 0, 15}, "rigArmShell");
        // The arm has a renderer of its own as well as this child's. Their different materials let
        // a test tell which of the two was highlighted.
        armMesh = rt.createObject("ArmMesh", &arm->transform());
        armMesh->addComponent<Renderer>()->setSharedMaterial(material("rigBoom", "boom"));
        foreArm = part("ForeArm", {30, 0, 0}, {-20, 40, 0}, "rigStick");
        bucket = part("Bucket", {40, 0, 0}, {0, -60, 30}, "rigBucket");
        GameObject* operation = rt.createObject("Operation", &vehicle->transform());
        ex = operation->addComponent<excavatorControllerScript>();
        ex->excavatorBody = body;
        ex->excavatorArm = arm;
        ex->excavatorForeArm = foreArm;
        ex->excavatorBucket = bucket;
        ex->excavatorBodyTorqueValue = 0.5f;  // times 20
        // A unit cube of 1 kg has an inertia of 1/6, so a torque of 10 gives 60 rad/s², or 1.2
        // rad/s over a step of 0.02 s. The body's 0.5 times 20 comes to the same 10.
        ex->excavatorArmTorqueValue = 10;
        ex->excavatorForeArmTorqueValue = 10;
        ex->excavatorBucketTorqueValue = 10;
        ex->excavatorTrack = vehicle;
        ex->toBeChangeWith = outline;
        ex->player = vehicle;
        rt.endCreation();
        step();  // started: the bodies are looked up
    }

    // Parts start kinematic, so they stay in place until something makes them dynamic. The texture
    // is named after the part, as in Body_tex, which makes a texture carried over to the outline
    // traceable.
    GameObject* part(const char* name, Vec3 at, Vec3 euler, const char* materialName) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        go->transform().setEulerAngles(euler);
        go->addComponent<BoxCollider>();
        auto* rb = go->addComponent<RigidBody>();
        rb->setUseGravity(false);
        rb->setKinematic(true);
        go->addComponent<Renderer>()->setSharedMaterial(material(materialName, std::string(name) + "_tex"));
        return go;
    }
    static MaterialPtr material(const std::string& name, const std::string& texture) {
        MaterialPtr m = MaterialLibrary::define(name);
        m->setMainTexture(texture);
        return m;
    }

    void step(int n = 1) { steps(n); }
    RigidBody* rb(GameObject* go) const { return go->getComponent<RigidBody>(); }
    // Angular velocity in the part's own axes.
    Vec3 ownSpin(GameObject* go) const { return go->transform().inverseTransformDirection(rb(go)->angularVelocity()); }
    // The direction is in the vehicle's own axes and should have length 1, as its length scales
    // the speed: 18 km/h forwards gives 5 m/s. The whole velocity is replaced, including any
    // vertical part.
    void setVehicleSpeed(float kmh, Vec3 direction = Vec3::forward()) {
        chassis->setVelocity(vehicle->transform().rotation() * direction * (kmh / kmhPerMs));
    }
    // Kinematic bodies are skipped, as they are not moved by their velocity.
    void stopParts() {
        for (GameObject* p : parts())
            if (!rb(p)->isKinematic()) rb(p)->setAngularVelocity(Vec3::zero());
    }
    std::vector<GameObject*> parts() const { return {body, arm, foreArm, bucket}; }

    MaterialPtr outline;
    GameObject *vehicle = nullptr, *body = nullptr, *arm = nullptr, *armMesh = nullptr, *foreArm = nullptr,
               *bucket = nullptr;
    RigidBody* chassis = nullptr;
    CarController* car = nullptr;
    Renderer* track = nullptr;
    excavatorControllerScript* ex = nullptr;
};

}  // namespace gw::machines_test
