// Peak memory of `groundwork play` in a window at 1280 x 720 on the game's road level 1, on SDL's
// offscreen display (no vsync) with Mesa's software renderer drawing on two threads: as it plays
// (the client waits for the previous frame after each swap) and, as the baseline, with that wait
// turned off (GROUNDWORK_FRAME_WAIT=off), where nothing stops frames from queueing in the driver.
// Each case is one run of the command for GW_PLAY_SECONDS (20 unless set; 2 with GW_BENCH_QUICK=1,
// which CI uses to check that it runs). Reported: the process's peak resident size and the frames
// it played.
//
//   build/bench_play_memory_bench
//   GW_PLAY_SECONDS=600 build/bench_play_memory_bench     # ten minutes a case
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace gw {
namespace {

namespace fs = std::filesystem;

double playSeconds() {
    if (const char* s = std::getenv("GW_PLAY_SECONDS")) return std::atof(s);
    return std::getenv("GW_BENCH_QUICK") ? 2 : 20;
}

struct PlayRun {
    bool ran = false;
    int exitCode = -1;
    long peakKilobytes = 0;
    long long frames = 0;
    std::string output;
};

PlayRun play(bool waitForFrame, double seconds) {
    PlayRun run;
    char pattern[] = "/tmp/gw-play-memory-XXXXXX";
    if (!mkdtemp(pattern)) return run;
    fs::path folder = pattern;

    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (size_t eq = kv.find('='); eq != std::string::npos) vars[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    vars["SDL_VIDEODRIVER"] = "offscreen";
    vars["SDL_AUDIODRIVER"] = "dummy";
    vars["LIBGL_ALWAYS_SOFTWARE"] = "1";
    vars.try_emplace("LP_NUM_THREADS", "2");
    vars["GROUNDWORK_CONTENT"] = (fs::path(GW_SOURCE_DIR) / "content").string();
    if (waitForFrame)
        vars.erase("GROUNDWORK_FRAME_WAIT");
    else
        vars["GROUNDWORK_FRAME_WAIT"] = "off";
    std::vector<std::string> envStrings;
    for (auto& [k, v] : vars) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> args{GW_GROUNDWORK_EXE, "play",
                                  "--window",        "1280x720",
                                  "--scene",         "9",
                                  "--seconds",       std::to_string(seconds),
                                  "--data-dir",      (folder / "data").string()};
    std::vector<char*> argv;
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);

    fs::path log = folder / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.ran = true;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            run.peakKilobytes = usage.ru_maxrss;
        }
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::smatch m;
    if (std::regex_search(run.output, m, std::regex("stopped after ([0-9]+) frames"))) run.frames = std::stoll(m[1]);
    fs::remove_all(folder);
    return run;
}

void playMemory(benchmark::State& state, bool waitForFrame) {
    const double seconds = playSeconds();
    PlayRun run;
    for (auto _ : state) run = play(waitForFrame, seconds);
    if (!run.ran || run.exitCode != 0) {
        state.SkipWithError(("groundwork play failed:\n" + run.output).c_str());
        return;
    }
    if (run.output.find("play: window") == std::string::npos) {
        state.SkipWithError(("groundwork play opened no window:\n" + run.output).c_str());
        return;
    }
    state.counters["peak_rss_mb"] = double(run.peakKilobytes) / 1024.0;
    state.counters["frames"] = double(run.frames);
    state.counters["fps"] = double(run.frames) / seconds;
}
BENCHMARK_CAPTURE(playMemory, waitingForEachFrame, true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(playMemory, notWaiting, false)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace gw

BENCHMARK_MAIN();
