// The `groundwork` command: play, sim, validate.
#include <cstdio>
#include <string>
#include <vector>

#include "app/commands.h"

static void usage() {
    std::fprintf(stderr,
                 "usage: groundwork [play] [--headless] [--window WxH] [--scene N] [--seconds S] [--frames N]\n"
                 "                         [--data-dir DIR] [--screenshot FILE --at SECONDS]\n"
                 "       groundwork sim SCRIPT [--data-dir DIR]\n"
                 "       groundwork validate [PATH]\n");
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string command = "play";
    if (!args.empty() && args[0].rfind("--", 0) != 0) {
        command = args[0];
        args.erase(args.begin());
    }
    if (command == "play") return gw::app::runPlay(args);
    if (command == "sim") return gw::app::runSim(args);
    if (command == "validate") return gw::app::runValidate(args);
    if (command == "help" || command == "--help") {
        usage();
        return 0;
    }
    std::fprintf(stderr, "groundwork: unknown command \"%s\"\n", command.c_str());
    usage();
    return 2;
}
