/*
 * Holds the registry of described types and answers lookups of their fields and methods by name.
 * TypeRegistry::add creates a TypeInfo and returns it by reference, so the caller can fill it in.
 * Lookups start at the type itself and follow base until the chain ends. TypeRegistry::call builds
 * on this to invoke a component's method by name, checking the argument's kind first. Failures
 * come back as false with an error text.
 */
#include "platform/type_info.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/game_object.h"

namespace gw {

namespace {
// types owns every TypeInfo, and the maps point into it. The unique_ptr keeps each address fixed
// while the vector grows, so pointers handed out earlier stay valid.
struct Registry {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::map<std::string, TypeInfo*, std::less<>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    std::vector<std::string> duplicates;
};
Registry& registry() {
    // Built on first use, so it is ready even for a registration that runs during static
    // initialisation.
    static Registry r;
    return r;
}
}  // namespace

// A component type that is not registered falls back to the general name "Component".
std::string FieldType::refTypeName() const {
    if (refIndex == std::type_index(typeid(GameObject))) return "GameObject";
    if (refIndex == std::type_index(typeid(Transform))) return "Transform";
    const TypeInfo* t = TypeRegistry::find(refIndex);
    return t ? t->name : "Component";
}

std::string FieldType::describe() const {
    switch (kind) {
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "number";
        case Kind::String: {
            if (choices.empty()) return "string";
            std::string out = "one of";
            // Choices restart and yoyo give: one of "restart", "yoyo".
            for (size_t i = 0; i < choices.size(); ++i) out += (i ? ", \"" : " \"") + choices[i] + "\"";
            return out;
        }
        case Kind::Vec3: return "vector [x, y, z]";
        case Kind::Quat: return "rotation [x, y, z] (Euler degrees)";
        case Kind::Color: return "colour [r, g, b, a]";
        case Kind::Ref: return "reference to " + refTypeName();
        // Nested lists describe themselves through the recursion; a missing element or record type
        // shows as a question mark.
        case Kind::List: return "list of " + (element ? element->describe() : std::string("?"));
        case Kind::Record: return "record " + (record ? record->name : std::string("?"));
        case Kind::SceneEvent: return "scene event (list of actions)";
    }
    return "?";
}

const FieldInfo* RecordInfo::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const char* MethodInfo::argName(Arg a) {
    switch (a) {
        case Arg::None: return "no argument";
        case Arg::Bool: return "bool";
        case Arg::Int: return "int";
        case Arg::Float: return "number";
        case Arg::String: return "string";
        case Arg::Object: return "object";
    }
    return "?";
}

// void marks a type with no base. A base that is not registered also gives null, which ends the
// chain there for every lookup that walks it.
const TypeInfo* TypeInfo::base() const { return baseType == typeid(void) ? nullptr : TypeRegistry::find(baseType); }

// Types are compared by address, and a type counts as being itself. A null other gives false.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base())
        if (t == other) return true;
    return false;
}

namespace {
// Every component answers to "enabled" (read and write through setEnabled, so the hooks run),
// without each type registering it.
const FieldInfo& enabledField() {
    static const FieldInfo f = [] {
        FieldInfo e;
        e.name = "enabled";
        e.type = FieldType(FieldType::Kind::Bool);
        // The owner is cast from void* straight to Component, so it must have been passed as a
        // Component pointer; a pointer to another base of the object could have a different
        // address.
        e.get = [](const void* owner) { return Value(static_cast<const Component*>(owner)->enabled()); };
        e.set = [](void* owner, const Value& v, std::string& error) {
            // A value of another kind is refused with an error, and the component keeps its state.
            if (v.kind() != Value::Kind::Bool) {
                error = std::string("expected bool, got ") + Value::kindName(v.kind());
                return false;
            }
            static_cast<Component*>(owner)->setEnabled(v.asBool());
            return true;
        };
        return e;
    }();
    return f;
}
}  // namespace

// The most derived type is searched first, so its field hides a base field of the same name. The
// shared enabled field comes last and yields to one a type registers itself.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    if (n == "enabled") return &enabledField();
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base())
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

// Base fields come before derived ones, each type's in the order it holds them. A hidden base
// field is still listed, while the shared enabled field is not. The pointers refer into the fields
// containers, so adding fields later can invalidate them.
std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base()) chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields) out.push_back(&f);
    return out;
}

TypeInfo& TypeRegistry::add(std::string name, std::type_index type) {
    auto& r = registry();
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    r.types.push_back(std::move(info));
    // The first type registered under a name keeps it. A later one is still stored and can be
    // found by its type, and its name is noted for duplicateNames.
    if (r.byName.count(name)) {
        r.duplicates.push_back(name);
    } else {
        r.byName[name] = raw;
    }
    // emplace leaves an existing entry alone, so registering the same type twice keeps the first
    // TypeInfo in this map.
    r.byType.emplace(type, raw);
    return *raw;
}

std::vector<std::string> TypeRegistry::duplicateNames() { return registry().duplicates; }

const TypeInfo* TypeRegistry::find(std::string_view name) {
    auto& r = registry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index type) {
    auto& r = registry();
    auto it = r.byType.find(type);
    return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& t : registry().types) out.push_back(t.get());
    // Sorting makes the result independent of registration order, except among types that share a
    // name.
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

// Returns true once the method has been invoked; error is written only on failure. A target
// without type information is reported as having no such method.
bool TypeRegistry::call(Component& target, std::string_view method, const Value& argument, std::string& error) {
    const TypeInfo* t = target.typeInfo();
    const MethodInfo* m = t ? t->findMethod(method) : nullptr;
    if (!m) {
        error = target.typeName() + " has no method \"" + std::string(method) + "\"";
        return false;
    }
    // It returns false so that each case can set the error and leave in one statement.
    auto wrong = [&](const char* expected) {
        error = "method \"" + std::string(method) + "\" of " + t->name + " takes " + expected + ", not " +
                Value::kindName(argument.kind());
        return false;
    };
    using A = MethodInfo::Arg;
    using K = Value::Kind;
    switch (m->arg) {
        case A::None: break;  // an argument given to a method without one is ignored
        case A::Bool:
            if (argument.kind() != K::Bool) return wrong("a bool");
            break;
        case A::Int:
            // A bool is accepted as an int, but a fractional number is not.
            if (argument.kind() != K::Int && !(argument.kind() == K::Bool)) return wrong("an int");
            break;
        case A::Float:
            if (!argument.isNumber()) return wrong("a number");
            break;
        case A::String:
            if (argument.kind() != K::String) return wrong("a string");
            break;
        case A::Object:
            // Null is let through, so a method taking an object has to cope with receiving none.
            if (argument.kind() != K::Object && !argument.isNull()) return wrong("an object");
            break;
    }
    m->call(target, argument);
    return true;
}

}  // namespace gw
