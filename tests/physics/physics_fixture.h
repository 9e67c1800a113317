#pragma once
// Small scenes for the physics tests: a runtime with its world, boxes, balls and a ground slab,
// and a script that writes down every trigger and contact hook it hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime.h"

namespace gw::physics_test {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "label:hook other" for each hook, and keeps the last collision it was told about.
class HookRecorder : public Script {
public:
    std::string label = "?";
    Collision lastCollision;  // at the last enter
    Collision lastStay;
    int collisionEnters = 0;
    static void describe(Describe<HookRecorder>& d) { d.field("label", &HookRecorder::label); }
    void note(const char* hook, const GameObject& other) {
        journal().push_back(label + ":" + hook + " " + other.name());
    }
    void onTriggerEnter(Collider& c) override { note("triggerEnter", c.gameObject()); }
    void onTriggerStay(Collider& c) override { note("triggerStay", c.gameObject()); }
    void onTriggerExit(Collider& c) override { note("triggerExit", c.gameObject()); }
    void onCollisionEnter(Collision& c) override {
        note("collisionEnter", *c.gameObject);
        lastCollision = c;
        ++collisionEnters;
    }
    void onCollisionStay(Collision& c) override {
        note("collisionStay", *c.gameObject);
        lastStay = c;
    }
    void onCollisionExit(Collision& c) override { note("collisionExit", *c.gameObject); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        Log::clear();
    }

    // One physics step per frame.
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    GameObject* box(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        go->addComponent<BoxCollider>()->setSize(size);
        return go;
    }
    GameObject* ball(const std::string& name, Vec3 at, float radius = 0.5f) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        go->addComponent<SphereCollider>()->setRadius(radius);
        return go;
    }
    RigidBody* dynamicBox(const std::string& name, Vec3 at, Vec3 size = {1, 1, 1}, float mass = 1) {
        RigidBody* rb = box(name, at, size)->addComponent<RigidBody>();
        rb->setMass(mass);
        return rb;
    }
    // A slab whose top is at y = 0.
    GameObject* ground(Vec3 size = {60, 1, 60}) { return box("ground", {0, -size.y * 0.5f, 0}, size); }
    HookRecorder* record(GameObject* go, const std::string& label) {
        auto* r = go->addComponent<HookRecorder>();
        r->label = label;
        return r;
    }
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& e : journal()) n += e == entry ? 1 : 0;
        return n;
    }

    Runtime rt;
    PhysicsWorld& world = PhysicsWorld::of(rt);
};

}  // namespace gw::physics_test
