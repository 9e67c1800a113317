#pragma once
// Small scenes for the objective triggers: trigger volumes, a "vehicle" that is a kinematic body
// with a tagged collider moved by hand (a kinematic body follows its transform, and the physics
// reports the crossings as for a driven one), and a journal that scene events write into with
// the game time of each call.
#include <gtest/gtest.h>

#include "common/game_test.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/class_event.h"
#include "platform/describe.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_event.h"
#include "platform/time.h"

namespace gw::driving_test {

struct JournalEntry {
    std::string text;
    float time;
};

inline std::vector<JournalEntry>& journal() {
    static std::vector<JournalEntry> j;
    return j;
}

inline std::vector<std::string> journalTexts() {
    std::vector<std::string> out;
    for (auto& e : journal()) out.push_back(e.text);
    return out;
}

// The target of the scene events under test: `note("...")` writes the text and the time.
class Journal : public Script {
public:
    void note(std::string text) { journal().push_back({std::move(text), Time::time()}); }
    static void describe(Describe<Journal>& d) { d.method("note", &Journal::note); }
};

// Writes "on NAME" / "off NAME" as its object is switched on and off, with whatever `probe`
// reports at that moment (what other parts of the level looked like then).
class ActivationJournal : public Script {
public:
    std::function<std::string()> probe;
    void onEnable() override { write("on"); }
    void onDisable() override { write("off"); }
    static void describe(Describe<ActivationJournal>& d) {}

private:
    void write(const char* what) {
        std::string text = std::string(what) + " " + gameObject().name();
        if (probe) text += " " + probe();
        journal().push_back({text, Time::time()});
    }
};

// A scene event with one action: Journal.note(text) on `target`.
inline SceneEvent noteEvent(GameObject* target, const std::string& text) {
    SceneEvent e;
    e.addAction(SceneAction{target, "Journal", "note", Value(text)});
    return e;
}

class DrivingTest : public gw::testing::GameTest {
protected:
    void SetUp() override {
        gw::testing::GameTest::SetUp();
        journal().clear();
        journalObject = rt.createObject("Journal");
        journalObject->addComponent<Journal>();
    }
    // One physics step per frame.
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    // A trigger box, at rest.
    GameObject* zone(const std::string& name, Vec3 at = {}, Vec3 size = {4, 4, 4}, float yaw = 0) {
        GameObject* go = rt.createObject(name);
        go->transform().setPosition(at);
        go->transform().setEulerAngles({0, yaw, 0});
        auto* box = go->addComponent<BoxCollider>();
        box->setSize(size);
        box->setTrigger(true);
        return go;
    }

    // A vehicle stand-in: a kinematic body whose detecting collider sits on a child with `tag`.
    GameObject* vehicle(const std::string& name, Vec3 at, const std::string& tag = "playerCollider") {
        GameObject* root = rt.createObject(name);
        root->transform().setPosition(at);
        auto* body = root->addComponent<RigidBody>();
        body->setKinematic(true);
        body->setUseGravity(false);
        GameObject* collider = rt.createObject(name + " collider", &root->transform());
        collider->setTag(tag);
        collider->addComponent<BoxCollider>()->setSize({1, 1, 1});
        return root;
    }

    static void place(GameObject* v, Vec3 at, float yaw = 0) {
        v->transform().setPosition(at);
        v->transform().setEulerAngles({0, yaw, 0});
    }

    GameObject* journalObject = nullptr;
};

inline const Vec3 outside{20, 0, 0};

}  // namespace gw::driving_test
