#pragma once
// Small scenes for the machine tests: a runtime with a clean slate of class-wide events and log,
// scene text built through the same loader the game uses (so prefabs come from content/), and
// frames stepped one physics step at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/class_event.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"
#include "platform/time.h"

namespace gw::machines_test {

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        ClassEventBase::resetAll();
        rt.scenes().setContentRoot(defaultContentRoot());
    }

    // Builds scene text (objects may be prefab instances of content/prefabs) into a fresh active
    // scene; the objects have had awake and onEnable when it returns.
    Scene* build(const std::string& json, const std::string& name = "test.json") {
        SceneLoader loader(defaultContentRoot());
        std::vector<SceneProblem> problems;
        auto builder = loader.readText(json, name, problems);
        for (auto& p : problems) ADD_FAILURE() << p.toString();
        if (!builder) return nullptr;
        Scene* scene = rt.createScene(name);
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

    Runtime rt;
};

}  // namespace gw::machines_test
