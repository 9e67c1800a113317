#pragma once
// What a JSON value is, as the loaders' problem lines say it ("expected an int, got a string").
// Only the platform's readers include this, with their own JSON type.
#include <string>

namespace gw {

template <class Json>
std::string describeJson(const Json& j) {
    using Type = typename Json::value_t;
    switch (j.type()) {
        case Type::null:
            return "null";
        case Type::boolean:
            return "a bool";
        case Type::number_integer:
        case Type::number_unsigned:
        case Type::number_float:
            return "the number " + j.dump();
        case Type::string:
            return "a string";
        case Type::array:
            return "an array of " + std::to_string(j.size());
        case Type::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

}  // namespace gw
