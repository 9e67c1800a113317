#pragma once
// Runs a scenario script against a runtime, line by line, and reports the way `groundwork sim`
// prints it: one line per failed expectation or line that could not be run,
// "SCRIPT:LINE: <the line> — <why>", then "N passed, N failed" alone on the last line.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim_registry.h"
#include "app/sim_script.h"

namespace gw::sim {

struct Report {
    int passed = 0;                  // expectations that held
    int failed = 0;                  // expectations that failed, and lines that could not be run
    std::vector<std::string> lines;  // everything written, in order, the count line last
    int exitCode() const { return failed > 0 ? 1 : 0; }
};

class ScenarioRunner final : public Context {
public:
    // `out` receives each report line as it is written (the command prints it); may be empty.
    explicit ScenarioRunner(Runtime& runtime, std::function<void(const std::string&)> out = {});

    Report run(const Scenario& scenario);

    Runtime& runtime() override { return runtime_; }
    GameObject* resolve(const std::string& path, std::string& error) override;
    std::optional<Value> parseValue(const std::string& word, std::string& error) override;
    std::optional<Value> parseValue(const Word& word, std::string& error) override;
    void runFrames(int count) override;
    float frameSeconds() const override { return frameSeconds_; }
    void setFrameSeconds(float seconds) override { frameSeconds_ = seconds; }
    int lineNumber() const override { return line_ ? line_->number : 0; }
    Outcome evaluate(const Args& condition) override;
    void print(const std::string& text) override;
    size_t logStart() const override;

private:
    void write(std::string line);
    void runLine(const ScriptLine& line);

    Runtime& runtime_;
    std::function<void(const std::string&)> out_;
    const Scenario* scenario_ = nullptr;
    const ScriptLine* line_ = nullptr;
    Report* report_ = nullptr;
    float frameSeconds_ = 1.0f / 60.0f;
    size_t logStart_ = 0;
};

// Parses and runs script text in one go (tests, the fuzzer's neighbours).
Report runScenario(Runtime& runtime, std::string_view text, const std::string& name,
                   std::function<void(const std::string&)> out = {});

}  // namespace gw::sim
