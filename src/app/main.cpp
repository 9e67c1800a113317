// The `groundwork` command: play, sim, validate (the usage is in command_line.cpp).
#include <string>
#include <vector>

#include "app/commands.h"

int main(int argc, char** argv) { return gw::app::runGroundwork(std::vector<std::string>(argv + 1, argv + argc)); }
