/*
 * Keeps the log in one state shared by the whole process. The level calls all go through write,
 * which trims, escapes, stores, counts and perhaps prints a line. has and contains search only the
 * lines still kept, while the error count is unaffected by trimming.
 */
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
    // A local static is built on first use, so logging works even during the start-up of other
    // statics.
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

std::string escapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // As unsigned, the bytes of UTF-8 letters are 0x80 or more and pass unchanged; as signed
        // char they could be negative and look like control characters.
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
            continue;
        }
        char code[5];
        std::snprintf(code, sizeof code, "\\x%02x", unsigned(u));
        out += code;
    }
    return out;
}

// With 20000 lines kept, the oldest 5000 go before the new one is added, leaving 15001. References
// into lines() should not be held across a write.
void Log::write(LogLevel level, std::string_view text) {
    auto& s = state();
    // The oldest quarter goes at once, so that trimming costs little per line.
    if (s.lines.size() >= maximumKept) s.lines.erase(s.lines.begin(), s.lines.begin() + long(maximumKept / 4));
    s.lines.push_back({level, escapeControlCharacters(text)});
    if (level == LogLevel::Error) ++s.errors;
    const std::string& line = s.lines.back().text;
    if (s.echo) std::fprintf(stderr, "%s%.*s\n", prefix(level), int(line.size()), line.c_str());
}
void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }
const std::vector<LogLine>& Log::lines() { return state().lines; }
// Lines are stored escaped, so a text with a raw newline matches nothing; look for \x0a instead.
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
