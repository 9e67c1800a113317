// `groundwork play [--headless] [--scene N] [--seconds S] [--frames N] [--data-dir DIR]`: the game
// from the build list's first scene (or N) with the player's own preference store.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/sim_registry.h"
#include "platform/log.h"

namespace gw::app {
namespace {

volatile sig_atomic_t stopRequested = 0;
void requestStop(int) { stopRequested = 1; }

// SIGINT and SIGTERM end the loop after the frame in progress, for as long as this lives.
class StopOnSignal {
public:
    StopOnSignal() {
        stopRequested = 0;
        struct sigaction sa {};
        sa.sa_handler = requestStop;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~StopOnSignal() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

// The log goes to stderr while the game runs, and stops when it ends, however it ends.
struct EchoLog {
    EchoLog() { Log::setEcho(true); }
    ~EchoLog() { Log::setEcho(false); }
    EchoLog(const EchoLog&) = delete;
    EchoLog& operator=(const EchoLog&) = delete;
};

int usageError(const std::string& why) {
    std::fprintf(
        stderr,
        "play: %s\nusage: groundwork play [--headless] [--scene N] [--seconds S] [--frames N] [--data-dir DIR]\n",
        why.c_str());
    return 2;
}

}  // namespace

int runPlay(const std::vector<std::string>& args) {
    GameOptions options;
    int scene = 0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--headless") continue;
        if (a == "--scene" && hasValue) {
            auto n = sim::parseInt(args[++i]);
            if (!n || *n < 0) return usageError("--scene takes a build index, not \"" + args[i] + "\"");
            scene = *n;
        } else if (a == "--seconds" && hasValue) {
            auto s = sim::parseNumber(args[++i]);
            if (!s || *s < 0) return usageError("--seconds takes a number of seconds, not \"" + args[i] + "\"");
            seconds = *s;
        } else if (a == "--frames" && hasValue) {
            auto n = sim::parseInt(args[++i]);
            if (!n || *n < 0) return usageError("--frames takes a whole number, not \"" + args[i] + "\"");
            frames = *n;
        } else if (a == "--data-dir" && hasValue) {
            options.dataDirectory = args[++i];
        } else {
            return usageError("unexpected argument \"" + a + "\"");
        }
    }

    EchoLog echo;
    Log::info("play: there is no window client yet; running headless");
    std::string error;
    auto game = openGame(options, error);
    if (!game) {
        Log::error("play: " + error);
        return 1;
    }
    Runtime& rt = game->runtime();
    if (!rt.scenes().loadScene(scene)) {
        Log::error("play: cannot start: there is no loadable scene at build index " + std::to_string(scene));
        return 1;
    }

    using Clock = std::chrono::steady_clock;
    constexpr auto framePeriod = std::chrono::duration<double>(1.0 / 60.0);
    StopOnSignal stopOnSignal;
    auto start = Clock::now();
    auto last = start - std::chrono::duration_cast<Clock::duration>(framePeriod);
    auto next = start;
    long long count = 0;
    while (!stopRequested) {
        if (frames && count >= *frames) break;
        auto now = Clock::now();
        if (seconds && std::chrono::duration<double>(now - start).count() >= *seconds) break;
        rt.frame(float(std::chrono::duration<double>(now - last).count()));
        last = now;
        ++count;
        next += std::chrono::duration_cast<Clock::duration>(framePeriod);
        // Behind by more than a few frames (a stall): start pacing afresh rather than racing.
        if (Clock::now() - next > std::chrono::milliseconds(250)) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    Log::info("play: stopped after " + std::to_string(count) + " frames" + (stopRequested ? " (interrupted)" : ""));
    game.reset();
    return 0;
}

}  // namespace gw::app
