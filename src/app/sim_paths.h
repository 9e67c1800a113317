#pragma once
// Object paths in scenario scripts: "#id" (the id an object has in its scene file; objects of a
// prefab instance have "instance/inner") or names from a scene root joined by '/'. Every loaded
// scene and the survivors' scene are searched, inactive objects included; objects whose
// destruction is pending are gone already.
#include <string>
#include <vector>

namespace gw {
class GameObject;
class Runtime;
}  // namespace gw

namespace gw::sim {

// False with a reason when the path cannot name anything: empty, "#" alone, empty names.
bool checkPathSyntax(const std::string& path, std::string& error);

// The one object the path names; null with a reason when none or several match.
GameObject* resolvePath(Runtime& runtime, const std::string& path, std::string& error);

// Every object the path names (empty with a reason when none does).
std::vector<GameObject*> matchPath(Runtime& runtime, const std::string& path, std::string& error);

}  // namespace gw::sim
