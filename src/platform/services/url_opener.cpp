/*
 * Checks external links, records the accepted ones and, in Desktop mode, starts an opener process
 * for each. openUrl asks whyRefused first, stores the link, then either logs it or calls launch.
 * launch adds the new process id to children_, and reap removes it once that process has ended.
 * Reaping happens before each launch, at the end of a frame, in waitForOpeners and in the
 * destructor.
 */
#include "platform/services/url_opener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/log.h"
#include "platform/services/service_access.h"

extern char** environ;

namespace gw {
namespace {

// A link as it may be shown in a log line: control characters escaped, so that a link cannot
// forge lines of its own.
std::string printable(std::string_view text) {
    std::string out;
    // The bytes are read as unsigned so that UTF-8 bytes from 0x80 up don't turn negative and pass
    // for control characters. A newline, 0x0a, comes out as the four characters \x0a.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

std::string lower(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

UrlOpener::UrlOpener() = default;

// Doesn't block: an opener that is still running is left to finish by itself, so destroying the
// service never waits for one.
UrlOpener::~UrlOpener() { reap(false); }

UrlOpener& UrlOpener::get() { return serviceOrDetached<UrlOpener>(); }

std::string UrlOpener::whyRefused(std::string_view link) {
    if (link.empty()) return "the link is empty";
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7f) return "the link holds a control character";
    size_t colon = link.find(':');
    if (colon == std::string_view::npos || colon == 0) return "the link has no scheme (http, https or mailto)";
    std::string scheme = lower(link.substr(0, colon));
    std::string_view rest = link.substr(colon + 1);
    if (scheme == "http" || scheme == "https") {
        if (rest.substr(0, 2) != "//" || rest.size() == 2 || rest[2] == '/') return "the link has no host";
        return {};
    }
    if (scheme == "mailto") {
        if (rest.empty()) return "the mailto link has no address";
        return {};
    }
    return "links of scheme \"" + scheme + "\" are not opened (only http, https and mailto)";
}

bool UrlOpener::openUrl(std::string_view link) {
    if (std::string why = whyRefused(link); !why.empty()) {
        Log::error("url opener: refused \"" + printable(link) + "\": " + why);
        return false;
    }
    // Recorded before the launch, so a link whose opener can't be started still counts in
    // wasOpened although openUrl returns false. The stored copy is also what launch gets, as it
    // needs a null-terminated string and a string_view needn't be one.
    opened_.emplace_back(link);
    if (mode_ == Mode::Record) {
        Log::info("url opener: recorded " + std::string(link));
        return true;
    }
    return launch(opened_.back());
}

bool UrlOpener::wasOpened(std::string_view link) const {
    return std::find(opened_.begin(), opened_.end(), link) != opened_.end();
}

std::string UrlOpener::openerProgram() const {
    if (!program_.empty()) return program_;
    if (const char* env = std::getenv("GROUNDWORK_URL_OPENER"); env && *env) return env;
    return "xdg-open";
}

bool UrlOpener::launch(const std::string& link) {
    // Collects finished openers here as well, because a detached instance gets no endFrame and
    // they would otherwise pile up as zombies.
    reap(false);
    std::string program = openerProgram();
    // The link travels as one argv entry of a program started directly, never through a shell.
    std::vector<char*> argv{program.data(), const_cast<char*>(link.c_str()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener has nothing to read from the game.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    // posix_spawnp searches PATH when the program name has no slash. It returns the error number
    // instead of setting errno, which is why rc goes to strerror.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::error("url opener: cannot start \"" + program + "\" (" + std::strerror(rc) + "); link not opened");
        return false;
    }
    // A zero rc means only that the process was created. Whether the opener did its work shows
    // later in the exit status that reap reads.
    children_.push_back(pid);
    Log::info("url opener: opening " + link);
    return true;
}

void UrlOpener::reap(bool block) {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        pid_t r;
        do {
            // With WNOHANG the call returns 0 at once for a running child; without it the call
            // waits. A signal can interrupt the wait, and then it is simply repeated.
            r = waitpid(*it, &status, block ? 0 : WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == 0) {  // still running
            ++it;
            continue;
        }
        if (r == *it) {
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                Log::warning("url opener: \"" + openerProgram() + "\" exited with status " +
                             std::to_string(WEXITSTATUS(status)));
            else if (WIFSIGNALED(status))
                Log::warning("url opener: \"" + openerProgram() + "\" ended by signal " +
                             std::to_string(WTERMSIG(status)));
        }
        // Also reached when waitpid fails, for instance because the child was already collected
        // elsewhere. The id has to go in either case, since the system may give it to another
        // process.
        it = children_.erase(it);
    }
}

void UrlOpener::waitForOpeners() { reap(true); }

void UrlOpener::endFrame() { reap(false); }

}  // namespace gw
