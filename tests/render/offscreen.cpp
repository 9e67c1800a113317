/*
 * Prepares the environment for drawing without a display and runs the `groundwork` command as a
 * child process. The child gets this process's environment with the caller's changes applied, and
 * its two output streams go to files in a temporary folder. The parent polls until the child ends
 * or its time is up, then reads the files back and removes the folder.
 */
#include "offscreen.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

extern char** environ;

namespace gw::render::testing {

namespace fs = std::filesystem;

void useOffscreenDisplay() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    // The final 0 keeps a thread count that is already set, while the settings above replace
    // whatever was there.
    setenv("LP_NUM_THREADS", "2", 0);  // many tests run side by side
}

fs::path makeTempFolder() {
    // `mkdtemp` writes the finished name over the X's, so this has to be a writable array. On
    // failure the returned path is empty.
    char pattern[] = "/tmp/gw-render-test-XXXXXX";
    char* made = mkdtemp(pattern);
    return made ? fs::path(made) : fs::path();
}

CommandResult runGroundwork(const std::vector<std::string>& args,
                            const std::vector<std::pair<std::string, std::string>>& env, int timeoutSeconds) {
    CommandResult result;
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        size_t eq = kv.find('=');
        if (eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (auto& [k, v] : env) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    // These pointers lead into `envStrings`, so they are taken once it has stopped growing.
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> argStrings{GW_GROUNDWORK_EXE};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings) argv.push_back(s.data());
    argv.push_back(nullptr);

    fs::path folder = makeTempFolder();
    fs::path out = folder / "stdout.txt", err = folder / "stderr.txt";
    // Files, unlike pipes, can't fill up and block the child while the parent is only waiting.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.output = "could not start " + argStrings[0];
        fs::remove_all(folder);
        return result;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (true) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be waited for, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            result.timedOut = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A child that timed out or died from a signal leaves `exitCode` at -1.
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    auto read = [](const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    result.standardOutput = read(out);
    result.output = result.standardOutput + read(err);
    fs::remove_all(folder);
    return result;
}

}  // namespace gw::render::testing
