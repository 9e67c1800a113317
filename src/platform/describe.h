/*
 * Turns member pointers, whose types are known at compile time, into uniform closures that work on
 * a Component and a Value. registerType adds the type to TypeRegistry, fills in its script flags
 * and factory, then passes a Describe to the class's own static describe, which appends one entry
 * per field, property or method. Field values convert through FieldCodec and method arguments
 * through argFrom. GW_REGISTER runs all this during static initialisation, so nothing here may
 * rely on another source file having registered its types first.
 */
#pragma once
// Registering a component type with the reflection table, next to the class:
//
//   void GameControllerScript::describe(Describe<GameControllerScript>& d) {
//       d.field("gameScore", &GameControllerScript::gameScore);
//       d.method("LevelClear", &GameControllerScript::LevelClear);
//       d.method("pauseElements", &GameControllerScript::pauseElements);   // one int argument
//   }
//   GW_REGISTER(GameControllerScript);
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/field_codec.h"
#include "platform/type_info.h"

namespace gw {

class Script;

namespace detail {
// Const and references are stripped first, so const std::string& counts as String. The last
// condition depends on A, so the assertion fires only when that branch is chosen. Keep the
// accepted types in step with argFrom.
template <class A>
constexpr MethodInfo::Arg argKind() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return MethodInfo::Arg::Bool;
    else if constexpr (std::is_same_v<D, int> || std::is_enum_v<D>) return MethodInfo::Arg::Int;
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return MethodInfo::Arg::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return MethodInfo::Arg::String;
    else if constexpr (std::is_same_v<D, GameObject*>) return MethodInfo::Arg::Object;
    else static_assert(sizeof(A) == 0, "unsupported method argument type");
}
// Whether T overrides a per-frame hook of Script. An overloaded or inaccessible name counts as
// overriding: the frame then simply calls it.
template <class T>
constexpr bool overridesUpdate() {
    // The type of &T::update names the class that declares the member. An inherited update
    // therefore still has type void (Script::*)(), while an override in T or in a class between
    // gives another type.
    if constexpr (requires { &T::update; }) return !std::is_same_v<decltype(&T::update), void (Script::*)()>;
    else return true;
}
template <class T>
constexpr bool overridesLateUpdate() {
    if constexpr (requires { &T::lateUpdate; })
        return !std::is_same_v<decltype(&T::lateUpdate), void (Script::*)()>;
    else return true;
}
template <class T>
constexpr bool overridesFixedUpdate() {
    if constexpr (requires { &T::fixedUpdate; })
        return !std::is_same_v<decltype(&T::fixedUpdate), void (Script::*)()>;
    else return true;
}

// Needs no final branch, because Describe::method also instantiates argKind for the same A, which
// rejects other types. An integer is cast to an enum without checking that it names an enumerator.
template <class A>
std::remove_cvref_t<A> argFrom(const Value& v) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return v.asBool();
    else if constexpr (std::is_same_v<D, int>) return v.asInt();
    else if constexpr (std::is_enum_v<D>) return D(v.asInt());
    else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) return D(v.asFloat());
    else if constexpr (std::is_same_v<D, std::string>) return v.asString();
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(v.asString());
    else if constexpr (std::is_same_v<D, GameObject*>) return asGameObject(v.asObject());
}
}  // namespace detail

// The TypeInfo is held by reference and must outlive this object. The closures stored in it
// capture member pointers alone, so the Describe itself can be a short-lived local.
template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    // Inherits the fields and methods of a registered base class.
    template <class B>
    void base() {
        static_assert(std::is_base_of_v<B, T>);
        // Nothing is looked up here, just the type identity is kept, so the base may register
        // after T.
        info_.baseType = typeid(B);
    }

    // C is deduced apart from T because a pointer to an inherited member names the base class that
    // declares it.
    template <class C, class M>
    void field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.type = FieldCodec<M>::type();
        f.get = [member](const void* owner) {
            return FieldCodec<M>::get(self(owner)->*member);
        };
        f.set = [member](void* owner, const Value& v, std::string& e) {
            return FieldCodec<M>::set(self(owner)->*member, v, e);
        };
        info_.fields.push_back(std::move(f));
    }

    // A field read and written through accessors (a setter that must react to the change).
    template <class C, class G, class S>
    void property(const char* name, G (C::*getter)() const, void (C::*setter)(S)) {
        using M = std::remove_cvref_t<G>;
        FieldInfo f;
        f.name = name;
        f.type = FieldCodec<M>::type();
        f.get = [getter](const void* owner) { return FieldCodec<M>::get((self(owner)->*getter)()); };
        f.set = [getter, setter](void* owner, const Value& v, std::string& e) {
            // Starting from the current value lets a record that names some of its fields keep the
            // others. The setter runs once, and not at all if the conversion fails.
            M value = (self(owner)->*getter)();
            if (!FieldCodec<M>::set(value, v, e)) return false;
            (self(owner)->*setter)(value);
            return true;
        };
        info_.fields.push_back(std::move(f));
    }

    template <class C, class R>
    void method(const char* name, R (C::*fn)()) {
        MethodInfo m;
        m.name = name;
        m.arg = MethodInfo::Arg::None;
        // The cast is unchecked, so the target must really be a T. Any return value is dropped.
        m.call = [fn](Component& target, const Value&) { (static_cast<T&>(target).*fn)(); };
        info_.methods.push_back(std::move(m));
    }

    template <class C, class R, class A>
    void method(const char* name, R (C::*fn)(A)) {
        MethodInfo m;
        m.name = name;
        m.arg = detail::argKind<A>();
        m.call = [fn](Component& target, const Value& v) { (static_cast<T&>(target).*fn)(detail::argFrom<A>(v)); };
        info_.methods.push_back(std::move(m));
    }

private:
    // The void pointer must have been made from a Component*. Going back through Component lets
    // the compiler adjust the address if Component is not at the start of T.
    static T* self(void* owner) { return static_cast<T*>(static_cast<Component*>(owner)); }
    static const T* self(const void* owner) { return static_cast<const T*>(static_cast<const Component*>(owner)); }
    TypeInfo& info_;
};

template <class T>
const TypeInfo& registerType(const char* name) {
    TypeInfo& info = TypeRegistry::add(name, typeid(T));
    info.script = std::is_base_of_v<Script, T>;
    if constexpr (std::is_base_of_v<Script, T>) {
        info.hasUpdate = detail::overridesUpdate<T>();
        info.hasLateUpdate = detail::overridesLateUpdate<T>();
        info.hasFixedUpdate = detail::overridesFixedUpdate<T>();
    }
    // An abstract type, or one without a default constructor, gets no factory here;
    // GameObject::addComponent refuses to create such a type by name.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    Describe<T> d(info);
    T::describe(d);
    return info;
}

}  // namespace gw

// Type is pasted into a variable name, so it must be a single identifier without a namespace
// prefix. The variable is static, so use the macro in a source file: in a header, each including
// file would register the type again.
#define GW_REGISTER(Type) \
    [[maybe_unused]] static const ::gw::TypeInfo& gwRegistered_##Type = ::gw::registerType<Type>(#Type)
