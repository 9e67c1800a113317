// Temporary: the subcommands arrive with the scene loader and the scenario runner.
#include <cstdio>

#include "app/commands.h"

namespace gw::app {
int runPlay(const std::vector<std::string>&) { std::fprintf(stderr, "play: not built yet\n"); return 1; }
int runSim(const std::vector<std::string>&) { std::fprintf(stderr, "sim: not built yet\n"); return 1; }
int runValidate(const std::vector<std::string>&) { std::fprintf(stderr, "validate: not built yet\n"); return 1; }
}  // namespace gw::app
