#pragma once
// Scenario-script commands and conditions are looked up by their first word in two tables, so that
// each engine kind adds its own words in a file of its own (sim_<kind>_commands.cpp), e.g.
//
//   static const bool registered = gw::sim::registerCommand("press",
//       [](gw::sim::Context& ctx, const gw::sim::Args& args) -> gw::sim::Result { ... });
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace gw {
class GameObject;
class Runtime;
class Value;
}  // namespace gw

namespace gw::sim {

using Args = std::vector<std::string>;  // the words after the command word; quotes removed

struct Result {
    bool ok = true;
    std::string error;  // why the line could not be run
    static Result success() { return {}; }
    static Result failure(std::string why) { return {false, std::move(why)}; }
};

// What a condition saw: whether it holds, and the value seen (printed when it fails).
struct Outcome {
    bool holds = false;
    std::string seen;
    std::string error;  // non-empty: the condition could not be evaluated (counts as failed)
};

class Context {
public:
    virtual ~Context() = default;
    virtual Runtime& runtime() = 0;
    // "#id" or "root/child/..."; null with a reason when missing or ambiguous.
    virtual GameObject* resolve(const std::string& path, std::string& error) = 0;
    // Parses a VALUE word: number, true/false, string, [x,y,z], null or an object PATH.
    virtual std::optional<Value> parseValue(const std::string& word, std::string& error) = 0;
    // Runs frames of the current frame length until the condition holds or the time runs out.
    virtual void runFrames(int count) = 0;
    virtual float frameSeconds() const = 0;
    virtual int lineNumber() const = 0;
};

using Command = std::function<Result(Context&, const Args&)>;
using Condition = std::function<Outcome(Context&, const Args&)>;

bool registerCommand(const std::string& word, Command command);
bool registerCondition(const std::string& word, Condition condition);
const Command* findCommand(const std::string& word);
const Condition* findCondition(const std::string& word);

// Compares with one of == != < <= > >= ~= (~= within 1e-4); false with an error for a bad op.
bool compare(const Value& seen, const std::string& op, const Value& expected, std::string& error);

}  // namespace gw::sim
