/*
 * Keeps two word tables, one of script commands and one of conditions, which other files fill
 * during static initialisation, and supplies the value helpers those words share. A check goes
 * through compareAgainst, which parses the expected word, hands both values to compare and records
 * the text show gives for what was seen. compare chooses exact equality, tolerance or ordering by
 * the operator, and sets its error string for a pairing it cannot judge. The parsers and the frame
 * count turn script words into bounded values.
 */
#include "app/sim_registry.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>

#include "platform/field_codec.h"
#include "platform/game_object.h"
#include "platform/type_info.h"
#include "platform/value.h"

namespace gw::sim {
namespace {

// Function-local statics: other files register their words during static initialisation, in an
// order nobody controls.
std::map<std::string, Command>& commands() {
    static std::map<std::string, Command> table;
    return table;
}
std::map<std::string, Condition>& conditions() {
    static std::map<std::string, Condition> table;
    return table;
}

constexpr float tolerance = 1e-4f;

// Vectors, colours and lists of numbers compare componentwise, whichever way they were written.
std::optional<std::vector<float>> components(const Value& v) {
    using K = Value::Kind;
    // A list with even one element that is not a number gives nullopt, while an empty list gives
    // an empty vector, which still counts as having components.
    switch (v.kind()) {
        case K::Vec3: {
            Vec3 p = v.asVec3();
            return std::vector<float>{p.x, p.y, p.z};
        }
        case K::Color: {
            Color c = v.asColor();
            return std::vector<float>{c.r, c.g, c.b, c.a};
        }
        case K::List: {
            std::vector<float> out;
            for (auto& e : v.asList()) {
                if (!e.isNumber()) return std::nullopt;
                out.push_back(e.asFloat());
            }
            return out;
        }
        default:
            return std::nullopt;
    }
}

// Tries three readings in turn: two numbers, two sets of components, then two lists element by
// element. The last serves lists that hold more than bare numbers, such as a list of vectors, for
// which components() gives nothing.
bool closeTo(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return std::fabs(a.asFloat() - b.asFloat()) <= tolerance;
    auto ca = components(a), cb = components(b);
    if (ca && cb) {
        // Different lengths, say [1, 2, 3] and [1, 2], are unequal, and this check keeps the loop
        // inside both vectors.
        if (ca->size() != cb->size()) return false;
        for (size_t i = 0; i < ca->size(); ++i)
            if (std::fabs((*ca)[i] - (*cb)[i]) > tolerance) return false;
        return true;
    }
    if (a.kind() == Value::Kind::List && b.kind() == Value::Kind::List) {
        if (a.asList().size() != b.asList().size()) return false;
        for (size_t i = 0; i < a.asList().size(); ++i)
            if (!closeTo(a.asList()[i], b.asList()[i])) return false;
        return true;
    }
    return false;
}

bool same(const Value& a, const Value& b) {
    using K = Value::Kind;
    if (a.kind() == K::Object && b.kind() == K::Object) {
        Object* oa = a.asObject();
        Object* ob = b.asObject();
        if (oa == ob) return true;
        // Only a GameObject paired with something that is not one is compared by the object it
        // belongs to. Two different components stay unequal even on the same object, and null
        // equals just null.
        bool aIsObject = dynamic_cast<GameObject*>(oa) != nullptr;
        bool bIsObject = dynamic_cast<GameObject*>(ob) != nullptr;
        // A reference to a transform (or any component) names the object it sits on.
        if (oa && ob && aIsObject != bIsObject) return detail::asGameObject(oa) == detail::asGameObject(ob);
        return false;
    }
    // Values of different kinds, such as a vector and a list of numbers, are compared by
    // components with no tolerance. Two numbers, and two values of one kind, go to Value's own ==
    // instead.
    if (a.kind() != b.kind() && !(a.isNumber() && b.isNumber())) {
        auto ca = components(a), cb = components(b);
        if (ca && cb) return *ca == *cb;
    }
    return a == b;
}

// %g, without the "-0" that rotations so often produce.
std::string number(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(f == 0 ? 0.0f : f));
    return buf;
}

std::string numbers(std::initializer_list<float> parts) {
    std::string s = "[";
    for (float f : parts) s += (s.size() > 1 ? ", " : "") + number(f);
    return s + "]";
}

}  // namespace

bool registerCommand(const std::string& word, Command command) {
    return commands().emplace(word, std::move(command)).second;
}

bool registerCondition(const std::string& word, Condition condition) {
    return conditions().emplace(word, std::move(condition)).second;
}

const Command* findCommand(const std::string& word) {
    auto it = commands().find(word);
    // The pointer leads into a map node, so later registrations do not invalidate it.
    return it == commands().end() ? nullptr : &it->second;
}

const Condition* findCondition(const std::string& word) {
    auto it = conditions().find(word);
    return it == conditions().end() ? nullptr : &it->second;
}

std::vector<std::string> commandWords() {
    std::vector<std::string> out;
    for (auto& [word, _] : commands()) out.push_back(word);
    return out;
}

std::vector<std::string> conditionWords() {
    std::vector<std::string> out;
    for (auto& [word, _] : conditions()) out.push_back(word);
    return out;
}

bool isCompareOp(const std::string& word) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">=", "~="};
    return std::any_of(std::begin(ops), std::end(ops), [&](const char* op) { return word == op; });
}

// The error is set only where the operator or the operands cannot be judged; false without it
// means the comparison was made and did not hold.
bool compare(const Value& seen, const std::string& op, const Value& expected, std::string& error) {
    if (op == "==") return same(seen, expected);
    if (op == "!=") return !same(seen, expected);
    if (op == "~=") {
        // The second pairing does not ask for equal kinds, so a vector can be compared with a list
        // of numbers.
        if (!(seen.isNumber() && expected.isNumber()) && !(components(seen) && components(expected)) &&
            !(seen.kind() == Value::Kind::List && expected.kind() == Value::Kind::List)) {
            error = "~= compares numbers, vectors or lists of numbers, not " +
                    std::string(Value::kindName(seen.kind())) + " and " + Value::kindName(expected.kind());
            return false;
        }
        return closeTo(seen, expected);
    }
    if (op == "<" || op == "<=" || op == ">" || op == ">=") {
        if (!seen.isNumber() || !expected.isNumber()) {
            error =
                op + " needs numbers, not " + Value::kindName(seen.kind()) + " and " + Value::kindName(expected.kind());
            return false;
        }
        // Two ints compare exactly; anything else as floats.
        bool ints = seen.kind() == Value::Kind::Int && expected.kind() == Value::Kind::Int;
        // Generic so that ints stay ints: as floats, 16777217 and 16777216 would come out equal.
        auto cmp = [&](auto a, auto b) {
            if (op == "<") return a < b;
            if (op == "<=") return a <= b;
            if (op == ">") return a > b;
            return a >= b;
        };
        return ints ? cmp(seen.asInt(), expected.asInt()) : cmp(seen.asFloat(), expected.asFloat());
    }
    error = "unknown comparison \"" + op + "\" (use == != < <= > >= ~=)";
    return false;
}

Outcome compareAgainst(Context& ctx, const Value& seen, const Word& op, const Word& expectedWord) {
    if (!isCompareOp(op)) return Outcome::unevaluated("unknown comparison \"" + op + "\" (use == != < <= > >= ~=)");
    std::string error;
    auto expected = ctx.parseValue(expectedWord, error);
    if (!expected) return Outcome::unevaluated(error);
    Outcome o;
    o.seen = show(seen);
    o.holds = compare(seen, op, *expected, error);
    // An operand mismatch, such as < on a string, becomes an unevaluated outcome rather than a
    // plain false.
    if (!error.empty()) return Outcome::unevaluated(error);
    return o;
}

std::string show(const Value& value) {
    using K = Value::Kind;
    switch (value.kind()) {
        case K::Float:
            return number(value.asFloat());
        case K::Vec3: {
            Vec3 v = value.asVec3();
            return numbers({v.x, v.y, v.z});
        }
        case K::Color: {
            Color c = value.asColor();
            return numbers({c.r, c.g, c.b, c.a});
        }
        case K::Object: {
            Object* o = value.asObject();
            if (!o) return "null";
            if (auto* go = dynamic_cast<GameObject*>(o)) return go->path();
            if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject().path() + " (" + c->typeName() + ")";
            return "<object>";
        }
        case K::List: {
            std::string s = "[";
            // Elements go back through show, so a list of 1.5 and a null reference reads "[1.5,
            // null]".
            for (size_t i = 0; i < value.asList().size(); ++i) s += (i ? ", " : "") + show(value.asList()[i]);
            return s + "]";
        }
        case K::Map: {
            std::string s = "{";
            bool first = true;
            for (auto& [k, v] : value.asMap()) {
                s += (first ? "" : ", ") + k + ": " + show(v);
                first = false;
            }
            return s + "}";
        }
        default:
            return value.toString();
    }
}

Component* findComponent(GameObject& object, const std::string& typeName, std::string& error) {
    // Looking the type up first tells a misspelt type name from an object that merely lacks the
    // component.
    if (!TypeRegistry::find(typeName)) {
        error = "unknown component type \"" + typeName + "\"";
        return nullptr;
    }
    Component* c = object.getComponent(typeName);
    if (!c) error = object.path() + " has no " + typeName;
    return c;
}

std::optional<int> parseInt(const std::string& word) {
    int v = 0;
    const char* b = word.data();
    const char* e = b + word.size();
    if (b != e && *b == '+') return std::nullopt;
    // from_chars fails on an empty word and on overflow, and a p short of the end means trailing
    // junk, such as the x in "12x".
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return std::nullopt;
    return v;
}

std::optional<float> parseNumber(const std::string& word) {
    if (word.empty()) return std::nullopt;
    char c = word.front();
    // Only plain decimal notation: no "inf", "nan" or hex, which from_chars would otherwise allow.
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return std::nullopt;
    float v = 0;
    // The general format also takes exponents, so "1e3" is 1000. "-inf" gets past the
    // first-character test and is stopped by isfinite; "0x10" stops at the x and fails the end
    // test.
    auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
    if (ec != std::errc() || p != word.data() + word.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

int framesCovering(double seconds, double frameSeconds) {
    // The 1e-6 absorbs rounding in the quotient: 0.1f over 0.02f is about 5.0000002, which would
    // round up to 6 frames but gives 5 here. A true fraction still rounds up: 0.05 over 0.02 is
    // 2.5 and gives 3.
    double frames = std::ceil(seconds / frameSeconds - 1e-6);
    if (!(frames > 0)) return 0;  // nothing, negative, or not a number
    // Clamped while still a double, since converting a value outside the range of int is
    // undefined.
    return frames >= double(INT_MAX) ? INT_MAX : int(frames);
}

std::optional<bool> parseBool(const std::string& word) {
    if (word == "true") return true;
    if (word == "false") return false;
    return std::nullopt;
}

}  // namespace gw::sim
