#pragma once
// A dynamically typed value: what scene files, scene events, `sim` and the reflection table pass
// around when they read or write a field or call a method by name.
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace gw {

class Value;
using ValueList = std::vector<Value>;
using ValueMap = std::vector<std::pair<std::string, Value>>;  // keeps declaration order

// A reference to an object or component, held weakly like Ref<T>.
struct ObjectValue {
    std::shared_ptr<Object*> cell;
    Object* get() const { return cell ? *cell : nullptr; }
    bool operator==(const ObjectValue& o) const { return get() == o.get(); }
};

class Value {
public:
    enum class Kind { Null, Bool, Int, Float, String, Vec3, Quat, Color, Object, List, Map };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(i) {}
    Value(float f) : v_(f) {}
    Value(double d) : v_(float(d)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(Vec3 v) : v_(v) {}
    Value(Quat q) : v_(q) {}
    Value(Color c) : v_(c) {}
    Value(Object* o);
    Value(ValueList l) : v_(std::move(l)) {}
    Value(ValueMap m) : v_(std::move(m)) {}

    Kind kind() const { return Kind(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    bool asBool() const { return std::get<bool>(v_); }
    int asInt() const;       // ints, and floats truncated
    float asFloat() const;   // ints and floats
    const std::string& asString() const { return std::get<std::string>(v_); }
    Vec3 asVec3() const { return std::get<Vec3>(v_); }
    Quat asQuat() const { return std::get<Quat>(v_); }
    Color asColor() const { return std::get<Color>(v_); }
    Object* asObject() const;  // null for a null value or a destroyed target
    const ValueList& asList() const { return std::get<ValueList>(v_); }
    const ValueMap& asMap() const { return std::get<ValueMap>(v_); }
    const Value* find(std::string_view key) const;  // in a map

    bool operator==(const Value& o) const;
    std::string toString() const;
    static const char* kindName(Kind k);

private:
    std::variant<std::monostate, bool, int, float, std::string, Vec3, Quat, Color, ObjectValue, ValueList, ValueMap> v_;
};

}  // namespace gw
