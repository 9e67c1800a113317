// `groundwork sim SCRIPT [--data-dir DIR] [--verbose]`: runs a scenario script headless.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/commands.h"
#include "app/game_setup.h"
#include "app/sim_runner.h"
#include "platform/log.h"
#include "platform/services/primary_analytics.h"

namespace gw::app {

int runSim(const std::vector<std::string>& args) {
    std::string script;
    GameOptions options;
    bool verbose = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data-dir" && i + 1 < args.size()) {
            options.dataDirectory = args[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a.rfind("--", 0) != 0 && script.empty()) {
            script = a;
        } else {
            std::fprintf(stderr,
                         "sim: unexpected argument \"%s\"\nusage: groundwork sim SCRIPT [--data-dir DIR] [--verbose]\n",
                         a.c_str());
            return 2;
        }
    }
    if (script.empty()) {
        std::fprintf(stderr, "usage: groundwork sim SCRIPT [--data-dir DIR] [--verbose]\n");
        return 2;
    }
    auto emit = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    };
    std::ifstream in(script, std::ios::binary);
    if (!in) {
        emit(script + ": cannot read the script");
        emit("0 passed, 1 failed");
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();

    Log::setEcho(verbose);
    // Without --data-dir every run starts from an empty store in a folder of its own.
    options.temporaryData = options.dataDirectory.empty();
    std::string error;
    auto game = openGame(options, error);
    if (!game) {
        emit(script + ": " + error);
        emit("0 passed, 1 failed");
        return 1;
    }
    if (auto* analytics = game->runtime().service<PrimaryAnalytics>()) analytics->setAnswerByNextFrame(true);
    sim::Report report = sim::runScenario(game->runtime(), text.str(), script, emit);
    game.reset();
    Log::setEcho(false);
    return report.exitCode();
}

}  // namespace gw::app
