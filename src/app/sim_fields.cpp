/*
 * Field texts are split into a root name and steps; the root is found on the GameObject itself or
 * in a component's reflection table, and the steps are walked through its value. A read returns
 * the part where the walk ends. A write fetches the whole root value, rebuilds a copy with one
 * part replaced and hands that copy to the field's setter. Nothing is stored until the full path
 * has resolved, and a failure comes back as an empty result or false with the reason in error.
 */
#include "app/sim_fields.h"

#include <cmath>
#include <vector>

#include "app/sim_registry.h"
#include "platform/game_object.h"
#include "platform/type_info.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

// An empty name marks an index step, so parseSteps refuses an empty name after '.'; let through,
// it would read as index -1.
struct Step {
    std::string name;  // ".name"
    int index = -1;    // "[i]" when name is empty
};

// Splits "tasks[2].done" into the root "tasks" and the steps [2] and .done. Without a '.' or '['
// the search gives npos, so the root is the whole text and the loop below does not run. On
// failure, root and steps may be partly filled.
bool parseSteps(const std::string& field, std::string& root, std::vector<Step>& steps, std::string& error) {
    size_t i = field.find_first_of(".[");
    root = field.substr(0, i);
    if (root.empty()) {
        error = "field \"" + field + "\" has no name";
        return false;
    }
    while (i < field.size()) {
        if (field[i] == '.') {
            size_t next = field.find_first_of(".[", i + 1);
            std::string name = field.substr(i + 1, next == std::string::npos ? std::string::npos : next - i - 1);
            if (name.empty()) {
                error = "field \"" + field + "\": empty name after '.'";
                return false;
            }
            steps.push_back({name, -1});
            i = next == std::string::npos ? field.size() : next;
        } else {
            size_t close = field.find(']', i);
            auto index = close == std::string::npos ? std::nullopt : parseInt(field.substr(i + 1, close - i - 1));
            if (!index || *index < 0) {
                error = "field \"" + field + "\": expected [index] with a whole number from 0";
                return false;
            }
            steps.push_back({"", *index});
            i = close + 1;
        }
    }
    return true;
}

std::string fieldNames(const std::vector<const FieldInfo*>& fields) {
    std::string s;
    for (size_t i = 0; i < fields.size(); ++i) s += (i ? ", " : "") + fields[i]->name;
    return s.empty() ? "none" : s;
}

std::string stepText(const Step& s) { return s.name.empty() ? "[" + std::to_string(s.index) + "]" : "." + s.name; }

// The component of a vector or colour that a step names, as an index.
int componentIndex(const Value& v, const Step& s) {
    const char* names = v.kind() == Value::Kind::Color ? "rgba" : "xyz";
    int count = v.kind() == Value::Kind::Color ? 4 : 3;
    // An index past the last component gives -1: [3] is alpha in a colour but nothing in a vector.
    if (s.name.empty()) return s.index < count ? s.index : -1;
    for (int i = 0; i < count; ++i)
        if (s.name.size() == 1 && s.name[0] == names[i]) return i;
    return -1;
}

float componentOf(const Value& v, int i) {
    if (v.kind() == Value::Kind::Color) {
        Color c = v.asColor();
        return i == 0 ? c.r : i == 1 ? c.g : i == 2 ? c.b : c.a;
    }
    return v.asVec3()[i];
}

// One step into a value, with the field type below it when known.
std::optional<Value> stepInto(const Value& v, const Step& s, const FieldType* type, const FieldType*& inner,
                              std::string& error) {
    using K = Value::Kind;
    // Null means the type below is not known. The walk still goes on by the value's own kind, but
    // coerce then has nothing to fit to and leaves the value as written.
    inner = nullptr;
    if (v.kind() == K::Map && !s.name.empty()) {
        if (const Value* f = v.find(s.name)) {
            if (type && type->record)
                if (const FieldInfo* fi = type->record->findField(s.name)) inner = &fi->type;
            return *f;
        }
        std::string names;
        for (auto& [k, _] : v.asMap()) names += (names.empty() ? "" : ", ") + k;
        error = "the record has no field \"" + s.name + "\" (fields: " + (names.empty() ? "none" : names) + ")";
        return std::nullopt;
    }
    if (v.kind() == K::List && s.name.empty()) {
        // parseSteps lets no negative index through, so the cast cannot wrap round to a huge
        // number.
        if (size_t(s.index) >= v.asList().size()) {
            error = "index " + std::to_string(s.index) + " is past the end of a list of " +
                    std::to_string(v.asList().size());
            return std::nullopt;
        }
        if (type && type->element) inner = type->element.get();
        return v.asList()[size_t(s.index)];
    }
    if (v.kind() == K::Vec3 || v.kind() == K::Color) {
        int i = componentIndex(v, s);
        if (i >= 0) return Value(componentOf(v, i));
    }
    error = "cannot take " + stepText(s) + " of a " + Value::kindName(v.kind());
    return std::nullopt;
}

// Script values arrive in the shapes a line can write; fit them to the field they go into.
Value coerce(const FieldType* type, const Value& v) {
    if (!type) return v;
    using FK = FieldType::Kind;
    // Three numbers in brackets can arrive as a Vec3 even when the field is a list, so they are
    // spread out again. For an int list [1, 2.5, 3] becomes int 1, float 2.5, int 3: the fraction
    // is left for the field's setter to judge rather than cut off silently.
    if (type->kind == FK::List && (v.kind() == Value::Kind::Vec3)) {
        Vec3 p = v.asVec3();
        ValueList out;
        bool ints = type->element && type->element->kind == FK::Int;
        for (int i = 0; i < 3; ++i) {
            if (ints && std::floor(p[i]) == p[i])
                out.push_back(Value(int(p[i])));
            else
                out.push_back(Value(p[i]));
        }
        return Value(std::move(out));
    }
    // Four numbers become r, g, b, a in that order; one element that is not a number leaves the
    // whole list as it came.
    if (type->kind == FK::Color && v.kind() == Value::Kind::List && v.asList().size() == 4) {
        auto& l = v.asList();
        for (auto& e : l)
            if (!e.isNumber()) return v;
        return Value(Color{l[0].asFloat(), l[1].asFloat(), l[2].asFloat(), l[3].asFloat()});
    }
    // Elements are fitted one by one, so a list of colours or a list of lists gets the same
    // treatment at each depth.
    if (type->kind == FK::List && v.kind() == Value::Kind::List && type->element) {
        ValueList out;
        for (auto& e : v.asList()) out.push_back(coerce(type->element.get(), e));
        return Value(std::move(out));
    }
    return v;
}

// `whole` with the part at steps[at..] replaced by `part`.
std::optional<Value> replaced(const Value& whole, const std::vector<Step>& steps, size_t at, const FieldType* type,
                              const Value& part, std::string& error) {
    // End of the path: the new part is fitted to the type found there. With no steps at all this
    // replaces the whole field.
    if (at == steps.size()) return coerce(type, part);
    const Step& s = steps[at];
    const FieldType* inner = nullptr;
    // Resolving the step before changing anything proves that the record field, index or component
    // exists; the lookups further down rely on it and do not check again.
    auto child = stepInto(whole, s, type, inner, error);
    if (!child) return std::nullopt;
    using K = Value::Kind;
    if (whole.kind() == K::Vec3 || whole.kind() == K::Color) {
        // A component has no parts, so it must be the last step, and its type is unknown here, so
        // the number check stands in for coerce.
        if (at + 1 != steps.size() || !part.isNumber()) {
            error = "a component " + stepText(s) + " takes a number";
            return std::nullopt;
        }
        int i = componentIndex(whole, s);
        if (whole.kind() == K::Vec3) {
            Vec3 p = whole.asVec3();
            p[i] = part.asFloat();
            return Value(p);
        }
        Color c = whole.asColor();
        float* parts[] = {&c.r, &c.g, &c.b, &c.a};
        *parts[i] = part.asFloat();
        return Value(c);
    }
    // The rest of the path is rebuilt first, then put into a copy of this level. For tasks[2].done
    // = true the inner call returns the record with done changed, and this one returns the list
    // with element 2 swapped for it.
    auto newChild = replaced(*child, steps, at + 1, inner, part, error);
    if (!newChild) return std::nullopt;
    if (whole.kind() == K::Map) {
        ValueMap m = whole.asMap();
        for (auto& [k, v] : m)
            if (k == s.name) v = *newChild;
        return Value(std::move(m));
    }
    ValueList l = whole.asList();
    l[size_t(s.index)] = *newChild;
    return Value(std::move(l));
}

std::optional<Value> objectField(GameObject& go, const std::string& name, std::string& error) {
    if (name == "active") return Value(go.activeSelf());
    if (name == "activeInHierarchy") return Value(go.activeInHierarchy());
    if (name == "name") return Value(go.name());
    if (name == "tag") return Value(go.tag());
    if (name == "layer") return Value(go.layer());
    error = "GameObject has no field \"" + name + "\" (fields: active, activeInHierarchy, name, tag, layer)";
    return std::nullopt;
}

// Kinds must match exactly, with no coerce: 1 is refused for active, and a float for layer.
bool setObjectField(GameObject& go, const std::string& name, const Value& v, std::string& error) {
    auto wrong = [&](const char* expected) {
        error = "GameObject " + name + " takes " + expected + ", not " + Value::kindName(v.kind());
        return false;
    };
    if (name == "active") {
        if (v.kind() != Value::Kind::Bool) return wrong("true or false");
        go.setActive(v.asBool());
        return true;
    }
    if (name == "name" || name == "tag") {
        if (v.kind() != Value::Kind::String) return wrong("a string");
        if (name == "name")
            go.setName(v.asString());
        else
            go.setTag(v.asString());
        return true;
    }
    if (name == "layer") {
        if (v.kind() != Value::Kind::Int) return wrong("an int");
        go.setLayer(v.asInt());
        return true;
    }
    if (name == "activeInHierarchy") {
        error = "GameObject activeInHierarchy cannot be set (set active instead)";
        return false;
    }
    error = "GameObject has no field \"" + name + "\" (fields: active, name, tag, layer)";
    return false;
}

struct Located {
    Component* component = nullptr;  // null for the object's own fields
    const FieldInfo* field = nullptr;
};

// For GameObject it succeeds with out untouched, whatever the root is; the callers take the null
// field as the sign to use objectField or setObjectField, which check the name. So out must come
// in fresh.
bool locate(GameObject& go, const std::string& type, const std::string& root, Located& out, std::string& error) {
    if (type == "GameObject") return true;
    Component* c = findComponent(go, type, error);
    if (!c) return false;
    const TypeInfo* info = c->typeInfo();
    const FieldInfo* f = info ? info->findField(root) : nullptr;
    if (!f) {
        error =
            type + " has no field \"" + root + "\" (fields: " + (info ? fieldNames(info->allFields()) : "none") + ")";
        return false;
    }
    out.component = c;
    out.field = f;
    return true;
}

}  // namespace

std::optional<Value> readField(GameObject& go, const std::string& type, const std::string& field, std::string& error) {
    std::string root;
    std::vector<Step> steps;
    if (!parseSteps(field, root, steps, error)) return std::nullopt;
    Located at;
    if (!locate(go, type, root, at, error)) return std::nullopt;
    std::optional<Value> v =
        at.field ? std::optional<Value>(at.field->get(at.component)) : objectField(go, root, error);
    const FieldType* t = at.field ? &at.field->type : nullptr;
    // Type and value go down together. A failed step empties v and ends the walk, which keeps that
    // step's error.
    for (const Step& s : steps) {
        if (!v) break;
        const FieldType* inner = nullptr;
        v = stepInto(*v, s, t, inner, error);
        t = inner;
    }
    if (!v && !steps.empty()) error = field + ": " + error;
    return v;
}

bool writeField(GameObject& go, const std::string& type, const std::string& field, const Value& value,
                std::string& error) {
    std::string root;
    std::vector<Step> steps;
    if (!parseSteps(field, root, steps, error)) return false;
    Located at;
    if (!locate(go, type, root, at, error)) return false;
    if (!at.field) {
        if (!steps.empty()) {
            error = "GameObject fields have no parts (" + field + ")";
            return false;
        }
        return setObjectField(go, root, value, error);
    }
    // The setter takes whole values, so changing localPosition.y means reading the vector,
    // changing y in a copy and setting all of it.
    Value whole = at.field->get(at.component);
    auto updated = replaced(whole, steps, 0, &at.field->type, value, error);
    if (!updated) {
        error = field + ": " + error;
        return false;
    }
    // A path that resolves does not mean the value fits: the setter has the last word, and its
    // reason is given with the field's declared type.
    std::string why;
    if (!at.field->set(at.component, *updated, why)) {
        error = type + "." + field + " (" + at.field->type.describe() + "): " + why;
        return false;
    }
    return true;
}

}  // namespace gw::sim
