#pragma once
// The engine's log: every line is kept in memory (tests and `groundwork sim` read it back) and,
// when echo is on, printed to stderr as it is written.
#include <string>
#include <string_view>
#include <vector>

namespace gw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);

    static const std::vector<LogLine>& lines();
    static bool has(std::string_view exactText);       // a line equal to the text was written
    static bool contains(std::string_view fragment);   // a line holding the fragment was written
    static int errorCount();
    static void clear();
    static void setEcho(bool on);
};

}  // namespace gw
