#pragma once
// Small scenes for the machine tests: a runtime with a clean slate of class-wide events and log,
// scene text built through the same loader the game uses (so prefabs come from content/), and
// frames stepped one physics step at a time.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/class_event.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/time.h"
#include "platform/ui/ui_system.h"

namespace gw::machines_test {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        ClassEventBase::resetAll();
        rt.scenes().setContentRoot(defaultContentRoot());
    }
    void TearDown() override {
        for (int finger = 0; finger < kFingers; ++finger) Input::get().touchCancel(finger);
    }

    // Builds scene text (objects may be prefab instances of content/prefabs) into a fresh active
    // scene, with a build index when the scripts ask for one; the objects have had awake and
    // onEnable when it returns.
    Scene* build(const std::string& json, const std::string& name = "test.json", int buildIndex = -1) {
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto builder = loader.readText(json, name, problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        if (!builder) return nullptr;
        Scene* scene = rt.createScene(name, buildIndex);
        rt.setActiveScene(scene);
        (*builder)(*scene);
        return scene;
    }

    // One physics step per frame.
    void steps(int n) { rt.runFrames(n, Time::fixedDeltaTime); }
    void seconds(float s) { steps(int(s / Time::fixedDeltaTime + 0.5f)); }

    GameObject* find(const std::string& path) const {
        GameObject* go = rt.find(path);
        EXPECT_TRUE(go) << "no object at " << path;
        return go;
    }

    // A machine's on-screen button by name; each machine's fixture knows where its panel lies.
    virtual GameObject* button(const std::string& name) const {
        ADD_FAILURE() << "this fixture has no buttons, asked for " << name;
        return nullptr;
    }

    // A finger on the button through the UI's hit test (a second finger may hold another), lifted
    // again where it lies.
    void press(const std::string& name, int finger = 0) {
        GameObject* go = button(name);
        ASSERT_TRUE(go) << "no button " << name;
        std::optional<UiArea> area = UiSystem::get().screenArea(*go);
        ASSERT_TRUE(area) << name << " is not on screen";
        held[finger] = area->center();
        ASSERT_TRUE(Input::get().touchDown(finger, held[finger])) << name << " did not take the touch";
        steps(1);
    }
    void release(int finger = 0) {
        Input::get().touchUp(finger, held[finger]);
        steps(1);
    }
    void hold(const std::string& name, float s) {
        press(name);
        seconds(s);
        release();
    }
    // Holds the button until the condition holds (at most `limit` seconds); false if it never did.
    template <class Condition>
    bool holdUntil(const std::string& name, Condition done, float limit) {
        press(name);
        bool reached = false;
        for (int i = 0; i < int(limit / Time::fixedDeltaTime) && !(reached = done()); ++i) steps(1);
        release();
        return reached;
    }

    static constexpr int kFingers = 2;
    Vec2 held[kFingers];
    Runtime rt;
};

}  // namespace gw::machines_test
