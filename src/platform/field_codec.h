/*
 * Each codec offers the same three static functions: type(), get() and set(), where set() returns
 * false and puts a message in e when the input does not fit. List and record codecs call the
 * codecs of their parts and put the position or key before the inner message, so an error reads
 * like a path to the bad value. Records list their fields through RecordDescribe, and recordInfo
 * keeps the result for later calls. The codec for a type is chosen at compile time, by exact type
 * or by the concepts below.
 */
#pragma once
// How each C++ field type converts to and from a Value, and which FieldType it reports. New field
// types are added here, once, and then serve scene files, cloning, `sim` and scene events alike.
#include <concepts>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/scene_event.h"
#include "platform/transform.h"
#include "platform/type_info.h"
#include "platform/value.h"

namespace gw {

template <class R>
class RecordDescribe;

// Satisfied by a class whose static describe accepts a RecordDescribe<R>&. A describe that takes
// only a Describe<T>&, as components have, does not match.
template <class R>
concept DescribedRecord = requires(RecordDescribe<R>& d) { R::describe(d); };

// Left undefined on purpose of the lookup: a field of a type with no specialisation fails to
// compile instead of being skipped at run time.
template <class T>
struct FieldCodec;

// Declared ahead of its definition because the record codec calls it.
template <class R>
const RecordInfo& recordInfo();

namespace detail {
// Callers must be ready for null, as refName() is when a type has not been registered.
const TypeInfo* typeByIndex(std::type_index t);
bool mismatch(std::string& error, const char* expected, const Value& got);
GameObject* asGameObject(Object* o);
Component* findComponentOfType(GameObject* go, std::type_index type);
}  // namespace detail

// Strict about the kind: the numbers 0 and 1 are refused.
template <>
struct FieldCodec<bool> {
    static FieldType type() { return FieldType(FieldType::Kind::Bool); }
    static Value get(const bool& v) { return Value(v); }
    static bool set(bool& v, const Value& in, std::string& e) {
        if (in.kind() != Value::Kind::Bool) return detail::mismatch(e, "bool", in);
        v = in.asBool();
        return true;
    }
};

template <>
struct FieldCodec<int> {
    static FieldType type() { return FieldType(FieldType::Kind::Int); }
    static Value get(const int& v) { return Value(v); }
    static bool set(int& v, const Value& in, std::string& e) {
        if (in.kind() == Value::Kind::Int) {
            v = in.asInt();
            return true;
        }
        // A whole float within range only: converting 1e30 to int would be undefined.
        if (in.kind() == Value::Kind::Float) {
            float f = in.asFloat();
            // The range test must come before the cast to long long, which is undefined for huge
            // values. The upper bound is strict because 2147483647 has no exact float and would
            // round up to 2147483648. So 3.0 passes as 3, 2.5 fails because it truncates to 2, and
            // NaN fails the first comparison.
            if (f >= -2147483648.0f && f < 2147483648.0f && f == float(static_cast<long long>(f))) {
                v = int(f);
                return true;
            }
        }
        return detail::mismatch(e, "int", in);
    }
};

template <>
struct FieldCodec<float> {
    static FieldType type() { return FieldType(FieldType::Kind::Float); }
    static Value get(const float& v) { return Value(v); }
    static bool set(float& v, const Value& in, std::string& e) {
        // Takes whatever Value counts as a number, where the bool and string codecs insist on one
        // kind.
        if (!in.isNumber()) return detail::mismatch(e, "number", in);
        v = in.asFloat();
        return true;
    }
};

template <>
struct FieldCodec<double> {
    static FieldType type() { return FieldType(FieldType::Kind::Float); }
    // A Value carries a float, so a double is rounded on the way out: 0.1 comes back as about
    // 0.1000000015.
    static Value get(const double& v) { return Value(float(v)); }
    static bool set(double& v, const Value& in, std::string& e) {
        if (!in.isNumber()) return detail::mismatch(e, "number", in);
        v = in.asFloat();
        return true;
    }
};

template <>
struct FieldCodec<std::string> {
    static FieldType type() { return FieldType(FieldType::Kind::String); }
    static Value get(const std::string& v) { return Value(v); }
    static bool set(std::string& v, const Value& in, std::string& e) {
        if (in.kind() != Value::Kind::String) return detail::mismatch(e, "string", in);
        v = in.asString();
        return true;
    }
};

template <>
struct FieldCodec<Vec3> {
    static FieldType type() { return FieldType(FieldType::Kind::Vec3); }
    static Value get(const Vec3& v) { return Value(v); }
    static bool set(Vec3& v, const Value& in, std::string& e) {
        // A list is refused here even if it holds three numbers; the input must already be a
        // vector.
        if (in.kind() != Value::Kind::Vec3) return detail::mismatch(e, "vector [x, y, z]", in);
        v = in.asVec3();
        return true;
    }
};

template <>
struct FieldCodec<Quat> {
    static FieldType type() { return FieldType(FieldType::Kind::Quat); }
    // Written as Euler angles, which set() reads back through its vector branch. A quaternion
    // value is also accepted there and copied as it is.
    static Value get(const Quat& v) { return Value(v.eulerAngles()); }
    static bool set(Quat& v, const Value& in, std::string& e) {
        if (in.kind() == Value::Kind::Quat) {
            v = in.asQuat();
            return true;
        }
        if (in.kind() == Value::Kind::Vec3) {  // Euler degrees
            v = Quat::euler(in.asVec3());
            return true;
        }
        return detail::mismatch(e, "rotation (Euler degrees [x, y, z])", in);
    }
};

template <>
struct FieldCodec<Color> {
    static FieldType type() { return FieldType(FieldType::Kind::Color); }
    static Value get(const Color& v) { return Value(v); }
    static bool set(Color& v, const Value& in, std::string& e) {
        if (in.kind() == Value::Kind::Color) {
            v = in.asColor();
            return true;
        }
        // Three components mean an opaque colour: [1, 0.5, 0] becomes {1, 0.5, 0, 1}.
        if (in.kind() == Value::Kind::Vec3) {
            Vec3 c = in.asVec3();
            v = Color{c.x, c.y, c.z, 1};
            return true;
        }
        return detail::mismatch(e, "colour [r, g, b, a]", in);
    }
};

// Two numbers [x, y] (UI sizes, anchors, pivots, resolutions). Carried as a list of two numbers,
// so scene files write them as a plain JSON array; a vector [x, y, z] is taken with its z dropped.
template <>
struct FieldCodec<Vec2> {
    // The reported type says a list of floats but not how long; the length of two is enforced in
    // set().
    static FieldType type() {
        FieldType f(FieldType::Kind::List);
        f.element = std::make_shared<FieldType>(FieldType::Kind::Float);
        return f;
    }
    static Value get(const Vec2& v) { return Value(ValueList{Value(v.x), Value(v.y)}); }
    static bool set(Vec2& v, const Value& in, std::string& e) {
        if (in.kind() == Value::Kind::Vec3) {
            v = Vec2{in.asVec3().x, in.asVec3().y};
            return true;
        }
        // The size test must stay ahead of the two element tests, since it keeps them from
        // indexing past the end of a shorter list.
        if (in.kind() != Value::Kind::List || in.asList().size() != 2 || !in.asList()[0].isNumber() ||
            !in.asList()[1].isNumber()) {
            // Shows the value and not its kind, as a list of the wrong length would otherwise read
            // as "got list".
            e = "expected two numbers [x, y], got " + in.toString();
            return false;
        }
        v = Vec2{in.asList()[0].asFloat(), in.asList()[1].asFloat()};
        return true;
    }
};

// Enums that scene files write by name ("box", "loop"). The enum lists its names beside itself in a
// function found by argument-dependent lookup:
//
//   enum class MeshShape { Box, Sphere };
//   inline std::span<const EnumName<MeshShape>> enumNames(MeshShape) {
//       static constexpr EnumName<MeshShape> names[]{{MeshShape::Box, "box"}, {MeshShape::Sphere, "sphere"}};
//       return names;
//   }
//
// Other enums are plain ints.
template <class E>
struct EnumName {
    E value;
    const char* name;
};

// The span does not own its entries, so enumNames must return a table with static storage, as in
// the example above.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enumNames(e) } -> std::convertible_to<std::span<const EnumName<E>>>;
};

template <NamedEnum E>
const char* enumName(E value) {
    // The argument serves to find the right enumNames overload as well as to be matched. If a
    // value is listed twice, its first name is the one written.
    for (const auto& n : enumNames(value))
        if (n.value == value) return n.name;
    // Reached for a value missing from the table. Reading "?" back fails unless the table has that
    // very name.
    return "?";
}

template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
    // E{} is there just to pick the overload. The comparison is exact, so "Box" does not match
    // "box". Two names for one value both work as input.
    for (const auto& n : enumNames(E{}))
        if (name == n.name) return n.value;
    return std::nullopt;
}

// "box, cylinder or sphere", for error messages.
template <NamedEnum E>
std::string enumNameList() {
    std::string out;
    auto names = enumNames(E{});
    for (size_t i = 0; i < names.size(); ++i) {
        // With two names, i = 1 gives 1 + 1 == 2 and so " or ". With three, i = 1 gives ", " and i
        // = 2 gives " or ".
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += names[i].name;
    }
    return out;
}

template <NamedEnum E>
struct FieldCodec<E> {
    static FieldType type() {
        FieldType t(FieldType::Kind::String);
        for (const auto& n : enumNames(E{})) t.choices.emplace_back(n.name);
        return t;
    }
    static Value get(const E& v) { return Value(enumName(v)); }
    static bool set(E& v, const Value& in, std::string& e) {
        // A value that is not a string and a string that is not in the table both fall through to
        // the same error, so a named enum cannot be set by number.
        if (in.kind() == Value::Kind::String)
            if (auto found = enumFromName<E>(in.asString())) {
                v = *found;
                return true;
            }
        e = "expected " + enumNameList<E>() + ", got " + in.toString();
        return false;
    }
};

// The negation keeps the two enum codecs apart; without it a named enum would match both. Declare
// enumNames before the codec is first used for E, or the enum is treated as a plain int.
template <class E>
    requires(std::is_enum_v<E> && !NamedEnum<E>)
struct FieldCodec<E> {
    static FieldType type() { return FieldType(FieldType::Kind::Int); }
    static Value get(const E& v) { return Value(int(v)); }
    static bool set(E& v, const Value& in, std::string& e) {
        int i = 0;
        if (!FieldCodec<int>::set(i, in, e)) return false;
        // Whole floats pass too, through the int codec. Whether i matches an enumerator is not
        // checked.
        v = E(i);
        return true;
    }
};

template <class T>
struct FieldCodec<Ref<T>> {
    static std::string refName() {
        if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
        else if constexpr (std::is_same_v<T, Transform>) return "Transform";
        else {
            // Looked up when a message is being built, by which time the type is normally
            // registered; otherwise the general word "Component" is used.
            const TypeInfo* t = detail::typeByIndex(typeid(T));
            return t ? t->name : "Component";
        }
    }
    static FieldType type() {
        FieldType f(FieldType::Kind::Ref);
        f.refIndex = typeid(T);  // the name is looked up later: registration order is not fixed
        return f;
    }
    static Value get(const Ref<T>& r) { return Value(static_cast<Object*>(r.get())); }
    static bool set(Ref<T>& r, const Value& in, std::string& e) {
        if (in.isNull()) {
            r = nullptr;
            return true;
        }
        if (in.kind() != Value::Kind::Object) return detail::mismatch(e, ("reference to " + refName()).c_str(), in);
        Object* o = in.asObject();
        // A value of kind Object may itself hold a null pointer. It clears the reference, just as
        // a null Value does.
        if (!o) {
            r = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            r = detail::asGameObject(o);
        } else if constexpr (std::is_same_v<T, Transform>) {
            // Any component is accepted in place of its GameObject, and leads to that object's
            // transform.
            GameObject* go = detail::asGameObject(o);
            r = go ? &go->transform() : nullptr;
        } else {
            // An object that already is a T is taken as it stands, which is how to pick one of
            // several T on the same GameObject. Otherwise the owner is searched, so a reference to
            // a GameObject or to its Transform still finds the T beside it.
            T* t = dynamic_cast<T*>(o);
            if (!t)
                if (GameObject* go = detail::asGameObject(o)) t = go->template getComponent<T>();
            if (!t) {
                e = "the referenced object has no " + refName();
                return false;
            }
            r = t;
        }
        // Catches an object that is neither a GameObject nor a component, for which asGameObject
        // gave null in the first two branches.
        if (!r) {
            e = "the reference does not point at a " + refName();
            return false;
        }
        return true;
    }
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static FieldType type() {
        FieldType f(FieldType::Kind::List);
        // Element types nest: a vector of vectors of int reports a List of List of Int.
        f.element = std::make_shared<FieldType>(FieldCodec<E>::type());
        return f;
    }
    static Value get(const std::vector<E>& v) {
        ValueList out;
        out.reserve(v.size());
        for (const E& x : v) out.push_back(FieldCodec<E>::get(x));
        return Value(std::move(out));
    }
    static bool set(std::vector<E>& v, const Value& in, std::string& e) {
        if (in.kind() != Value::Kind::List) return detail::mismatch(e, "list", in);
        // Elements start from their default state, not from the old contents of v. A record in the
        // list that omits a field therefore gets that field's default.
        std::vector<E> out(in.asList().size());
        for (size_t i = 0; i < out.size(); ++i) {
            std::string inner;
            if (!FieldCodec<E>::set(out[i], in.asList()[i], inner)) {
                // Nested lists add one prefix per level, as in "element 2: element 0: expected
                // int, ...".
                e = "element " + std::to_string(i) + ": " + inner;
                return false;
            }
        }
        // Replaced only after each element has converted, so a failure leaves v unchanged.
        v = std::move(out);
        return true;
    }
};

// A material by name (render_data/material_library.h): scene files write the name of a material
// in the library; an instance made for one renderer answers to its own name. Defined beside the
// library.
class Material;
// The declaration must be visible wherever such a field is described, since the general template
// has no definition to fall back on. A declared but incomplete Material is enough for a
// shared_ptr.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static FieldType type() { return FieldType(FieldType::Kind::String); }
    static Value get(const std::shared_ptr<Material>& m);
    static bool set(std::shared_ptr<Material>& m, const Value& in, std::string& e);
};

// As a full specialisation its members are ordinary functions, so get and set can live in a source
// file.
template <>
struct FieldCodec<SceneEvent> {
    static FieldType type() { return FieldType(FieldType::Kind::SceneEvent); }
    static Value get(const SceneEvent& ev);
    static bool set(SceneEvent& ev, const Value& in, std::string& e);
};

template <DescribedRecord R>
struct FieldCodec<R> {
    static FieldType type() {
        FieldType f(FieldType::Kind::Record);
        // Points at a static object inside recordInfo, so the pointer stays valid after this call.
        f.record = &recordInfo<R>();
        return f;
    }
    static Value get(const R& r) {
        ValueMap out;
        for (auto& f : recordInfo<R>().fields) out.emplace_back(f.name, f.get(&r));
        return Value(std::move(out));
    }
    static bool set(R& r, const Value& in, std::string& e) {
        if (in.kind() != Value::Kind::Map) return detail::mismatch(e, "record", in);
        // Working on a copy of r does two things: fields that the map does not name keep their
        // present values, and an error halfway through leaves r untouched. A key given twice is
        // applied twice, so the last one wins.
        R out = r;
        const RecordInfo& info = recordInfo<R>();
        for (auto& [key, value] : in.asMap()) {
            const FieldInfo* f = info.findField(key);
            if (!f) {
                // Unknown keys are errors and are not ignored, so a misspelt field name is
                // reported.
                e = "unknown field \"" + key + "\" of " + info.name;
                return false;
            }
            std::string inner;
            // The closures cast this pointer straight back to R*, so it must be the address of an
            // R and not of a base class.
            if (!f->set(&out, value, inner)) {
                e = key + ": " + inner;
                return false;
            }
        }
        r = std::move(out);
        return true;
    }
};

// The counterpart of Describe for plain structs: there is no Component base to cast through, and
// it offers neither properties nor methods.
template <class R>
class RecordDescribe {
public:
    explicit RecordDescribe(RecordInfo& info) : info_(info) {}
    void name(const char* recordName) { info_.name = recordName; }
    template <class C, class M>
    void field(const char* name, M C::*member) {
        FieldInfo f;
        f.name = name;
        f.type = FieldCodec<M>::type();
        f.get = [member](const void* owner) { return FieldCodec<M>::get(static_cast<const R*>(owner)->*member); };
        f.set = [member](void* owner, const Value& v, std::string& e) {
            return FieldCodec<M>::set(static_cast<R*>(owner)->*member, v, e);
        };
        info_.fields.push_back(std::move(f));
    }

private:
    RecordInfo& info_;
};

template <class R>
const RecordInfo& recordInfo() {
    // Built on first use, so a record needs no registration and can be used while other static
    // objects are being set up. The fields' own types are resolved during this step, so a record
    // must not contain itself, even in a list: that would enter this initialiser again.
    static const RecordInfo info = [] {
        RecordInfo i;
        // A fallback that depends on the compiler, used in messages unless describe calls name().
        i.name = typeid(R).name();
        RecordDescribe<R> d(i);
        R::describe(d);
        return i;
    }();
    return info;
}

}  // namespace gw
