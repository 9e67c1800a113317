#pragma once
// The reflection table: for every component type, its name, base, factory, serialisable fields and
// callable methods. Scene loading, cloning, scene events, UI bindings, scheduled calls, messages
// and `sim` all go through it.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/value.h"

namespace gw {

class Component;
struct RecordInfo;

// What a field holds, so that a scene file's JSON can be checked and converted.
struct FieldType {
    enum class Kind { Bool, Int, Float, String, Vec3, Quat, Color, Ref, List, Record, SceneEvent };
    FieldType() = default;
    explicit FieldType(Kind k) : kind(k) {}
    Kind kind = Kind::Int;
    std::type_index refIndex = typeid(void);  // Ref: GameObject, Transform or a component type
    std::shared_ptr<FieldType> element;    // List
    const RecordInfo* record = nullptr;    // Record
    std::vector<std::string> choices;      // String: the only names it takes, when not empty
    std::string refTypeName() const;       // "GameObject", "Transform" or the component's name
    std::string describe() const;          // "int", "list of Transform", ...
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<Value(const void* owner)> get;
    // Returns false with a reason when the value does not fit the field.
    std::function<bool(void* owner, const Value& value, std::string& error)> set;
};

// A plain struct nested in a component's fields (an element of a list of records, for instance).
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* findField(std::string_view name) const;
};

struct MethodInfo {
    enum class Arg { None, Bool, Int, Float, String, Object };
    std::string name;
    Arg arg = Arg::None;
    std::function<void(Component& target, const Value& argument)> call;
    static const char* argName(Arg a);
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract types
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    bool script = false;  // a game behaviour (as opposed to a built-in engine component)
    // Which per-frame hooks a script type overrides; the frame does not visit scripts for hooks
    // they leave empty. Types registered by hand keep them all.
    bool hasUpdate = true, hasLateUpdate = true, hasFixedUpdate = true;

    const TypeInfo* base() const;
    bool isA(const TypeInfo* other) const;
    const FieldInfo* findField(std::string_view name) const;   // own, then inherited
    const MethodInfo* findMethod(std::string_view name) const;
    std::vector<const FieldInfo*> allFields() const;           // base first
};

class TypeRegistry {
public:
    static TypeInfo& add(std::string name, std::type_index type);
    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    template <class T>
    static const TypeInfo* of() { return find(std::type_index(typeid(T))); }
    static std::vector<const TypeInfo*> all();
    // Names a second type tried to take. The first keeps the name; the second is not found by
    // it. Start-up and `groundwork validate` report these.
    static std::vector<std::string> duplicateNames();

    // Calls a method by name on a component; on failure returns false with the reason.
    static bool call(Component& target, std::string_view method, const Value& argument, std::string& error);
};

}  // namespace gw
