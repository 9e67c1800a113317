// Feeds arbitrary bytes to the scenario-script reader as a script: reading only, nothing runs, so
// no `load` or `build` ever touches the file system. Nothing may crash, hang or overflow the
// stack, and what the reader gives back must hold together.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/sim_script.h"
#include "platform/value.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gw::sim;
    // Scripts are a few kilobytes; far longer inputs only slow the search down.
    if (size > 64 * 1024) return 0;
    std::string_view source(reinterpret_cast<const char*>(data), size);
    Scenario scenario = parseScenario(source, "fuzz.sim");
    int previous = 0;
    for (const ScriptLine& line : scenario.lines) {
        check(line.number > previous);
        previous = line.number;
        check(line.error.empty() == !line.words.empty());  // blank lines are dropped, bad ones keep no words
        if (!line.error.empty()) continue;
        // The text a report quotes reads back into the same words.
        Args again;
        std::string text, error;
        check(splitWords(line.text, again, text, error));
        check(text == line.text);
        check(again.size() == line.words.size());
        for (size_t i = 0; i < again.size(); ++i) {
            check(again[i].text() == line.words[i].text());
            check(again[i].quoted == line.words[i].quoted);
        }
        // Every word through the literal parser, as the commands would read a VALUE.
        for (const Word& word : line.words) {
            std::string why;
            auto value = parseLiteral(word.quoted ? quoteWord(word) : word.text(), why);
            if (word.quoted)
                check(value && value->kind() == gw::Value::Kind::String && value->asString() == word.text());
        }
    }
    return 0;
}
