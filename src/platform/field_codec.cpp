/*
 * Holds the parts of the field codecs that need no template: the type lookup, the shared error
 * text, the step from any object to its GameObject, and the conversion of a SceneEvent to and from
 * a list of maps. It also registers Transform during static initialisation, with accessors so that
 * a written value passes through the setters.
 */
#include "platform/field_codec.h"

#include "platform/describe.h"

namespace gw {

namespace detail {
const TypeInfo* typeByIndex(std::type_index t) { return TypeRegistry::find(t); }

// Returns false in every case, so a codec can fill in the message and report failure in one return
// statement.
bool mismatch(std::string& error, const char* expected, const Value& got) {
    error = std::string("expected ") + expected + ", got " + Value::kindName(got.kind());
    return false;
}

// A component stands for the object it sits on. Null, or an object of another kind, gives null.
GameObject* asGameObject(Object* o) {
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}
}  // namespace detail

Value FieldCodec<SceneEvent>::get(const SceneEvent& ev) {
    ValueList out;
    for (auto& a : ev.actions) {
        ValueMap m;
        m.emplace_back("target", Value(static_cast<Object*>(a.target.get())));
        m.emplace_back("component", Value(a.component));
        m.emplace_back("method", Value(a.method));
        // A null argument is left out of the map; set() takes a missing key as no argument given.
        if (!a.argument.isNull()) m.emplace_back("argument", a.argument);
        out.push_back(Value(std::move(m)));
    }
    return Value(std::move(out));
}

bool FieldCodec<SceneEvent>::set(SceneEvent& ev, const Value& in, std::string& e) {
    if (in.kind() != Value::Kind::List) return detail::mismatch(e, "list of actions", in);
    // Actions are gathered here and moved into ev at the end, so one bad action leaves the event
    // as it was.
    SceneEvent out;
    for (size_t i = 0; i < in.asList().size(); ++i) {
        const Value& a = in.asList()[i];
        // Counts from zero: an error in the second record starts with "action 1: ".
        std::string where = "action " + std::to_string(i) + ": ";
        if (a.kind() != Value::Kind::Map) {
            e = where + "expected a record with target, component and method";
            return false;
        }
        SceneAction act;
        const Value* target = a.find("target");
        const Value* component = a.find("component");
        const Value* method = a.find("method");
        if (!target || !component || !method || component->kind() != Value::Kind::String ||
            method->kind() != Value::Kind::String) {
            e = where + "needs \"target\" (a reference), \"component\" and \"method\" (strings)";
            return false;
        }
        // A null target is kept as null, but the key itself must be present.
        act.target = detail::asGameObject(target->asObject());
        act.component = component->asString();
        act.method = method->asString();
        if (const Value* arg = a.find("argument")) act.argument = *arg;
        out.actions.push_back(std::move(act));
    }
    ev.actions = std::move(out.actions);
    return true;
}

// The transform describes itself like any other component, through accessors.
struct TransformDescription {
    static void describe(Describe<Transform>& d) {
        d.property("localPosition", &Transform::localPosition, &Transform::setLocalPosition);
        d.property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles);
        d.property("localScale", &Transform::localScale, &Transform::setLocalScale);
        d.property("position", &Transform::position, &Transform::setPosition);
        d.property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles);
    }
};
// registerType calls T::describe, whereas this description sits outside the class, so the steps
// are written out. No factory is set here.
[[maybe_unused]] static const bool transformRegistered = [] {
    TypeInfo& info = TypeRegistry::add("Transform", typeid(Transform));
    Describe<Transform> d(info);
    TransformDescription::describe(d);
    return true;
}();

}  // namespace gw
