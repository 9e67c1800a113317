#pragma once
// The road machines as a level gets them: each real prefab on flat ground with gravity, its engine
// running and its buttons shown, and a strip of road along its path: old road pieces under a road
// manager for the breaker, hidden patches for the paver, laid patches for the roller. Buttons are
// held with a finger through the UI's hit test.
#include <string>

#include "machines/roadMachineController.h"
#include "machines_fixture.h"
#include "operations/pavorRoadOperation.h"
#include "operations/roadDestruction.h"
#include "operations/roadManager.h"
#include "operations/rollerRoadOperation.h"
#include "platform/physics/car_controller.h"
#include "platform/render_data/material_library.h"
#include "platform/render_data/renderer.h"
#include "platform/scene.h"

namespace gw::machines_test {

class RoadMachineTest : public MachineTest {
protected:
    // The machine's prefab stands (with its buttons shown; the roller is only driven) at the origin facing +z; the
    // strip's parts lie ahead of it, 3 m apart from z = 6, as a level lays them.
    void buildYard(const std::string& prefab, const std::string& strip, const std::string& overrides = "") {
        MaterialLibrary::reset();
        build(R"({"name": "yard", "objects": [
          {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [200, 1, 200]}}]},
          {"prefab": "prefabs/)" +
              prefab + R"(", "id": "machine", "position": [0, 1.3, 0],
           "overrides": [)" +
              (prefab == "road_roller.json" ? "" : R"({"object": "#controls", "active": true})") + overrides + "]}" +
              strip + "]}");
        vehicle = rt.find(rootName(prefab));
        ASSERT_TRUE(vehicle);
        car = vehicle->getComponent<CarController>();
        ASSERT_TRUE(car);
        car->startEngine();
        seconds(1);  // settled on its tracks
    }

    static std::string rootName(const std::string& prefab) {
        if (prefab == "road_breaker.json") return "RoadBreaker";
        if (prefab == "paver.json") return "Paver";
        if (prefab == "road_roller.json") return "Roller";
        return "ConcretePump";
    }

    // Old road: `n` pieces under a road manager counting to `total`.
    static std::string oldRoad(int n, int total) {
        std::string s = R"(,{"name": "OldRoad", "components": [{"type": "roadManager", "fields": {"totalObjects": )" +
                        std::to_string(total) + R"(, "taskCompleteEvent": [{"target": {"ref": "done"}, "component":
                        "GameObject", "method": "SetActive", "argument": true}]}}], "children": [)";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"name": "Piece)" + std::to_string(i) + R"(", "position": [0, 0, )" +
                 std::to_string(6 + 3 * i) + R"(], "components": [
                {"type": "Renderer", "fields": {"mesh": "box", "size": [4, 0.05, 3], "material": "brokenRoad", "center": [0, 0.03, 0]}},
                {"type": "BoxCollider", "fields": {"size": [4, 0.4, 3], "center": [0, 0.2, 0], "isTrigger": true}},
                {"type": "roadDestruction"}]})";
        return s + R"(]}, {"name": "Done", "id": "done", "active": false})";
    }

    // Hidden patches for the paver (`script` pavorRoadOperation) or the roller.
    static std::string patches(int n, const std::string& script, const std::string& fields) {
        std::string s = R"(,{"name": "Patches", "children": [)";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + R"({"name": "Patch)" + std::to_string(i) + R"(", "position": [0, 0, )" +
                 std::to_string(6 + 3 * i) + R"(], "components": [
                {"type": "Renderer", "enabled": false, "fields": {"mesh": "box", "size": [4, 0.06, 3], "material": "laidAsphalt", "center": [0, 0.03, 0]}},
                {"type": "BoxCollider", "fields": {"size": [4, 0.3, 3], "center": [0, 0.15, 0], "isTrigger": true}},
                {"type": ")" +
                 script + R"(", "fields": {)" + fields + "}}]}";
        return s + "]}";
    }

    // A root object by name, switched on or not.
    GameObject* rootNamed(const std::string& name) const {
        for (Scene* scene : rt.loadedScenes())
            for (GameObject* go : scene->roots())
                if (go->name() == name) return go;
        ADD_FAILURE() << "no root object " << name;
        return nullptr;
    }

    GameObject* button(const std::string& name) const override { return find(vehicle->name() + "/Controls/" + name); }

    // Drives straight on at full throttle until `done` or `limit` seconds; false if never done.
    template <class Condition>
    bool driveUntil(Condition done, float limit, float gas = 1) {
        car->gasInput = gas;
        bool reached = false;
        for (int i = 0; i < int(limit / Time::fixedDeltaTime) && !(reached = done()); ++i) {
            steps(1);
            EXPECT_GT(vehicle->transform().up().y, 0.98f) << "the machine stays level";
        }
        car->gasInput = 0;
        car->brakeInput = 1;
        seconds(1);
        car->brakeInput = 0;
        return reached;
    }

    GameObject* vehicle = nullptr;
    CarController* car = nullptr;
};

}  // namespace gw::machines_test
