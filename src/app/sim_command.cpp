// `groundwork sim SCRIPT [--data-dir DIR] [--verbose]`: runs a scenario script headless.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_setup.h"
#include "app/sim_runner.h"
#include "platform/log.h"
#include "platform/services/primary_analytics.h"

namespace gw::app {

namespace fs = std::filesystem;

namespace {

int signalWriteEnd = -1;

// A run's temporary data folder is its own: nothing else would ever remove it. While this lives,
// SIGINT and SIGTERM remove the folder first, then end the process as the signal would have.
// The handler only writes the signal's number down a pipe; a thread of its own does the removing,
// which a signal handler cannot.
class RemoveFolderOnSignal {
public:
    RemoveFolderOnSignal() {
        if (pipe2(fds_, O_CLOEXEC) != 0) return;
        signalWriteEnd = fds_[1];
        watcher_ = std::thread([this] { watch(); });
        struct sigaction sa {};
        sa.sa_handler = [](int sig) {
            unsigned char c = static_cast<unsigned char>(sig);
            int saved = errno;
            [[maybe_unused]] ssize_t n = write(signalWriteEnd, &c, 1);
            errno = saved;
        };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &oldInt_);
        sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~RemoveFolderOnSignal() {
        if (!watcher_.joinable()) return;
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
        folderKnown({});
        unsigned char quit = 0;
        [[maybe_unused]] ssize_t n = write(fds_[1], &quit, 1);
        watcher_.join();
        signalWriteEnd = -1;
        close(fds_[0]);
        close(fds_[1]);
    }
    RemoveFolderOnSignal(const RemoveFolderOnSignal&) = delete;
    RemoveFolderOnSignal& operator=(const RemoveFolderOnSignal&) = delete;

    // Once the folder is made (or was not: empty); a signal that came before waits for this.
    void folderKnown(const fs::path& folder) {
        std::lock_guard lock(mutex_);
        if (known_) return;
        folder_ = folder;
        known_ = true;
        changed_.notify_all();
    }

private:
    void watch() {
        unsigned char sig = 0;
        while (true) {
            ssize_t n = read(fds_[0], &sig, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n != 1 || sig == 0) return;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return known_; });
                std::error_code ec;
                if (!folder_.empty()) fs::remove_all(folder_, ec);
            }
            signal(sig, SIG_DFL);
            raise(sig);
        }
    }

    int fds_[2] = {-1, -1};
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable changed_;
    fs::path folder_;
    bool known_ = false;
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

}  // namespace

int runSim(const std::vector<std::string>& args) {
    SimArguments arguments;
    if (auto exitCode = readSimArguments(args, arguments)) return *exitCode;
    const std::string& script = arguments.script;
    auto refuse = [](const std::string& why) {
        std::fprintf(stderr, "sim: %s\n", why.c_str());
        return 2;
    };
    std::error_code ec;
    if (fs::is_directory(script, ec)) return refuse(script + " is a folder, not a script file");
    std::ifstream in(script, std::ios::binary);
    if (!in) return refuse("cannot read the script " + script + ": " + std::strerror(errno));
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return refuse("cannot read the script " + script + ": " + std::strerror(errno));

    auto emit = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    Log::setEcho(arguments.verbose);
    GameOptions options;
    options.dataDirectory = arguments.dataDirectory;
    // Without --data-dir every run starts from an empty store in a folder of its own.
    options.temporaryData = options.dataDirectory.empty();
    std::optional<RemoveFolderOnSignal> removeOnSignal;
    if (options.temporaryData) removeOnSignal.emplace();
    std::string error;
    auto game = openGame(options, error);
    if (removeOnSignal) removeOnSignal->folderKnown(game ? game->dataDirectory() : fs::path());
    if (!game) {
        emit(script + ": " + error);
        emit("0 passed, 1 failed");
        Log::setEcho(false);
        return 1;
    }
    if (auto* analytics = game->runtime().service<PrimaryAnalytics>()) analytics->setAnswerByNextFrame(true);
    sim::Report report = sim::runScenario(game->runtime(), text.str(), script, emit);
    game.reset();
    Log::setEcho(false);
    return report.exitCode();
}

}  // namespace gw::app
