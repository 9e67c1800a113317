#include "platform/log.h"

#include <cstdio>

namespace gw {
namespace {
struct LogState {
    std::vector<LogLine> lines;
    bool echo = false;
    int errors = 0;
};
LogState& state() {
    static LogState s;
    return s;
}
const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    s.lines.push_back({level, std::string(text)});
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(text.size()), text.data());
}
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::vector<LogLine>& Log::lines() { return state().lines; }
bool Log::has(std::string_view exactText) {
    for (auto& l : state().lines)
        if (l.text == exactText) return true;
    return false;
}
bool Log::contains(std::string_view fragment) {
    for (auto& l : state().lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}
int Log::errorCount() { return state().errors; }
void Log::clear() {
    state().lines.clear();
    state().errors = 0;
}
void Log::setEcho(bool on) { state().echo = on; }

}  // namespace gw
