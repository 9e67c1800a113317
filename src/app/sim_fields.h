#pragma once
// Reading and writing fields by name for `set`, `field` conditions and `print`: through the
// reflection table for a component type, or the object's own fields for the type GameObject
// (active, activeInHierarchy, name, tag, layer). A FIELD may reach into its value: `.name` for a
// record's field or a vector's x/y/z (a colour's r/g/b/a), `[i]` for a list element, as in
// "tasks[2].done" or "localPosition.y".
#include <optional>
#include <string>

namespace gw {
class GameObject;
class Value;
}  // namespace gw

namespace gw::sim {

std::optional<Value> readField(GameObject& object, const std::string& type, const std::string& field,
                               std::string& error);
bool writeField(GameObject& object, const std::string& type, const std::string& field, const Value& value,
                std::string& error);

}  // namespace gw::sim
