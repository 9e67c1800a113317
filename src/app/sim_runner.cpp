/*
 * Carries out a parsed scenario and keeps its score. run() points the runner at the scenario and
 * at a report on its own stack, then runLine() looks up each line's first word as a command and
 * calls it with the runner itself as the context. Commands come back through that context to
 * resolve paths, parse values, step frames and evaluate conditions. A failed line is counted and
 * written at once, and the run goes on to the next.
 */
#include "app/sim_runner.h"

#include <exception>

#include "app/sim_paths.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/value.h"

namespace gw::sim {

namespace {
std::string joined(const std::vector<std::string>& words) {
    std::string s;
    for (size_t i = 0; i < words.size(); ++i) s += (i ? ", " : "") + words[i];
    return s;
}
}  // namespace

ScenarioRunner::ScenarioRunner(Runtime& runtime, std::function<void(const std::string&)> out)
    : runtime_(runtime), out_(std::move(out)) {}

GameObject* ScenarioRunner::resolve(const std::string& path, std::string& error) {
    return resolvePath(runtime_, path, error);
}

std::optional<Value> ScenarioRunner::parseValue(const std::string& word, std::string& error) {
    ObjectLookup lookup = [this](const std::string& path, std::string& why) -> Object* { return resolve(path, why); };
    return parseValueText(word, lookup, error);
}

std::optional<Value> ScenarioRunner::parseValue(const Word& word, std::string& error) {
    // The reader has already stripped the quotes, so the flag is what tells text from a literal:
    // "12" in quotes stays a string, while a bare 12 goes on to the parser.
    if (word.quoted) return Value(static_cast<const std::string&>(word));
    return parseValue(static_cast<const std::string&>(word), error);
}

void ScenarioRunner::runFrames(int count) {
    for (int i = 0; i < count; ++i) runtime_.frame(frameSeconds_);
}

Outcome ScenarioRunner::evaluate(const Args& condition) {
    if (condition.empty()) return Outcome::unevaluated("missing condition");
    const Condition* c = condition[0].quoted ? nullptr : findCondition(condition[0]);
    if (!c)
        return Outcome::unevaluated("unknown condition \"" + condition[0] +
                                    "\" (conditions: " + joined(conditionWords()) + ")");
    // The condition's own name is dropped, so "animator PATH NAME OP VALUE" reaches its handler as
    // four words.
    return (*c)(*this, Args(condition.begin() + 1, condition.end()));
}

void ScenarioRunner::print(const std::string& text) {
    std::string where = scenario_ ? scenario_->name + ":" + std::to_string(lineNumber()) + ": " : "";
    write(where + text);
}

size_t ScenarioRunner::logStart() const {
    // Someone cleared the log since: everything in it is new.
    return logStart_ <= Log::lines().size() ? logStart_ : 0;
}

void ScenarioRunner::write(std::string line) {
    if (out_) out_(line);
    if (report_) report_->lines.push_back(std::move(line));
}

void ScenarioRunner::runLine(const ScriptLine& line) {
    line_ = &line;
    auto fail = [&](const std::string& why) {
        ++report_->failed;
        write(scenario_->name + ":" + std::to_string(line.number) + ": " + line.text + " \u2014 " + why);
    };
    // Must come before front(): parseScenario() empties the words of a line it could not read.
    if (!line.error.empty()) return fail(line.error);
    const Word& word = line.words.front();
    const Command* command = word.quoted ? nullptr : findCommand(word);
    if (!command) return fail("unknown command \"" + word + "\" (commands: " + joined(commandWords()) + ")");
    Result r;
    // The game never throws, and neither should a command; a throw is still only a failed line.
    try {
        r = (*command)(*this, Args(line.words.begin() + 1, line.words.end()));
    } catch (const std::exception& e) {
        r = Result::failure(std::string("internal error: ") + e.what());
    }
    if (!r.ok) return fail(r.error.empty() ? "failed" : r.error);
    // A plain command that succeeds adds to neither count.
    if (r.expectation) ++report_->passed;
}

Report ScenarioRunner::run(const Scenario& scenario) {
    Report report;
    scenario_ = &scenario;
    report_ = &report;
    logStart_ = Log::lines().size();
    for (const ScriptLine& line : scenario.lines) runLine(line);
    // The pointers lead to the caller's scenario and a local report, so they are cleared before
    // returning. report_ has to outlast the count line, or that line would be missing from the
    // report.
    line_ = nullptr;
    write(std::to_string(report.passed) + " passed, " + std::to_string(report.failed) + " failed");
    report_ = nullptr;
    scenario_ = nullptr;
    return report;
}

Report runScenario(Runtime& runtime, std::string_view text, const std::string& name,
                   std::function<void(const std::string&)> out) {
    Scenario scenario = parseScenario(text, name);
    ScenarioRunner runner(runtime, std::move(out));
    return runner.run(scenario);
}

}  // namespace gw::sim
