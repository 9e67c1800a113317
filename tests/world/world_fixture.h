#pragma once
// Small scenes for the ambient-world scripts: props moved frame by frame at a chosen frame
// length, trigger volumes, a "machine" that is a kinematic body with a tagged collider moved by
// hand (the physics reports its crossings as for a driven one), and a counter that scene events
// call.
#include <gtest/gtest.h>

#include <string>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render_data/material_library.h"
#include "platform/runtime.h"
#include "platform/time.h"

namespace gw::world_test {

// The target of the scene events under test: each call of `count` adds one.
class EventCounter : public Script {
public:
    int calls = 0;
    void count() { ++calls; }
    static void describe(Describe<EventCounter>& d) {
        d.field("calls", &EventCounter::calls);
        d.method("count", &EventCounter::count);
    }
};

// Degrees between two directions; 0 when either is zero.
inline float angleBetween(Vec3 a, Vec3 b) { return Vec3::angle(a, b); }

inline ::testing::AssertionResult near(Vec3 got, Vec3 want, float tolerance = 1e-4f) {
    if (Vec3::distance(got, want) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << toString(got) << ", want " << toString(want);
}

inline ::testing::AssertionResult near(Vec2 got, Vec2 want, float tolerance = 1e-4f) {
    if ((got - want).length() <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y
                                         << ")";
}

// Two orientations the same within a tolerance in degrees.
inline ::testing::AssertionResult same(Quat got, Quat want, float degrees = 0.05f) {
    float off = Quat::angle(got, want);
    if (off <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << off << " degrees apart: got " << toString(got.eulerAngles()) << ", want "
                                         << toString(want.eulerAngles());
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        ClassEventBase::resetAll();
        MaterialLibrary::reset();
    }
    void TearDown() override { MaterialLibrary::reset(); }

    void frames(int n, float dt = 1.0f / 60.0f) { rt.runFrames(n, dt); }
    // One physics step per frame.
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    GameObject* object(const std::string& name, Vec3 at = {}) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        return go;
    }

    // A trigger box, at rest.
    GameObject* zone(const std::string& name, Vec3 at = {}, Vec3 size = {4, 4, 4}) {
        GameObject* go = object(name, at);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize(size);
        box->setTrigger(true);
        return go;
    }

    // A machine stand-in: a kinematic body whose collider sits on the root, with `tag`.
    GameObject* machine(const std::string& name, Vec3 at, const std::string& tag = "Player") {
        GameObject* root = object(name, at);
        root->setTag(tag);
        auto* body = root->addComponent<RigidBody>();
        body->setKinematic(true);
        body->setUseGravity(false);
        root->addComponent<BoxCollider>()->setSize({1, 1, 1});
        return root;
    }

    static void place(GameObject* go, Vec3 at) { go->transform().setPosition(at); }

    // Into the volume at the origin for a step, and out again.
    void crossOnce(GameObject* go, Vec3 inside = {}, Vec3 away = {30, 0, 0}) {
        place(go, inside);
        steps(2);
        place(go, away);
        steps(2);
    }

    Runtime rt;
};

}  // namespace gw::world_test
