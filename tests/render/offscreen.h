#pragma once
// What the render tests share: SDL's offscreen display with Mesa's software renderer (CI has no
// display), and running the `groundwork` command itself with a time limit.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace gw::render::testing {

// Puts this process, and the commands it starts, on the offscreen display with silent audio.
void useOffscreenDisplay();

struct CommandResult {
    int exitCode = -1;
    bool timedOut = false;
    std::string output;          // stdout, then stderr
    std::string standardOutput;  // stdout alone
};

// Runs build/groundwork with these arguments and extra environment variables (an empty value
// removes the variable), killing it after `timeoutSeconds`.
CommandResult runGroundwork(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env, int timeoutSeconds = 25);

// A fresh folder under /tmp, removed by the caller.
std::filesystem::path makeTempFolder();

}  // namespace gw::render::testing
