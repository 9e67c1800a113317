#pragma once
// The subcommands of `groundwork`; each returns the process exit code.
#include <string>
#include <vector>

namespace gw::app {

int runPlay(const std::vector<std::string>& args);
int runSim(const std::vector<std::string>& args);
int runValidate(const std::vector<std::string>& args);

}  // namespace gw::app
