#pragma once
// The preference store's crash scenarios, shared by the unit tests (tests/platform) and the crash
// program (tests/crash/prefs_crash.cpp, run by scripts/crash-test).
//
// A scenario runs the game's own code in a child process on a store in a folder of its own, and
// the child is killed with SIGKILL: right before its N-th file write, sync or truncate (the fault
// VFS; every N in turn covers every point between two disk operations), or after a random delay.
// The child acknowledges each finished step through a pipe; after the kill the parent opens the
// store and checks that
//   - it opens clean (nothing called damaged, nothing moved aside),
//   - every acknowledged step is in it (else a lost write),
//   - keys that belong together are all there or all absent (else a torn store).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_setup.h"
#include "crash/fault_vfs.h"
#include "frontend/MainMenuScriptv2.h"
#include "common/PrefKeys.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/runtime.h"

namespace gw::crash {
namespace fs = std::filesystem;

struct Tally {
    long kills = 0;         // children killed mid-run
    long acknowledged = 0;  // acknowledged writes checked after a kill
    long lost = 0;          // of those, not in the store
    long torn = 0;          // stores with part of an update that belongs together
    long damaged = 0;       // stores that did not open clean
    std::vector<std::string> problems;

    void problem(std::string text) {
        if (problems.size() < 20) problems.push_back(std::move(text));
    }
    bool clean() const { return lost == 0 && torn == 0 && damaged == 0 && problems.empty(); }
    void add(const Tally& t) {
        kills += t.kills;
        acknowledged += t.acknowledged;
        lost += t.lost;
        torn += t.torn;
        damaged += t.damaged;
        for (const auto& p : t.problems) problem(p);
    }
};

struct ChildRun {
    bool killed = false;    // died of SIGKILL
    bool finished = false;  // exited 0: ran to its end
    std::vector<int32_t> acks;
};

inline void acknowledge(int fd, int32_t step) {
    if (write(fd, &step, sizeof step) != sizeof step) _exit(3);
}

// Runs `body` in a child. killAtOperation > 0: the fault VFS kills it there; killAfter > 0: the
// parent kills it after that long. The child's log stays quiet and it never returns.
inline ChildRun runChild(const std::function<void(int)>& body, long killAtOperation,
                         std::chrono::microseconds killAfter = {}) {
    faultvfs::install();
    ChildRun run;
    int fds[2];
    if (pipe(fds) != 0) return run;
    pid_t child = fork();
    if (child < 0) return run;
    if (child == 0) {
        close(fds[0]);
        Log::setEcho(false);
        faultvfs::reset();
        faultvfs::settings().killAtOperation = killAtOperation;
        body(fds[1]);
        _exit(0);  // no destructors: a kill after the last step looks the same
    }
    close(fds[1]);
    if (killAfter.count() > 0) {
        std::this_thread::sleep_for(killAfter);
        kill(child, SIGKILL);
    }
    int32_t step;
    while (read(fds[0], &step, sizeof step) == sizeof step) run.acks.push_back(step);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    run.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline fs::path storeFile(const fs::path& dir) { return dir / PreferenceStore::defaultFileName; }

// The game as `play` opens it, on `dir`.
inline std::unique_ptr<app::Game> openGameOn(const fs::path& dir) {
    app::GameOptions options;
    options.dataDirectory = dir;
    std::string error;
    auto game = app::openGame(options, error);
    if (!game) _exit(4);
    return game;
}

// Damaged files moved aside in `dir`.
inline std::vector<fs::path> asideOrNone(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) found.push_back(entry.path());
    return found;
}

// Opens the store after a kill; counts it damaged when it did not open clean.
inline std::unique_ptr<PreferenceStore> reopenChecked(const fs::path& dir, Tally& tally, const std::string& what) {
    Log::clear();
    auto store = PreferenceStore::openFile(storeFile(dir));
    bool clean = Log::errorCount() == 0 && store->status().saving == PreferenceStore::Saving::Saved;
    if (!asideOrNone(dir).empty()) clean = false;
    if (!clean) {
        ++tally.damaged;
        std::string log;
        for (const auto& line : Log::lines()) log += " | " + line.text;
        tally.problem(what + ": the store did not open clean" + log);
    }
    return store;
}

// ---- first launch: the main menu's first start on a fresh folder ----

struct KeyValue {
    std::string_view key;
    int32_t value;
};
inline const std::vector<KeyValue>& firstLaunchKeys() {
    static const std::vector<KeyValue> keys = {
        {PrefKeys::FirstTime, 1},
        {PrefKeys::Sound, 1},
        {PrefKeys::Cash, 5000},
        {PrefKeys::LevelsCleared, 1},
        {PrefKeys::LevelsClearedRoad, 1},
        {PrefKeys::LevelsClearedExcavator, 1},
        {PrefKeys::LevelsClearedBridge, 1},
        {PrefKeys::LevelsClearedPoliceStation, 1},
    };
    return keys;
}
inline const std::vector<KeyValue>& puzzleParkingKeys() {
    static const std::vector<KeyValue> keys = {{PrefKeys::puzzleParking, 1}, {PrefKeys::LevelsClearedPuzzleParking, 1}};
    return keys;
}

inline void firstLaunchChild(const fs::path& dir, int ack) {
    auto game = openGameOn(dir);
    Runtime& rt = game->runtime();
    rt.setActiveScene(rt.createScene("MainMenu", 82));
    auto* menu = rt.createObject("Menu")->addComponent<MainMenuScriptv2>();
    menu->houseConstructionTotalLevels = 8;
    rt.runFrames(1);  // start(): the first-launch setup, then the per-mode totals
    acknowledge(ack, 1);
}

// All or none of a group, with the first-launch values.
inline void checkGroup(const PreferenceStore& store, const std::vector<KeyValue>& group, const std::string& what,
                       Tally& tally) {
    size_t present = 0;
    for (const auto& kv : group)
        if (store.hasKey(kv.key)) {
            ++present;
            if (store.getInt(kv.key) != kv.value)
                tally.problem(what + ": '" + std::string(kv.key) + "' = " + std::to_string(store.getInt(kv.key)));
        }
    if (present != 0 && present != group.size()) {
        ++tally.torn;
        tally.problem(what + ": " + std::to_string(present) + " of " + std::to_string(group.size()) + " keys of '" +
                      std::string(group[0].key) + "'");
    }
}

inline void checkFirstLaunch(const fs::path& dir, const ChildRun& run, const std::string& what, Tally& tally) {
    auto store = reopenChecked(dir, tally, what);
    checkGroup(*store, firstLaunchKeys(), what, tally);
    checkGroup(*store, puzzleParkingKeys(), what, tally);
    if (!run.acks.empty()) {
        for (const auto* group : {&firstLaunchKeys(), &puzzleParkingKeys()})
            for (const auto& kv : *group) {
                ++tally.acknowledged;
                if (store->getInt(kv.key) != kv.value) ++tally.lost;
            }
    }
}

// ---- level clear: the level controller's score, cash and progress ----

constexpr int houseTotal = 8;
constexpr int32_t startScore = 1000;

struct Progress {
    int32_t levelsCleared, score, cash;
    bool operator==(const Progress&) const = default;
};

// What the store holds after clearing house levels 1..n (n = 0: before the first), by the level
// controller's rules: the score grows by 30 x build index + 30, cash copies it, the progress rises
// by one up to the last level.
inline Progress progressAfter(int n) {
    Progress p{1, startScore, startScore};
    for (int level = 1; level <= n; ++level) {
        p.score += 30 * level + 30;
        p.cash = p.score;
        if (p.levelsCleared < level + 1 && level < houseTotal) ++p.levelsCleared;
    }
    return p;
}

inline Progress progressIn(const PreferenceStore& store) {
    return {store.getInt(PrefKeys::LevelsCleared), store.getInt(PrefKeys::Score), store.getInt(PrefKeys::Cash)};
}

// A store of a player who has been through the first launch and nothing else.
inline void seedLevelClear(const fs::path& dir) {
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove_all(entry.path());  // a mount point stays
    auto store = PreferenceStore::openFile(storeFile(dir));
    for (const auto& kv : firstLaunchKeys()) store->setInt(kv.key, kv.value);
    store->setInt(PrefKeys::gameMode, 0);
    store->setInt(PrefKeys::houseConstructionTotalLevels, houseTotal);
    store->setInt(PrefKeys::Score, startScore);
    store->setInt(PrefKeys::Cash, startScore);
}

// Clears house levels 1..levels in turn, each on a controller of its own in a level scene of
// that build index, acknowledging each.
inline void levelClearChild(const fs::path& dir, int levels, int ack) {
    auto game = openGameOn(dir);
    Runtime& rt = game->runtime();
    for (int level = 1; level <= levels; ++level) {
        Scene* scene = rt.createScene("Level" + std::to_string(level), level);
        rt.setActiveScene(scene);
        auto* controller = rt.createObject("Controller", scene)->addComponent<GameControllerScript>();
        controller->currentState = GameState::isGamePlay;
        controller->LevelClear();
        acknowledge(ack, level);
        rt.unloadScene(scene);
    }
}

inline void checkLevelClear(const fs::path& dir, const ChildRun& run, int levels, const std::string& what,
                            Tally& tally) {
    auto store = reopenChecked(dir, tally, what);
    Progress found = progressIn(*store);
    int acked = run.acks.empty() ? 0 : run.acks.back();
    int match = -1;
    for (int n = 0; n <= levels && match < 0; ++n)
        if (found == progressAfter(n)) match = n;
    if (match < 0) {
        ++tally.torn;
        tally.problem(what + ": LevelsCleared " + std::to_string(found.levelsCleared) + ", Score " +
                      std::to_string(found.score) + ", Cash " + std::to_string(found.cash) +
                      " is no state the game went through");
        return;
    }
    // Each acknowledged level clear wrote its three keys.
    tally.acknowledged += 3L * acked;
    if (match < acked) {
        tally.lost += 3L * (acked - match);
        tally.problem(what + ": " + std::to_string(acked) + " level(s) acknowledged, the store has " +
                      std::to_string(match));
    }
}

// ---- batches: a stream of three-key updates straight through Prefs ----

inline void batchChild(const fs::path& dir, int updates, int ack) {
    auto store = PreferenceStore::openFile(storeFile(dir));
    Prefs::install(store.get());
    for (int32_t i = 1; i <= updates; ++i) {
        {
            Prefs::Batch together;
            Prefs::setInt("RewardWacthed", i);
            Prefs::setInt("RewardedAdCompleted", i);
            Prefs::setInt("key" + std::to_string(i), i);
        }
        acknowledge(ack, i);
    }
}

inline void checkBatches(const fs::path& dir, const ChildRun& run, const std::string& what, Tally& tally) {
    auto store = reopenChecked(dir, tally, what);
    int32_t a = store->getInt("RewardWacthed"), b = store->getInt("RewardedAdCompleted");
    int32_t acked = run.acks.empty() ? 0 : run.acks.back();
    if (a != b || (a > 0 && store->getInt("key" + std::to_string(a)) != a) ||
        store->hasKey("key" + std::to_string(a + 1))) {
        ++tally.torn;
        tally.problem(what + ": a batch is torn at " + std::to_string(a) + "/" + std::to_string(b));
    }
    for (int32_t i = 1; i <= acked; ++i) {
        ++tally.acknowledged;
        if (store->getInt("key" + std::to_string(i)) != i) ++tally.lost;
    }
    if (a < acked)
        tally.problem(what + ": " + std::to_string(acked) + " acknowledged, " + std::to_string(a) + " in the store");
}

// ---- the kill loops ----

// Kills `body` before each of its disk operations in turn, from the first until it runs to its
// end untouched; `prepare` lays out the folder before each run, `check` looks at it after.
inline void killAtEveryOperation(const fs::path& dir, const std::function<void()>& prepare,
                                 const std::function<void(int)>& body,
                                 const std::function<void(const ChildRun&, const std::string&)>& check,
                                 const std::string& name, Tally& tally, long limit = 2000) {
    for (long at = 1; at <= limit; ++at) {
        prepare();
        ChildRun run = runChild(body, at);
        if (run.finished) return;
        if (!run.killed) {
            tally.problem(name + ": the child neither finished nor was killed at operation " + std::to_string(at));
            return;
        }
        ++tally.kills;
        check(run, name + " killed before disk operation " + std::to_string(at));
    }
    tally.problem(name + ": still running after " + std::to_string(limit) + " kill points");
}

// Kills `body` after random delays up to how long one whole run takes.
inline void killAtRandomTimes(const fs::path& dir, const std::function<void()>& prepare,
                              const std::function<void(int)>& body,
                              const std::function<void(const ChildRun&, const std::string&)>& check,
                              const std::string& name, int kills, unsigned seed, Tally& tally) {
    prepare();
    auto started = std::chrono::steady_clock::now();
    ChildRun whole = runChild(body, 0);
    auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    if (!whole.finished) {
        tally.problem(name + ": an untouched run did not finish");
        return;
    }
    // Delays past the end of a run kill nothing; try again until `kills` have landed.
    unsigned state = seed ? seed : 1;
    int landed = 0;
    for (int attempt = 0; landed < kills && attempt < 4 * kills; ++attempt) {
        state = state * 1103515245u + 12345u;
        auto delay = std::chrono::microseconds(1 + (state >> 8) % std::max<long>(1, span.count()));
        prepare();
        ChildRun run = runChild(body, 0, delay);
        if (!run.killed) continue;
        ++landed;
        ++tally.kills;
        check(run, name + " killed after " + std::to_string(delay.count()) + " us");
    }
}

}  // namespace gw::crash
