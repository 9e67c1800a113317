// `groundwork play [--headless] [--window WxH] [--scene N] [--seconds S] [--frames N] [--data-dir DIR]
// [--screenshot FILE [--at SECONDS]] [--lighting Q] [--render-scale S]`: the game from the build list's first scene (or
// N) with the player's own preference store, in a window (or without one when asked, or when no display can be opened).
// With --screenshot it writes the window's picture as a PNG once SECONDS have passed and exits; that works without a
// display too, drawing offscreen.
#include <signal.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// A scene load frees the parsed files and the scenes it replaced; the allocator keeps those pages
// unless asked, and a windowed level then holds several megabytes it no longer uses.
void returnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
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

// The window, when one is wanted and can be had; null to run headless. `failed` is set when the
// run cannot go on without one (a screenshot was asked for).
std::unique_ptr<render::GraphicalClient> openWindow(Runtime& rt, const PlayArguments& arguments, bool& failed) {
    failed = false;
    if (arguments.headless) {
        Log::info("play: running headless");
        return nullptr;
    }
    render::ClientOptions window;
    window.lighting = arguments.lighting;
    window.renderScale = arguments.renderScale;
    if (arguments.windowWidth) {
        window.width = *arguments.windowWidth;
        window.height = *arguments.windowHeight;
    }
    // A screenshot can be drawn without any display; playing needs one.
    window.allowOffscreen = arguments.screenshot.has_value();
    std::string why;
    auto client = render::GraphicalClient::open(rt, window, why);
    if (!client) {
        if (arguments.screenshot) {
            Log::error("play: cannot take the screenshot: " + why);
            failed = true;
        } else {
            Log::warning("play: " + why + "; running headless");
        }
        return nullptr;
    }
    Log::info("play: window " + client->description());
    // With a desktop to show them, links open in the desktop's browser.
    if (auto* opener = rt.service<UrlOpener>(); opener && client->onDisplay())
        opener->setMode(UrlOpener::Mode::Desktop);
    return client;
}

// The frame loop at 60 frames a second until a limit, a signal, the window or the game ends it.
class PlayLoop {
public:
    PlayLoop(Runtime& rt, render::GraphicalClient* client, const PlayArguments& arguments)
        : rt_(rt), client_(client), arguments_(arguments) {}

    void run() {
        StopOnSignal stopOnSignal;
        start_ = Clock::now();
        last_ = start_ - std::chrono::duration_cast<Clock::duration>(framePeriod);
        next_ = start_;
        while (!stopRequested && !Application::get().quitRequested() && !limitReached() && frame()) {
            next_ += std::chrono::duration_cast<Clock::duration>(framePeriod);
            // Behind by more than a few frames (a stall): start pacing afresh rather than racing.
            if (Clock::now() - next_ > std::chrono::milliseconds(250)) next_ = Clock::now();
            std::this_thread::sleep_until(next_);
        }
        report();
    }

    // 0 when the run did what was asked.
    int exitCode() const { return arguments_.screenshot && !shotWritten_ ? 1 : 0; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto framePeriod = std::chrono::duration<double>(1.0 / 60.0);

    bool limitReached() const {
        if (arguments_.frames && count_ >= *arguments_.frames) return true;
        return arguments_.seconds &&
               std::chrono::duration<double>(Clock::now() - start_).count() >= *arguments_.seconds;
    }

    // One frame; false when the loop must end (the window closed, the screenshot taken).
    bool frame() {
        auto now = Clock::now();
        float dt = float(std::chrono::duration<double>(now - last_).count());
        last_ = now;
        if (client_) {
            if (!client_->pumpEvents(dt)) {
                windowClosed_ = true;
                return false;
            }
            // In the background the game holds still, as on a phone; the window still shows it.
            if (client_->inBackground()) {
                client_->redraw();
                client_->present();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                next_ = Clock::now();
                return true;
            }
        }
        rt_.frame(dt);
        ++count_;
        bool loading = rt_.scenes().hasPendingLoads();
        if (loadsPending_ && !loading) returnFreedMemory();
        loadsPending_ = loading;
        played_ += std::min(dt, gw::Clock::maximumDeltaTime);
        if (!client_) return true;
        if (arguments_.screenshot && played_ >= arguments_.screenshotAt.value_or(0) - 1e-6) {
            takeScreenshot();
            return false;
        }
        client_->present();  // with vsync this waits for the display
        return true;
    }

    void takeScreenshot() {
        std::string why;
        const auto& file = *arguments_.screenshot;
        shotTaken_ = true;
        shotWritten_ = client_->writeScreenshot(file, why);
        if (shotWritten_)
            Log::info("play: screenshot written: " + file.string());
        else
            Log::error("play: screenshot " + file.string() + " not written: " + why);
    }

    void report() const {
        Log::info("play: stopped after " + std::to_string(count_) + (count_ == 1 ? " frame" : " frames") +
                  (stopRequested ? " (interrupted)" : "") + (windowClosed_ ? " (the window was closed)" : "") +
                  (Application::get().quitRequested() ? " (the game quit)" : ""));
        if (arguments_.screenshot && !shotTaken_)
            Log::error("play: the run ended before the screenshot was due at " +
                       std::to_string(arguments_.screenshotAt.value_or(0)) + " s");
    }

    Runtime& rt_;
    render::GraphicalClient* client_;
    const PlayArguments& arguments_;
    Clock::time_point start_, last_, next_;
    long long count_ = 0;
    bool loadsPending_ = true;  // the first scene is loaded by the first frame
    bool windowClosed_ = false;
    bool shotTaken_ = false, shotWritten_ = false;
    // The screenshot's moment on the game's own clock before its time scale: a stalled frame
    // counts as long as the game lets it (gw::Clock::maximumDeltaTime), as it does for the game.
    double played_ = 0;
};

}  // namespace

int runPlay(const std::vector<std::string>& args) {
    PlayArguments arguments;
    if (auto exitCode = readPlayArguments(args, arguments)) return *exitCode;
    GameOptions options;
    options.dataDirectory = arguments.dataDirectory;

    EchoLog echo;
    std::string error;
    auto game = openGame(options, error);
    if (!game) {
        Log::error("play: " + error);
        return 1;
    }
    Runtime& rt = game->runtime();
    bool failed = false;
    std::unique_ptr<render::GraphicalClient> client = openWindow(rt, arguments, failed);
    if (failed) return 1;
    if (!rt.scenes().loadScene(arguments.scene)) {
        Log::error("play: cannot start: there is no loadable scene at build index " + std::to_string(arguments.scene));
        return 1;
    }
    PlayLoop loop(rt, client.get(), arguments);
    loop.run();
    client.reset();  // before the runtime it draws
    game.reset();
    return loop.exitCode();
}

}  // namespace gw::app
