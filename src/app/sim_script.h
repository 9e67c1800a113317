#pragma once
// Reading a scenario script into lines of words (docs/scenario-language.md). Reading never touches
// the file system or the runtime: it only splits text, so that a broken script still reports
// line by line and the fuzzer can feed it anything.
//
// One command per line. Words are separated by blanks. A word in double quotes may hold blanks,
// '#' and the escapes \" and \\. A word starting with '[' runs to its matching ']' (blanks and
// quoted strings inside included), so that [1, 2, 3] is one word. Outside quotes and brackets,
// '#' starts a comment when it begins the line or stands alone as a word ("frames 3  # settle");
// '#' directly followed by a name is an object id ("#crane").
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim_registry.h"

namespace gw {
class Object;
class Value;
}  // namespace gw

namespace gw::sim {

struct ScriptLine {
    int number = 0;     // 1-based
    std::string text;   // the line as written, comment and surrounding blanks removed
    Args words;         // empty for a blank or comment-only line
    std::string error;  // non-empty: the line could not be read
};

struct Scenario {
    std::string name;  // the script's path as given, used in every report line
    std::vector<ScriptLine> lines;
};

// Splits one line into words; false with a reason for an unterminated quote, a bad escape or an
// unbalanced bracket. `text` receives the line without its comment, trimmed.
bool splitWords(std::string_view line, Args& words, std::string& text, std::string& error);

Scenario parseScenario(std::string_view source, std::string name);

// Parses a VALUE word as written (a quoted string keeps its quotes): a number, true/false, null,
// a "string", [x, y, z] (three numbers make a vector, anything else a list) or an object path,
// which `lookup` turns into an object. Without a lookup a path is an error.
using ObjectLookup = std::function<Object*(const std::string& path, std::string& error)>;
std::optional<Value> parseValueText(std::string_view word, const ObjectLookup& lookup, std::string& error);

// The literals alone (no lookup): nothing, and no error, for a word that is an object path.
std::optional<Value> parseLiteral(std::string_view word, std::string& error);

// A word as it would be written in a script: quoted (with escapes) when it was quoted.
std::string quoteWord(const Word& word);

}  // namespace gw::sim
