#include "platform/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/log.h"

namespace gw {
namespace {

std::filesystem::path& overridePath() {
    static std::filesystem::path path;
    return path;
}

// An unset variable and an empty one mean the same thing, as the XDG base-directory rules have it.
const char* envOrNull(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

std::filesystem::path homeDirectory() {
    if (const char* home = envOrNull("HOME")) return home;
    // No HOME (a bare service environment): ask the password database, as the shell would.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return {};
}

std::filesystem::path resolve() {
    if (!overridePath().empty()) return overridePath();
    if (const char* dir = envOrNull("GROUNDWORK_DATA_DIR")) return dir;
    if (const char* xdg = envOrNull("XDG_DATA_HOME")) {
        std::filesystem::path p(xdg);
        if (p.is_absolute()) return p / "groundwork";
    }
    if (auto home = homeDirectory(); !home.empty()) return home / ".local" / "share" / "groundwork";
    // Nowhere sensible to live; the temporary folder at least keeps one run's state.
    std::error_code ec;
    auto tmp = std::filesystem::temp_directory_path(ec);
    if (ec) tmp = "/tmp";
    Log::warning("data folder: neither HOME nor XDG_DATA_HOME is set; using " +
                 (tmp / "groundwork").string());
    return tmp / "groundwork";
}

}  // namespace

std::filesystem::path dataDirectory() {
    auto dir = resolve();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::error("data folder " + dir.string() + ": cannot create it (" + ec.message() + ")");
    return dir;
}

void setDataDirectoryOverride(const std::filesystem::path& path) { overridePath() = path; }

}  // namespace gw
