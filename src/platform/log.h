#pragma once
// The engine's log: the latest lines are kept in memory (tests and `groundwork sim` read them
// back; a long session drops the oldest past maximumKept) and, when echo is on, every line is
// printed to stderr as it is written. Lines often quote names from content
// files; control characters in them are written as \xNN, so that no line can move the cursor,
// recolour or clear a terminal, or pass for two lines.
#include <string>
#include <string_view>
#include <vector>

namespace gw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The text with every control character (below 0x20, and 0x7f) written as \xNN.
std::string escapeControlCharacters(std::string_view text);

class Log {
public:
    static constexpr size_t maximumKept = 20000;

    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& lines();
    static bool has(std::string_view exactText);       // a line equal to the text was written
    static bool contains(std::string_view fragment);   // a line holding the fragment was written
    static int errorCount();  // every error since the last clear, kept or not
    static void clear();
    static void setEcho(bool on);
};

}  // namespace gw
