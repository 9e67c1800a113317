#pragma once
// A scene or prefab file after checking: a flat list of objects (parents before their children)
// with their components and field values, references already turned into indices. Building a
// plan is a straight walk that has nothing left to check.
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace gw {

struct TypeInfo;
struct FieldInfo;
class Runtime;
class Scene;
struct PlanRefSite;  // where an unresolved reference was written (the parser's business)

struct PlanValue {
    enum class Kind : unsigned char { Plain, Object, Asset, List, Map };
    Kind kind = Kind::Plain;
    int target = -1;     // Object: index of the object in its plan; Asset: index of the prefab asset
    int component = -1;  // Object: index among the target's components; -1 for the object itself
    Value plain;
    std::vector<PlanValue> items;
    std::vector<std::string> keys;            // Map: the key of each item
    std::shared_ptr<const PlanRefSite> site;  // set until the reference is resolved
};

struct PlanComponent {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const FieldInfo*, PlanValue>> fields;
};

struct PlanObject {
    std::string name;
    std::string tag = "Untagged";
    std::string fileId;
    int parent = -1;  // index in the same list; -1 for a root
    int layer = 0;
    bool active = true;
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
    std::vector<PlanComponent> components;
};

// The objects of one file (a scene's roots, or a prefab's single root at index 0) and the ids by
// which references reach them. Ids from prefab instances are namespaced: "instance/inner".
struct SceneFragment {
    std::vector<PlanObject> objects;
    std::unordered_map<std::string, int> ids;
    int height = 0;  // levels of nesting below the roots
};

struct ScenePlan {
    std::string file;
    SceneFragment scene;
    // Prefabs named by reference fields; each build makes one inactive copy of each in the
    // runtime's prefab store and points the fields at it.
    std::vector<std::shared_ptr<const SceneFragment>> assets;

    // Creates the objects into the scene, then sets every field. Runs as one creation batch, so
    // awake and onEnable come after everything exists.
    void build(Runtime& runtime, Scene& scene) const;
};

}  // namespace gw
