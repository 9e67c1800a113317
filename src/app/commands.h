#pragma once
// The subcommands of `groundwork`; each takes the arguments after its name and returns the
// process exit code (0 done, 1 failed, 2 a bad command line).
#include <string>
#include <vector>

namespace gw::app {

// The whole command line after the program's name: help, --version, or a subcommand (play when
// there is none).
int runGroundwork(const std::vector<std::string>& args);

int runPlay(const std::vector<std::string>& args);
int runSim(const std::vector<std::string>& args);
int runValidate(const std::vector<std::string>& args);

}  // namespace gw::app
