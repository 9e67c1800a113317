#pragma once
// Scenario-script commands and conditions are looked up by their first word in two tables, so that
// each engine kind adds its own words in a file of its own (sim_<kind>_commands.cpp), e.g.
//
//   static const bool registered = gw::sim::registerCommand("press",
//       [](gw::sim::Context& ctx, const gw::sim::Args& args) -> gw::sim::Result { ... });
//
// A command returns Result::success() or Result::failure(why) (the line could not be run); a
// command that checks something returns Result::held() or Result::notMet(why), which count as a
// passed or a failed expectation. A condition (`expect WORD ...`, `until WORD ...`, `not WORD ...`)
// returns an Outcome. The built-in words live in sim_builtin_commands.cpp and
// sim_builtin_conditions.cpp and are registered the same way.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw {
class Component;
class GameObject;
class Runtime;
class Value;
}  // namespace gw

namespace gw::sim {

// One word of a script line, quotes removed. `quoted` tells the string "true" from the bool true,
// and the string "Crane" from the object path Crane. A Word is a std::string in every other way
// (where a template wants exactly a std::string, such as std::filesystem::path, use text()).
struct Word : std::string {
    bool quoted = false;
    Word() = default;
    Word(std::string text, bool wasQuoted = false) : std::string(std::move(text)), quoted(wasQuoted) {}
    Word(const char* text) : std::string(text) {}
    const std::string& text() const { return *this; }
};

using Args = std::vector<Word>;  // the words after the command word; quotes removed

struct Result {
    bool ok = true;
    std::string error;         // why the line could not be run, or why the expectation failed
    bool expectation = false;  // the line checked something: ok counts as passed, !ok as failed
    static Result success() { return {}; }
    static Result failure(std::string why) { return {false, std::move(why)}; }
    static Result held() { return {true, {}, true}; }
    static Result notMet(std::string why) { return {false, std::move(why), true}; }
};

// What a condition saw: whether it holds, and the value seen (printed when it fails).
struct Outcome {
    bool holds = false;
    std::string seen;
    std::string error;  // non-empty: the condition could not be evaluated (counts as failed)
    static Outcome unevaluated(std::string why) { return {false, {}, std::move(why)}; }
};

class Context {
public:
    virtual ~Context() = default;
    virtual Runtime& runtime() = 0;
    // "#id" or "root/child/..."; null with a reason when missing or ambiguous.
    virtual GameObject* resolve(const std::string& path, std::string& error) = 0;
    // Parses a VALUE word: number, true/false, string, [x,y,z], null or an object PATH. A plain
    // std::string is taken as written (a string needs its double quotes); a Word knows whether it
    // was quoted.
    virtual std::optional<Value> parseValue(const std::string& word, std::string& error) = 0;
    virtual std::optional<Value> parseValue(const Word& word, std::string& error) = 0;
    // Runs `count` frames, each one frame length (1 / fps) of real time.
    virtual void runFrames(int count) = 0;
    virtual float frameSeconds() const = 0;
    virtual void setFrameSeconds(float seconds) = 0;
    virtual int lineNumber() const = 0;
    // Evaluates a condition given as words ("field", "Crane", ...) through the condition table.
    virtual Outcome evaluate(const Args& condition) = 0;
    // Writes a line of the script's own output (`print`), prefixed with the script and line.
    virtual void print(const std::string& text) = 0;
    // The index in Log::lines() of the first line written since the script started.
    virtual size_t logStart() const = 0;
};

using Command = std::function<Result(Context&, const Args&)>;
using Condition = std::function<Outcome(Context&, const Args&)>;

// False (and the first registration kept) when the word is already taken.
bool registerCommand(const std::string& word, Command command);
bool registerCondition(const std::string& word, Condition condition);
const Command* findCommand(const std::string& word);
const Condition* findCondition(const std::string& word);
std::vector<std::string> commandWords();  // sorted, for error messages and docs checks
std::vector<std::string> conditionWords();

// Compares with one of == != < <= > >= ~= (~= within 1e-4); false with an error for a bad op.
// Numbers compare as numbers whatever their kind; ~= works componentwise on vectors, colours and
// lists; objects compare by identity (a component and its object count as the same object);
// ordering needs numbers.
bool compare(const Value& seen, const std::string& op, const Value& expected, std::string& error);
bool isCompareOp(const std::string& word);
// The outcome of "OP VALUE" against what was seen: the VALUE word parsed in the context; an
// unknown op or a VALUE that is no value leaves the line unevaluated with the reason.
Outcome compareAgainst(Context& ctx, const Value& seen, const Word& op, const Word& expectedWord);

// A value as a script line would show it: numbers, "strings", [x, y, z], objects by path.
std::string show(const Value& value);

// The component of a type on an object, by registered type name (derived types match); null
// with a reason for an unknown type or an object without one.
Component* findComponent(GameObject& object, const std::string& typeName, std::string& error);

// Whole-word number parsing shared by the commands: no trailing junk, finite.
std::optional<int> parseInt(const std::string& word);
std::optional<float> parseNumber(const std::string& word);
// "true" / "false" exactly.
std::optional<bool> parseBool(const std::string& word);

// The longest wait a script may ask for (`run`, `until ... within`): a day of game time.
constexpr float maximumWaitSeconds = 86400;
// The frames that cover `seconds` at `frameSeconds` each, rounded up (a hair over a whole number
// of frames counts as that number). Script numbers may be anything: the count is clamped to
// 0..INT_MAX, never converted out of range.
int framesCovering(double seconds, double frameSeconds);

}  // namespace gw::sim
