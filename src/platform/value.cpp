/*
 * Conversions, comparison and printing for a variant whose alternatives stand in the same order as
 * Kind, since kind() is just the variant's index. Numbers convert between int and float; the
 * direct getters throw std::bad_variant_access on a wrong kind. Objects are held through a shared
 * life cell, so a value may outlive its target.
 */
#include "platform/value.h"

#include <climits>
#include <cstdio>

namespace gw {

Value::Value(Object* o) {
    // A null pointer leaves the value Null instead of an Object with no target.
    if (o) v_ = ObjectValue{o->lifeCell()};
}

int Value::asInt() const {
    if (kind() == Kind::Float) {
        // Saturates: a float out of an int's range (or not a number) must not convert undefined.
        float f = std::get<float>(v_);
        // Only NaN differs from itself.
        if (!(f == f)) return 0;
        // The bound is 2 to the 31st because INT_MAX has no exact float. So 3e9 gives INT_MAX, and
        // -2.7 truncates to -2.
        if (f >= 2147483648.0f) return INT_MAX;
        if (f <= -2147483648.0f) return INT_MIN;
        return int(f);
    }
    if (kind() == Kind::Bool) return std::get<bool>(v_) ? 1 : 0;
    return std::get<int>(v_);
}
float Value::asFloat() const {
    if (kind() == Kind::Int) return float(std::get<int>(v_));
    return std::get<float>(v_);
}
Object* Value::asObject() const {
    if (kind() != Kind::Object) return nullptr;
    return std::get<ObjectValue>(v_).get();
}
const Value* Value::find(std::string_view key) const {
    if (kind() != Kind::Map) return nullptr;
    // A linear search in declaration order; with duplicate keys the first wins.
    for (auto& [k, v] : std::get<ValueMap>(v_))
        if (k == key) return &v;
    return nullptr;
}

bool Value::operator==(const Value& o) const {
    if (isNumber() && o.isNumber()) {
        // Two ints compare exactly. A mixed pair goes through float, where 16777217 equals
        // 16777216.0.
        if (kind() == Kind::Int && o.kind() == Kind::Int) return asInt() == o.asInt();
        return asFloat() == o.asFloat();
    }
    // A destroyed object compares equal to null.
    if (kind() == Kind::Object && o.isNull()) return asObject() == nullptr;
    if (isNull() && o.kind() == Kind::Object) return o.asObject() == nullptr;
    // Different kinds are unequal here. Maps compare pair by pair, so the same entries in another
    // order differ.
    return v_ == o.v_;
}

const char* Value::kindName(Kind k) {
    switch (k) {
        case Kind::Null: return "null";
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec3: return "vector";
        case Kind::Quat: return "rotation";
        case Kind::Color: return "colour";
        case Kind::Object: return "object";
        case Kind::List: return "list";
        case Kind::Map: return "record";
    }
    return "?";
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return asBool() ? "true" : "false";
        case Kind::Int: return std::to_string(asInt());
        case Kind::Float: {
            char buf[48];
            // Six significant digits: 1234567 prints as 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%g", double(asFloat()));
            return buf;
        }
        // Quotes inside the string are not escaped, so the result is for reading, not for parsing
        // back.
        case Kind::String: return "\"" + asString() + "\"";
        case Kind::Vec3: return gw::toString(asVec3());
        case Kind::Quat: return gw::toString(asQuat());
        case Kind::Color: return gw::toString(asColor());
        case Kind::Object: return asObject() ? "<object>" : "null";
        case Kind::List: {
            std::string s = "[";
            for (size_t i = 0; i < asList().size(); ++i) s += (i ? ", " : "") + asList()[i].toString();
            return s + "]";
        }
        case Kind::Map: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : asMap()) {
                s += (first ? "" : ", ") + k + ": " + v.toString();
                first = false;
            }
            return s + "}";
        }
    }
    return "?";
}

}  // namespace gw
