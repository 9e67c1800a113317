#pragma once
// The kinematic excavator's real prefab on flat ground, its buttons held through the UI's hit
// test, and the pick and drop zones a level puts in the bucket's way.
#include <cmath>
#include <string>
#include <vector>

#include "machines/machines_fixture.h"
#include "operations/excavatorControllerWithoutPhysics.h"
#include "platform/math.h"
#include "platform/physics/collider.h"
#include "platform/render_data/material_library.h"

namespace gw::machines_test {

class KinematicExcavatorTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        MaterialLibrary::reset();
        build(R"({"name": "yard", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/kinematic_excavator.json", "id": "excavator", "position": [0, 1.3, 0],
           "overrides": [{"object": "#controls", "active": true}]}]})");
        ctl = find("KinematicExcavator/Operation")->getComponent<excavatorControllerWithoutPhysics>();
        ASSERT_TRUE(ctl);
        body = ctl->excavatorBody.get();
        boom = ctl->excavatorArm.get();
        stick = ctl->excavatorForeArm.get();
        bucket = ctl->excavatorBucket.get();
        ASSERT_TRUE(body && boom && stick && bucket);
        for (GameObject* p : {body, boom, stick, bucket}) rest_.push_back(p->transform().localRotation());
        seconds(0.5f);  // settled on its tracks
    }

    GameObject* button(const std::string& name) const override { return find("KinematicExcavator/Controls/" + name); }

    // An object of the bucket, found whether it shows or not.
    GameObject* ofBucket(const std::string& name) const {
        Transform* t = bucket->transform().find(name);
        EXPECT_TRUE(t) << "the bucket has no " << name;
        return t ? &t->gameObject() : nullptr;
    }

    // The part's turn from its rest about its own axis, in degrees (-180..180).
    float angleAbout(GameObject* part, int axis) const {
        GameObject* parts[] = {body, boom, stick, bucket};
        Quat q = part->transform().localRotation();
        for (size_t i = 0; i < rest_.size(); ++i)
            if (parts[i] == part) q = Quat::inverse(rest_[i]) * q;
        float c = axis == 0 ? q.x : q.y;
        return math::deltaAngle(0, 2 * std::atan2(c, q.w) * math::rad2Deg);
    }

    // A trigger box at `at` (world) carrying zone script Z.
    template <class Z>
    Z* zone(const std::string& name, Vec3 at, Vec3 size = {1.6f, 1.6f, 1.6f}) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        auto* box = go->addComponent<BoxCollider>();
        box->setSize(size);
        box->setTrigger(true);
        return go->addComponent<Z>();
    }
    // Where the bucket will be after the boom goes down a little from the rest pose: a zone there
    // is met by holding Boom down.
    Vec3 belowBucket(float metres = 1.0f) const { return bucket->transform().position() - Vec3{0, metres, 0}; }

    std::vector<Quat> rest_;
    excavatorControllerWithoutPhysics* ctl = nullptr;
    GameObject *body = nullptr, *boom = nullptr, *stick = nullptr, *bucket = nullptr;
};

}  // namespace gw::machines_test
