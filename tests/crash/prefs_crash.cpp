// The preference store's crash program: the game's own writes killed at every disk operation and
// at random times, on a disk that fills up, in a read-only folder and with two games starting on
// one new folder. Usage: crash_prefs [SHORT|LONG] [SEED]. Prints what it tried and found and
// exits non-zero on any lost write, torn store, damaged store or failed check.
// scripts/crash-test runs it; the ctest suite runs SHORT.
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crash/crash_scenarios.h"
#include "crash/fault_vfs.h"
#include "platform/log.h"
#include "platform/preference_store.h"

namespace {
namespace fs = std::filesystem;
using namespace gw;
using Saving = PreferenceStore::Saving;

struct Plan {
    int randomKills;   // per killed scenario
    int levels;        // level clears per child
    int batches;       // batches per child in the stream
    int processPairs;  // pairs of games on new folders
    int diskLevels;    // how many different amounts of free space to fill up to
};

// A skipped scenario counts as neither passed nor failed, so a run without root can still exit
// with 0; note then holds the reason instead of the counts.
struct Scenario {
    std::string name;
    crash::Tally tally;
    bool skipped = false;
    std::string note;
};

// mkdtemp writes the unique letters over the XXXXXX in place, so the pattern has to be a writable
// buffer and is the path afterwards. Exit code 2 keeps a failed setup apart from failed checks,
// which give 1.
fs::path makeTemp(const fs::path& base, const std::string& name) {
    std::string pattern = (base / ("gw-crash-" + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(2);
    }
    return pattern;
}

// Kills leave the page cache as it was, so memory-backed folders show what a disk would, faster.
fs::path fastBase() {
    std::error_code ec;
    if (fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0) return "/dev/shm";
    return fs::temp_directory_path();
}

void killed(Scenario& s, const fs::path& dir, const std::function<void()>& prepare,
            const std::function<void(int)>& body,
            const std::function<void(const crash::ChildRun&, const std::string&)>& check, const Plan& plan,
            unsigned seed) {
    crash::killAtEveryOperation(dir, prepare, body, check, s.name, s.tally);
    // The tally counts on through both passes, so the first count is kept to split the sum: 40
    // here and 50 at the end give 40 and 10 in the note.
    long atOperations = s.tally.kills;
    crash::killAtRandomTimes(dir, prepare, body, check, s.name, plan.randomKills, seed, s.tally);
    s.note = std::to_string(atOperations) + " at every disk operation, " +
             std::to_string(s.tally.kills - atOperations) + " at random times";
}

Scenario firstLaunch(const Plan& plan, unsigned seed) {
    Scenario s;
    s.name = "first launch";
    fs::path base = makeTemp(fastBase(), "menu"), dir = base / "data";
    // Removes the data folder itself and not just the store, so each child starts without one, as
    // on a new machine.
    killed(
        s, dir, [&] { fs::remove_all(dir); }, [&](int ack) { crash::firstLaunchChild(dir, ack); },
        [&](const crash::ChildRun& run, const std::string& what) { crash::checkFirstLaunch(dir, run, what, s.tally); },
        plan, seed);
    fs::remove_all(base);
    return s;
}

Scenario levelClears(const Plan& plan, unsigned seed) {
    Scenario s;
    s.name = "level clears";
    fs::path base = makeTemp(fastBase(), "level"), dir = base / "data";
    killed(
        s, dir, [&] { crash::seedLevelClear(dir); }, [&](int ack) { crash::levelClearChild(dir, plan.levels, ack); },
        [&](const crash::ChildRun& run, const std::string& what) {
            crash::checkLevelClear(dir, run, plan.levels, what, s.tally);
        },
        plan, seed);
    fs::remove_all(base);
    return s;
}

// Not done through killed() because the two passes differ in length: the pass over every operation
// keeps to 4 batches, as it needs another run for each kill point.
Scenario batches(const Plan& plan, unsigned seed) {
    Scenario s;
    s.name = "batch stream";
    fs::path base = makeTemp(fastBase(), "batch"), dir = base / "data";
    auto prepare = [&] {
        fs::remove_all(dir);
        fs::create_directories(dir);
    };
    auto check = [&](const crash::ChildRun& run, const std::string& what) {
        crash::checkBatches(dir, run, what, s.tally);
    };
    // Every disk operation of a short stream, then random times in a long one.
    crash::killAtEveryOperation(
        dir, prepare, [&](int ack) { crash::batchChild(dir, 4, ack); }, check, s.name, s.tally);
    long atOperations = s.tally.kills;
    crash::killAtRandomTimes(
        dir, prepare, [&](int ack) { crash::batchChild(dir, plan.batches, ack); }, check, s.name, plan.randomKills,
        seed, s.tally);
    s.note = std::to_string(atOperations) + " at every disk operation, " +
             std::to_string(s.tally.kills - atOperations) + " at random times";
    fs::remove_all(base);
    return s;
}

// ---- without kills: the file must be kept and, once it can be written, hold everything ----

bool fill(const fs::path& file, long leaveBytes) {
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    // Without a buffer each fwrite goes to the disk at once and reports its failure; with one,
    // bytes could count as written while still in memory.
    std::setvbuf(out, nullptr, _IONBF, 0);
    std::string chunk(4096, 'x');
    while (std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size()) {
    }
    // The chunk that did not fit can leave some bytes free, so single bytes take up the rest.
    while (std::fwrite("x", 1, 1, out) == 1) {
    }
    std::fclose(out);
    // Give some back, so each round fills up at another point of the writes.
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    // Shortening the filler frees the space. Asking for more than its size empties it, where the
    // unsigned subtraction would wrap to a huge size.
    if (!ec) fs::resize_file(file, size > uintmax_t(leaveBytes) ? size - uintmax_t(leaveBytes) : 0, ec);
    return true;
}

Scenario fullDisk(const Plan& plan) {
    Scenario s;
    s.name = "full disk";
    fs::path base = makeTemp(fs::temp_directory_path(), "disk"), disk = base / "disk";
    fs::create_directories(disk);
    // A file system of 256 KiB of its own fills up quickly and leaves the machine's real disk
    // alone.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
        s.skipped = true;
        // errno is read before the cleanup below, which could overwrite it.
        s.note = std::string("no small tmpfs to fill (") + std::strerror(errno) + "); run as root";
        fs::remove_all(base);
        return s;
    }
    fs::path file = disk / "prefs.sqlite";
    for (int round = 0; round < plan.diskLevels; ++round) {
        std::string what = "full disk, round " + std::to_string(round);
        // SQLite could roll a journal left from the last round back into the new database of the
        // same name, so both go before seeding.
        fs::remove_all(file.string() + "-journal");
        fs::remove(file);
        crash::seedLevelClear(disk);  // (keeps the mount: removes the store only)
        // Round 0 leaves nothing free; round 2 shortens the filler by 2048 bytes.
        fill(disk / "filler", long(round) * 1024);
        std::vector<std::pair<std::string, int32_t>> written;
        {
            Log::clear();
            // Opened with the disk already full: the seeded progress still has to be readable, and
            // the file must not be taken for a damaged one and moved aside.
            auto store = PreferenceStore::openFile(file);
            if (store->getInt("Score") != crash::startScore) {
                ++s.tally.lost;
                s.tally.problem(what + ": the progress was not read on a full disk");
            }
            Prefs::install(store.get());
            for (int i = 0; i < 60; ++i) {
                // Lives to the end of the loop body, so the new key and the new score are set
                // inside one batch.
                Prefs::Batch together;
                std::string key = "a key that makes the file grow, number " + std::to_string(i);
                Prefs::setInt(key, i);
                Prefs::setInt("Score", crash::startScore + i);
                written.emplace_back(key, i);
            }
            Prefs::install(nullptr);
            if (!crash::asideOrNone(disk).empty()) {
                ++s.tally.damaged;
                s.tally.problem(what + ": the file was moved aside");
            }
            // With the filler gone there is room again, and one flush has to save everything that
            // the full disk kept out.
            fs::remove(disk / "filler");
            if (!store->flush()) s.tally.problem(what + ": not saved once there was room: " + store->status().reason);
        }
        // The first store is destroyed by now, so the values come from the file and not from its
        // memory.
        auto store = crash::reopenChecked(disk, s.tally, what);
        // Score is set again in each step, so just the last value, with i = 59, is expected. With
        // the 60 keys that makes 61 checks a round.
        written.emplace_back("Score", crash::startScore + 59);
        for (const auto& [key, value] : written) {
            ++s.tally.acknowledged;
            if (store->getInt(key) != value) ++s.tally.lost;
        }
    }
    ::umount2(disk.c_str(), MNT_DETACH);
    fs::remove_all(base);
    s.note = std::to_string(plan.diskLevels) + " fill levels";
    return s;
}

Scenario readOnlyFolder() {
    Scenario s;
    s.name = "read-only folder";
    // Once bound, data and ro are two paths to the same folder. ro is turned read-only, while data
    // stays writable and serves to look at the file afterwards.
    fs::path base = makeTemp(fs::temp_directory_path(), "ro"), data = base / "data", ro = base / "ro";
    crash::seedLevelClear(data);
    fs::create_directories(ro);
    if (::mount(data.c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        s.skipped = true;
        s.note = std::string("no bind mount (") + std::strerror(errno) + "); run as root";
        fs::remove_all(base);
        return s;
    }
    // Linux ignores the read-only flag on the call that creates a bind mount, so it takes this
    // second call to set it.
    if (::mount(nullptr, ro.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        s.skipped = true;
        s.note = std::string("no read-only remount (") + std::strerror(errno) + ")";
    } else {
        Log::clear();
        auto store = PreferenceStore::openFile(ro / "prefs.sqlite");
        s.tally.acknowledged += 3;
        if (crash::progressIn(*store) != crash::progressAfter(0)) {
            // The progress is compared as a whole, so one wrong value counts all three as lost.
            s.tally.lost += 3;
            s.tally.problem("read-only folder: the progress was not read");
        }
        if (store->status().saving != Saving::ReadOnly || !Log::contains("nothing will be saved"))
            s.tally.problem("read-only folder: the store did not say that nothing will be saved");
        // A write that cannot be saved still has to be visible in this run; the check at the end
        // makes sure that this 1 did not get into the file.
        store->setInt("Score", 1);
        if (store->getInt("Score") != 1) s.tally.problem("read-only folder: a write was not kept in memory");
    }
    ::umount2(ro.c_str(), MNT_DETACH);
    {
        auto store = crash::reopenChecked(data, s.tally, "read-only folder, afterwards");
        if (crash::progressIn(*store) != crash::progressAfter(0)) s.tally.problem("read-only folder: the file changed");
    }
    fs::remove_all(base);
    return s;
}

// Pairs of games started at once on a new folder, each through its first launch.
Scenario twoGames(const Plan& plan) {
    Scenario s;
    s.name = "two games on a new folder";
    fs::path base = makeTemp(fastBase(), "pair");
    int memoryOnly = 0;
    for (int round = 0; round < plan.processPairs; ++round) {
        fs::path dir = base / ("data-" + std::to_string(round));
        // The pipe is a starting gate and nothing is written to it. Both children block in read()
        // until the parent closes the last write end, then see the end of the file at about the
        // same moment.
        int gate[2];
        if (pipe(gate) != 0) break;
        std::vector<pid_t> children;
        for (int game = 0; game < 2; ++game) {
            pid_t child = fork();
            if (child == 0) {
                // The child's own copy of the write end would keep the pipe open and its read()
                // waiting forever.
                close(gate[1]);
                char c;
                (void)!read(gate[0], &c, 1);
                Log::setEcho(false);
                Log::clear();
                auto g = crash::openGameOn(dir);
                Runtime& rt = g->runtime();
                rt.setActiveScene(rt.createScene("MainMenu", 82));
                rt.createObject("Menu")->addComponent<MainMenuScriptv2>();
                rt.runFrames(1);
                bool onFile = Prefs::current()->status().saving == Saving::Saved;
                // _exit leaves out the exit handlers, static destructors and stdio flush, which
                // would act on state copied from the parent. The code tells the parent whether the
                // store was on file.
                _exit(onFile ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            waitpid(child, &status, 0);
            // A child that crashed or was killed is counted here too, not just one that reported a
            // store in memory.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++memoryOnly;
        }
        crash::ChildRun acked;
        acked.acks.push_back(1);  // both finished their first launch
        crash::checkFirstLaunch(dir, acked, "two games, round " + std::to_string(round), s.tally);
    }
    if (memoryOnly > 0) s.tally.problem(std::to_string(memoryOnly) + " game(s) ran on memory only");
    s.note = std::to_string(plan.processPairs) + " pairs";
    fs::remove_all(base);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "SHORT";
    // The seed is printed below, so a later run can be given the same one as its second argument.
    unsigned seed = argc > 2 ? unsigned(std::strtoul(argv[2], nullptr, 10)) : unsigned(std::time(nullptr));
    Plan plan;
    // The numbers follow the order of Plan's fields: SHORT means 10 random kills, 3 levels, 50
    // batches, 4 pairs and 3 fill levels.
    if (mode == "SHORT")
        plan = {10, 3, 50, 4, 3};
    else if (mode == "LONG")
        plan = {200, 8, 400, 40, 16};
    else {
        std::fprintf(stderr, "usage: crash_prefs [SHORT|LONG] [SEED]\n");
        return 2;
    }
    Log::setEcho(false);
    // Done before a store is opened or a child is forked: children inherit the registered VFS and
    // get their own copy of its settings.
    faultvfs::install();
    std::printf("preference store crash test, %s, seed %u\n", mode.c_str(), seed);
    // Flushed before the forks, or a child could carry a copy of the waiting line and print it
    // again.
    std::fflush(stdout);

    std::vector<Scenario> scenarios;
    scenarios.push_back(firstLaunch(plan, seed));
    scenarios.push_back(levelClears(plan, seed + 1));
    scenarios.push_back(batches(plan, seed + 2));
    scenarios.push_back(fullDisk(plan));
    scenarios.push_back(readOnlyFolder());
    scenarios.push_back(twoGames(plan));

    crash::Tally total;
    int passed = 0, failed = 0;
    for (const auto& s : scenarios) {
        total.add(s.tally);
        if (s.skipped) {
            std::printf("%-28s SKIPPED: %s\n", s.name.c_str(), s.note.c_str());
            continue;
        }
        bool ok = s.tally.clean();
        (ok ? passed : failed)++;
        std::printf("%-28s %s: %ld kills (%s), %ld acknowledged writes checked, %ld lost, %ld torn, %ld damaged\n",
                    s.name.c_str(), ok ? "ok" : "FAILED", s.tally.kills, s.note.c_str(), s.tally.acknowledged,
                    s.tally.lost, s.tally.torn, s.tally.damaged);
        for (const auto& p : s.tally.problems) std::printf("    %s\n", p.c_str());
    }
    std::printf("kills tried: %ld\n", total.kills);
    std::printf("acknowledged writes checked: %ld\n", total.acknowledged);
    std::printf("lost writes: %ld\n", total.lost);
    std::printf("torn stores: %ld\n", total.torn);
    std::printf("damaged stores: %ld\n", total.damaged);
    std::printf("crash-test: %d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
