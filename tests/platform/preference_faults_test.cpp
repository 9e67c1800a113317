// The preference store when the world misbehaves: a full disk, I/O errors, a read-only folder,
// another program holding the lock or writing the same file, two games starting on one new
// folder. In every case the file a player's progress lives in is kept, and nothing the game
// wrote is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "crash/fault_vfs.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "preference_test_support.h"

namespace gw {
namespace {
namespace fs = std::filesystem;
using namespace gw::testing;
using Saving = PreferenceStore::Saving;

// Faults are switched on through faultvfs::settings(), which outlives a single test. SetUp and
// TearDown therefore both reset it, so a test that stops early at an ASSERT cannot hand its
// failing disk to the next one.
class PreferenceFaults : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        faultvfs::install();
        faultvfs::reset();
    }
    void TearDown() override { faultvfs::reset(); }
    fs::path file() const { return dir.path() / "prefs.sqlite"; }
    // The store is a local, so it is closed on return, before a test arms a fault or copies the
    // file's bytes. The values 4 and 900 are the progress that later checks look for.
    void seed(const fs::path& f) {
        auto store = PreferenceStore::openFile(f);
        store->setInt("LevelsCleared", 4);
        store->setInt("Score", 900);
    }
    TempDir dir;
};

// ---- a full disk and a failing disk ----

TEST_F(PreferenceFaults, FullDiskKeepsTheFileAndSavesOnceThereIsRoomAgain) {
    fs::path disk = dir.path() / "disk";
    // A real file system of 256 KB runs out quickly, so this test needs no injected fault.
    Mount mount = Mount::tmpfs(disk, "size=256k");
    if (!mount.ok()) GTEST_SKIP() << "no small tmpfs to fill (" << mount.why() << "); run as root";
    fs::path f = disk / "prefs.sqlite";
    // The store has to exist before the filler takes the remaining room, because the test is about
    // keeping an existing file.
    seed(f);
    fillUp(disk / "filler");

    auto store = PreferenceStore::openFile(f);
    EXPECT_EQ(store->getInt("LevelsCleared"), 4) << allLog();
    // A full disk must not be taken for damage: nothing may be moved aside on opening.
    EXPECT_TRUE(asideFiles(disk).empty()) << allLog();
    // Enough new keys that the file must grow.
    for (int i = 0; i < 200; ++i) store->setInt("a key long enough to need new pages, number " + std::to_string(i), i);
    // This key is already in the file, unlike the 200 before it. The new value must be readable at
    // once although the status stays Pending.
    store->setInt("LevelsCleared", 5);
    EXPECT_EQ(store->getInt("LevelsCleared"), 5);
    EXPECT_EQ(store->status().saving, Saving::Pending);
    EXPECT_TRUE(loggedError("full")) << allLog();
    // 201 writes find the disk full here, yet a single error is expected, so repeated failures of
    // one kind must not flood the log.
    EXPECT_EQ(Log::errorCount(), 1) << "one error for the whole episode\n" << allLog();

    fs::remove(disk / "filler");
    // Room alone saves nothing; flush retries what is waiting without needing a new setInt.
    EXPECT_TRUE(store->flush()) << store->status().reason;
    EXPECT_TRUE(Log::contains("saved again")) << allLog();
    store.reset();
    // Clearing here makes the final error count cover the reopening alone, not the full-disk error
    // logged earlier.
    Log::clear();
    auto reopened = PreferenceStore::openFile(f);
    EXPECT_EQ(reopened->getInt("LevelsCleared"), 5);
    EXPECT_EQ(reopened->getInt("Score"), 900);
    EXPECT_EQ(reopened->getInt("a key long enough to need new pages, number 199"), 199);
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
}

// One row of the parameter table: the failure injected into writes, and a fragment that the logged
// error must contain.
struct DiskFault {
    const char* name;
    faultvfs::Failure writes;
    const char* reason;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of raw bytes.
void PrintTo(const DiskFault& c, std::ostream* out) { *out << c.name; }

class PreferenceDiskFaults : public PreferenceFaults, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(PreferenceDiskFaults, AFailedWriteIsKeptAndRetriedByTheNextOne) {
    seed(file());
    auto store = PreferenceStore::openFile(file());
    // The fault is armed after the open, so opening succeeds and setInt is the first call to meet
    // it.
    faultvfs::settings().writes = GetParam().writes;
    store->setInt("LevelsCleared", 5);
    store->setInt("Score", 1000);
    EXPECT_EQ(store->getInt("LevelsCleared"), 5);
    EXPECT_TRUE(loggedError(GetParam().reason)) << allLog();
    // LevelsCleared and Score are both waiting. A failed write stays counted until a later one
    // succeeds.
    EXPECT_EQ(store->status().unsaved, 2u);

    faultvfs::reset();
    store->setInt("Sound", 1);  // any later write takes the waiting ones along
    EXPECT_EQ(store->status().saving, Saving::Saved);
    // Closing first means that the values checked below come from the file and not from this
    // store's memory.
    store.reset();
    auto reopened = PreferenceStore::openFile(file());
    EXPECT_EQ(reopened->getInt("LevelsCleared"), 5);
    EXPECT_EQ(reopened->getInt("Score"), 1000);
    EXPECT_EQ(reopened->getInt("Sound"), 1);
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST_P(PreferenceDiskFaults, OpeningWhileWritesFailReadsTheFileAndSavesLater) {
    seed(file());
    // Here the fault comes before the open, the reverse of the previous test: opening has to
    // manage with reads alone.
    faultvfs::settings().writes = GetParam().writes;
    auto store = PreferenceStore::openFile(file());
    EXPECT_EQ(store->getInt("LevelsCleared"), 4) << allLog();
    EXPECT_TRUE(asideFiles(dir.path()).empty()) << allLog();
    EXPECT_TRUE(loggedError(GetParam().reason)) << allLog();
    // The store is Pending before any setInt, because the failure during opening already counts as
    // a saving problem that may pass.
    EXPECT_EQ(store->status().saving, Saving::Pending);
    store->setInt("LevelsCleared", 5);

    faultvfs::reset();
    EXPECT_TRUE(store->flush());
    store.reset();
    // The temporary store lives until the end of the full expression, so getInt runs on an open
    // store.
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("LevelsCleared"), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceDiskFaults,
                         ::testing::Values(DiskFault{"DiskFull", faultvfs::Failure::DiskFull, "full"},
                                           DiskFault{"IoError", faultvfs::Failure::IoError, "disk I/O error"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceFaults, AFileThatCannotBeReadIsLeftAloneAndNeverOverwritten) {
    seed(file());
    // These bytes are the reference for the comparison at the end, so they are taken while reads
    // still work.
    const std::string before = readBytes(file());
    faultvfs::settings().failReads = true;
    auto store = PreferenceStore::openFile(file());
    // Reads work again from here on, but the store has already decided. It must stay MemoryOnly,
    // since its memory lacks the values 4 and 900 and saving it would replace them.
    faultvfs::reset();

    EXPECT_TRUE(asideFiles(dir.path()).empty()) << allLog();
    EXPECT_TRUE(loggedError("cannot be read")) << allLog();
    EXPECT_EQ(store->status().saving, Saving::MemoryOnly);
    // The game goes on from nothing (it would write its first-launch values)...
    store->setInt("LevelsCleared", 1);
    EXPECT_EQ(store->getInt("LevelsCleared"), 1);
    // The store is destroyed before the comparison so that a write made on closing would be caught
    // as well.
    store.reset();
    // ...but never over the progress it could not see.
    EXPECT_EQ(readBytes(file()), before);
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("LevelsCleared"), 4);
}

TEST_F(PreferenceFaults, AFileDamagedWhileInUseIsMovedAsideAndEverythingIsSavedAfresh) {
    auto store = PreferenceStore::openFile(file());
    store->setInt("LevelsCleared", 4);
    store->setInt("Score", 900);
    const std::string good = readBytes(file());
    // The replacement has the same length as the good file, so a check of the file size would not
    // notice it. The store still has the file open at this point.
    writeBytes(file(), std::string(good.size(), '\x5a'));  // something else wrote over it

    // Only Sound changes, yet 4 and 900 must also be in the new file. The store therefore has to
    // write out all the values it holds, not just the latest one.
    store->setInt("Sound", 1);
    EXPECT_TRUE(loggedError("damaged while in use")) << allLog();
    ASSERT_EQ(asideFiles(dir.path()).size(), 1u);
    EXPECT_EQ(store->status().saving, Saving::Saved) << store->status().reason;
    store.reset();
    auto reopened = PreferenceStore::openFile(file());
    EXPECT_EQ(reopened->getInt("LevelsCleared"), 4);
    EXPECT_EQ(reopened->getInt("Score"), 900);
    EXPECT_EQ(reopened->getInt("Sound"), 1);
}

// ---- a read-only folder ----

TEST_F(PreferenceFaults, ReadOnlyFolderIsReadAndSaysNothingWillBeSaved) {
    // Both paths lead to one folder: data stays writable for seeding and inspection, while
    // readOnly is the view the store gets.
    fs::path data = dir.path() / "data", readOnly = dir.path() / "readonly";
    fs::create_directories(data);
    seed(data / "prefs.sqlite");
    const std::string before = readBytes(data / "prefs.sqlite");
    Mount mount = Mount::readOnlyBind(data, readOnly);
    if (!mount.ok())
        GTEST_SKIP() << "no read-only bind mount (" << mount.why()
                     << "); root writes through permission bits, so this needs one";

    auto store = PreferenceStore::openFile(readOnly / "prefs.sqlite");
    EXPECT_EQ(store->getInt("LevelsCleared"), 4) << allLog();
    EXPECT_EQ(store->getInt("Score"), 900);
    // ReadOnly differs from Pending: the store reports that saving is not possible here, not that
    // values are waiting for a retry.
    EXPECT_EQ(store->status().saving, Saving::ReadOnly);
    EXPECT_TRUE(loggedError("nothing will be saved")) << allLog();
    EXPECT_TRUE(asideFiles(data).empty());

    store->setInt("LevelsCleared", 5);  // the run goes on in memory
    EXPECT_EQ(store->getInt("LevelsCleared"), 5);
    store.reset();
    EXPECT_EQ(readBytes(data / "prefs.sqlite"), before);
}

// ---- other programs on the same file ----

TEST_F(PreferenceFaults, AWriteIsNotSkippedWhenAnotherProgramChangedTheFile) {
    // Two stores on one path stand in for two programs, each with its own copy of the values.
    auto a = PreferenceStore::openFile(file());
    auto b = PreferenceStore::openFile(file());
    a->setInt("LevelsCleared", 5);
    b->setInt("LevelsCleared", 7);
    // Comparing with memory alone would drop this write as unchanged (5 equals 5) and leave B's 7
    // in the file. A has to notice that the file changed before it may skip anything.
    a->setInt("LevelsCleared", 5);  // A's copy still says 5: the file says 7
    EXPECT_EQ(a->getInt("LevelsCleared"), 5);
    a.reset();
    b.reset();
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("LevelsCleared"), 5);
}

TEST_F(PreferenceFaults, AStoreLockedByAnotherProgramWaitsOnceAndSavesWhenItIsFree) {
    // The short wait of 100 ms keeps the test quick while still being long enough to count as a
    // wait.
    auto store = PreferenceStore::openFile(file(), {.lockWaitMilliseconds = 100});
    store->setInt("LevelsCleared", 4);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // An exclusive transaction on a second connection blocks the store's writes until the COMMIT
    // below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("LevelsCleared", 4);  // saved already: asking the file whether it changed must not wait
    for (int i = 0; i < 10; ++i) store->setInt("key" + std::to_string(i), i);
    store->setInt("LevelsCleared", 5);
    EXPECT_EQ(store->getInt("LevelsCleared"), 5);
    EXPECT_EQ(store->status().saving, Saving::Pending);
    // Eleven changed values follow the lock: key0 to key9 and LevelsCleared. Waiting 100 ms for
    // each would stall the game for about 1.1 seconds, so after the first wait the others must go
    // straight to pending.
    EXPECT_EQ(store->status().lockWaits, 1) << "only the first write waits for the lock";
    EXPECT_EQ(Log::errorCount(), 1) << allLog();

    // The lock has to be released before flush, which would otherwise meet the same exclusive
    // transaction.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store->flush());
    store.reset();
    auto reopened = PreferenceStore::openFile(file());
    EXPECT_EQ(reopened->getInt("LevelsCleared"), 5);
    EXPECT_EQ(reopened->getInt("key9"), 9);
}

// Two games started at once on a folder with no store yet: both must end up on the file.
TEST_F(PreferenceFaults, TwoProcessesCreatingOneNewStoreBothUseTheFile) {
    // The outcome depends on timing, so the race is run eight times, each on a folder that does
    // not exist yet.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::path folder = dir.path() / ("new-" + std::to_string(round));
        // The pipe is a starting gate. Nothing is ever written to it: a child's read returns at
        // end of file, once all copies of the write end are closed.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int player = 1; player <= 2; ++player) {
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                // The child inherits a copy of the write end and must close it, or its own read
                // would never see the end of the pipe.
                close(gate[1]);
                char c;
                (void)!read(gate[0], &c, 1);  // both go when the gate closes
                Log::setEcho(false);
                Log::clear();
                auto store = PreferenceStore::openFile(folder / "prefs.sqlite");
                store->setInt("player" + std::to_string(player), player);
                // A store that fell back to memory shows itself by a logged error or an empty file
                // path.
                bool onFile = Log::errorCount() == 0 && !store->file().empty();
                // _exit runs no destructors, so the store is closed by hand. Leaving that way also
                // keeps the child out of the parent's remaining test code and teardown.
                store.reset();
                _exit(onFile ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        // Closing the parent's write end opens the gate, after both children have been forked.
        close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a game ran on memory only";
        }
        auto store = PreferenceStore::openFile(folder / "prefs.sqlite");
        EXPECT_EQ(store->getInt("player1"), 1);
        EXPECT_EQ(store->getInt("player2"), 2);
    }
}

// ---- batches ----

TEST_F(PreferenceFaults, ABatchIsSeenAtOnceAndReachesTheFileWhenItEnds) {
    auto store = PreferenceStore::openFile(file());
    // The test keeps ownership; Prefs receives a plain pointer, which is taken out again before
    // the store goes out of scope.
    Prefs::install(store.get());
    // A second store is opened for each question, because the installed one would answer from
    // memory and hide whether the file has the key.
    auto onFile = [&](const char* key) {
        auto peek = PreferenceStore::openFile(file());
        return peek->hasKey(key);
    };
    {
        Prefs::Batch together;
        Prefs::setInt("FirstTime", 1);
        {
            Prefs::Batch inner;  // nested: the outer one saves
            Prefs::setInt("LevelsCleared", 1);
        }
        // The inner batch has ended here, but the outer one is still open: the value is visible to
        // the game and absent from the file.
        EXPECT_EQ(Prefs::getInt("LevelsCleared"), 1);
        EXPECT_FALSE(onFile("FirstTime"));
        EXPECT_FALSE(onFile("LevelsCleared"));
    }
    EXPECT_TRUE(onFile("FirstTime"));
    EXPECT_TRUE(onFile("LevelsCleared"));
    Prefs::install(nullptr);
}

}  // namespace
}  // namespace gw
