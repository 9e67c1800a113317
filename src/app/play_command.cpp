// `groundwork play [--headless] [--window WxH] [--scene N] [--seconds S] [--frames N] [--data-dir DIR]
// [--screenshot FILE [--at SECONDS]]`: the game from the build list's first scene (or N) with the
// player's own preference store, in a window (or without one when asked, or when no display can be
// opened). With --screenshot it writes the window's picture as a PNG once SECONDS have passed and
// exits; that works without a display too, drawing offscreen.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_setup.h"
#include "platform/log.h"
#include "platform/services/application.h"
#include "platform/services/url_opener.h"
#include "render/graphical_client.h"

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

}  // namespace

int runPlay(const std::vector<std::string>& args) {
    PlayArguments arguments;
    if (auto exitCode = readPlayArguments(args, arguments)) return *exitCode;
    GameOptions options;
    options.dataDirectory = arguments.dataDirectory;
    const int scene = arguments.scene;
    const std::optional<double> seconds = arguments.seconds;
    const std::optional<long long> frames = arguments.frames;
    const bool headless = arguments.headless;
    const std::optional<std::filesystem::path> screenshot = arguments.screenshot;
    const std::optional<double> screenshotAt = arguments.screenshotAt;
    render::ClientOptions window;
    if (arguments.windowWidth) {
        window.width = *arguments.windowWidth;
        window.height = *arguments.windowHeight;
    }

    EchoLog echo;
    std::string error;
    auto game = openGame(options, error);
    if (!game) {
        Log::error("play: " + error);
        return 1;
    }
    Runtime& rt = game->runtime();

    std::unique_ptr<render::GraphicalClient> client;
    if (!headless) {
        // A screenshot can be drawn without any display; playing needs one.
        window.allowOffscreen = screenshot.has_value();
        std::string why;
        client = render::GraphicalClient::open(rt, window, why);
        if (!client) {
            if (screenshot) {
                Log::error("play: cannot take the screenshot: " + why);
                return 1;
            }
            Log::warning("play: " + why + "; running headless");
        } else {
            Log::info("play: window " + client->description());
            // With a desktop to show them, links open in the desktop's browser.
            if (auto* opener = rt.service<UrlOpener>(); opener && client->onDisplay())
                opener->setMode(UrlOpener::Mode::Desktop);
        }
    } else {
        Log::info("play: running headless");
    }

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
    bool windowClosed = false;
    std::optional<bool> shotWritten;
    // The screenshot's moment on the game's own clock before its time scale: a stalled frame
    // counts as long as the game lets it (gw::Clock::maximumDeltaTime), as it does for the game.
    double played = 0;
    while (!stopRequested && !Application::get().quitRequested()) {
        if (frames && count >= *frames) break;
        auto now = Clock::now();
        if (seconds && std::chrono::duration<double>(now - start).count() >= *seconds) break;
        float dt = float(std::chrono::duration<double>(now - last).count());
        last = now;
        if (client) {
            if (!client->pumpEvents(dt)) {
                windowClosed = true;
                break;
            }
            // In the background the game holds still, as on a phone; the window still shows it.
            if (client->inBackground()) {
                client->redraw();
                client->present();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                next = Clock::now();
                continue;
            }
        }
        rt.frame(dt);
        ++count;
        played += std::min(dt, gw::Clock::maximumDeltaTime);
        if (client) {
            if (screenshot && played >= screenshotAt.value_or(0) - 1e-6) {
                std::string why;
                shotWritten = client->writeScreenshot(*screenshot, why);
                if (*shotWritten)
                    Log::info("play: screenshot written: " + screenshot->string());
                else
                    Log::error("play: screenshot " + screenshot->string() + " not written: " + why);
                break;
            }
            client->present();  // with vsync this waits for the display
        }
        next += std::chrono::duration_cast<Clock::duration>(framePeriod);
        // Behind by more than a few frames (a stall): start pacing afresh rather than racing.
        if (Clock::now() - next > std::chrono::milliseconds(250)) next = Clock::now();
        std::this_thread::sleep_until(next);
    }
    Log::info("play: stopped after " + std::to_string(count) + (count == 1 ? " frame" : " frames") +
              (stopRequested ? " (interrupted)" : "") + (windowClosed ? " (the window was closed)" : "") +
              (Application::get().quitRequested() ? " (the game quit)" : ""));
    if (screenshot && !shotWritten)
        Log::error("play: the run ended before the screenshot was due at " + std::to_string(screenshotAt.value_or(0)) +
                   " s");
    client.reset();  // before the runtime it draws
    game.reset();
    return screenshot && !shotWritten.value_or(false) ? 1 : 0;
}

}  // namespace gw::app
