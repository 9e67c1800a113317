// The preference store: integers by key, committed before setInt returns, damaged files moved
// aside, never a crash. Every test works in a temporary folder of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "preference_test_support.h"

namespace gw {
namespace {
namespace fs = std::filesystem;
using namespace gw::testing;

// A genuine store file with one good key, then `sql` run on it with the schema's checks off.
void storeThenForce(const fs::path& file, const std::string& sql) {
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // raw SQL touches it.
    PreferenceStore::openFile(file)->setInt("Good", 1);
    rawSql(file, "PRAGMA ignore_check_constraints = ON; " + sql);
}

// The log is shared by the whole process, so it is emptied before each test; the error counts and
// searches then concern that test alone.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    fs::path file() const { return dir.path() / "prefs.sqlite"; }
    TempDir dir;
};

// ---- the operations, on a file store and on a memory store alike ----

class PreferenceStoreOps : public PreferenceStoreTest, public ::testing::WithParamInterface<bool> {
protected:
    // This override replaces the base version, so the base is called by name. The log is cleared
    // before the store opens, which lets TearDown count errors from opening too.
    void SetUp() override {
        PreferenceStoreTest::SetUp();
        // The parameter picks the kind: true gives a file store, false a memory store. The same
        // expectations then hold for both.
        store = GetParam() ? PreferenceStore::openFile(file()) : PreferenceStore::inMemory();
    }
    // This adds a check to all the operation tests: ordinary use must log no error, even where the
    // test body does not look.
    void TearDown() override { EXPECT_EQ(Log::errorCount(), 0) << allLog(); }
    // As a member of the derived class, the store is destroyed before the base's dir, so its file
    // is closed before the temporary folder goes.
    std::unique_ptr<PreferenceStore> store;
};

// getInt returns 0 for a missing key, the same as for a stored 0, so hasKey is the way to tell
// them apart. Reading must not create the key either, hence the empty entries.
TEST_P(PreferenceStoreOps, AbsentKeyReadsZeroAndDoesNotExist) {
    EXPECT_EQ(store->getInt("LevelsCleared"), 0);
    EXPECT_FALSE(store->hasKey("LevelsCleared"));
    EXPECT_TRUE(store->entries().empty());
}

TEST_P(PreferenceStoreOps, WriteThenReadAndExists) {
    store->setInt("LevelsCleared", 4);
    EXPECT_EQ(store->getInt("LevelsCleared"), 4);
    EXPECT_TRUE(store->hasKey("LevelsCleared"));
}

// The counterpart of the absent key: a stored 0 has to be kept as a real entry and not treated as
// nothing to save.
TEST_P(PreferenceStoreOps, ZeroIsStoredAndExists) {
    store->setInt("RewardWacthed", 0);
    EXPECT_TRUE(store->hasKey("RewardWacthed"));
    EXPECT_EQ(store->getInt("RewardWacthed"), 0);
}

TEST_P(PreferenceStoreOps, OverwriteKeepsTheLastValue) {
    store->setInt("1levelStars", 1);
    store->setInt("1levelStars", 3);
    // The last value is lower than the one before it, so a store that kept the highest would fail
    // here.
    store->setInt("1levelStars", 2);
    EXPECT_EQ(store->getInt("1levelStars"), 2);
    EXPECT_EQ(store->entries().size(), 1u);
}

TEST_P(PreferenceStoreOps, KeysAreCaseSensitive) {
    store->setInt("RewardWacthed", 1);
    store->setInt("rewardwacthed", 2);
    EXPECT_EQ(store->getInt("RewardWacthed"), 1);
    EXPECT_EQ(store->getInt("rewardwacthed"), 2);
    EXPECT_FALSE(store->hasKey("REWARDWACTHED"));
}

// The two ends of the range would expose a narrower type or a lost sign somewhere on the way in or
// out.
TEST_P(PreferenceStoreOps, Int32Extremes) {
    store->setInt("min", INT32_MIN);
    store->setInt("max", INT32_MAX);
    store->setInt("minusOne", -1);
    EXPECT_EQ(store->getInt("min"), INT32_MIN);
    EXPECT_EQ(store->getInt("max"), INT32_MAX);
    EXPECT_EQ(store->getInt("minusOne"), -1);
}

TEST_P(PreferenceStoreOps, AnyUtf8TextIsAKey) {
    store->setInt("Bagger-Übung Ω 挖掘机", 7);
    store->setInt("with space", 8);
    store->setInt("", 9);
    EXPECT_EQ(store->getInt("Bagger-Übung Ω 挖掘机"), 7);
    EXPECT_EQ(store->getInt("with space"), 8);
    EXPECT_EQ(store->getInt(""), 9);
}

TEST_P(PreferenceStoreOps, EntriesAreSortedByKey) {
    store->setInt("b", 2);
    store->setInt("B", 1);
    store->setInt("a", 3);
    using E = std::vector<std::pair<std::string, int32_t>>;
    // The order is by byte value, not alphabetical: capital B (66) comes before a (97) and b (98),
    // although it was written after b.
    EXPECT_EQ(store->entries(), (E{{"B", 1}, {"a", 3}, {"b", 2}}));
}

TEST_P(PreferenceStoreOps, ClearRemovesEverything) {
    store->setInt("a", 1);
    store->setInt("b", 2);
    store->clear();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_TRUE(store->entries().empty());
    // A cleared store stays usable, and a key that was removed can be written again.
    store->setInt("a", 5);
    EXPECT_EQ(store->getInt("a"), 5);
}

INSTANTIATE_TEST_SUITE_P(FileAndMemory, PreferenceStoreOps, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "File" : "Memory"; });

// ---- the file ----

TEST_F(PreferenceStoreTest, ValuesPersistAcrossReopen) {
    {
        auto store = PreferenceStore::openFile(file());
        EXPECT_EQ(store->file(), file());
        store->setInt("LevelsCleared", 12);
        store->setInt("LevelsCleared", 13);
        store->setInt("min", INT32_MIN);
        store->setInt("Zero", 0);
    }
    auto store = PreferenceStore::openFile(file());
    using E = std::vector<std::pair<std::string, int32_t>>;
    // The second write to LevelsCleared wins, Zero is kept although its value is 0, and the byte
    // order puts both capitals before min.
    EXPECT_EQ(store->entries(), (E{{"LevelsCleared", 13}, {"Zero", 0}, {"min", INT32_MIN}}));
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
}

TEST_F(PreferenceStoreTest, ClearPersistsAcrossReopen) {
    {
        auto store = PreferenceStore::openFile(file());
        store->setInt("a", 1);
        // The clear falls between two writes, so the reopened file must show all three steps in
        // order: a gone, b present.
        store->clear();
        store->setInt("b", 2);
    }
    auto store = PreferenceStore::openFile(file());
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_EQ(store->getInt("b"), 2);
}

TEST_F(PreferenceStoreTest, InMemoryStoreHasNoFile) { EXPECT_TRUE(PreferenceStore::inMemory()->file().empty()); }

TEST_F(PreferenceStoreTest, OpenCreatesMissingFolders) {
    // Two folder levels are missing, so opening has to create the whole chain and not just the
    // last folder.
    fs::path nested = dir.path() / "a" / "b" / "prefs.sqlite";
    PreferenceStore::openFile(nested)->setInt("k", 1);
    EXPECT_EQ(PreferenceStore::openFile(nested)->getInt("k"), 1);
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
}

TEST_F(PreferenceStoreTest, EmptyFileIsAFreshStoreNotADamagedOne) {
    // SQLite accepts a file of zero bytes as an empty database, so it must not go down the path
    // for damaged files.
    writeBytes(file(), "");
    PreferenceStore::openFile(file())->setInt("k", 3);
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("k"), 3);
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
    EXPECT_TRUE(asideFiles(dir.path()).empty());
}

TEST_F(PreferenceStoreTest, AStoreAnOlderBuildLeftInWalModeIsReadAndTurnedBack) {
    PreferenceStore::openFile(file())->setInt("LevelsCleared", 6);
    // The row is inserted after the switch to WAL, so Score goes through the write-ahead log while
    // LevelsCleared was written under the old mode. Both must be found.
    rawSql(file(), "PRAGMA journal_mode = WAL; INSERT INTO prefs VALUES ('Score', 40);");
    // Byte 18 of the SQLite header is the write version: 1 for the rollback journal, 2 for WAL. It
    // shows the mode without opening the database.
    ASSERT_EQ(readBytes(file())[18], 2) << "the file should be in WAL mode";

    auto store = PreferenceStore::openFile(file());
    EXPECT_EQ(store->getInt("LevelsCleared"), 6);
    EXPECT_EQ(store->getInt("Score"), 40);
    store->setInt("Sound", 1);
    // The store is closed before the header and the folder are inspected, so the checks see the
    // state it leaves behind.
    store.reset();
    EXPECT_EQ(readBytes(file())[18], 1) << "back to the rollback journal";
    EXPECT_FALSE(fs::exists(file().string() + "-wal"));
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("Sound"), 1);
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
}

TEST(PreferenceStoreParse, ParseInt32Table) {
    struct Case {
        const char* text;
        // An empty optional means that the text must be rejected, which keeps a refusal distinct
        // from a parsed 0.
        std::optional<int32_t> expected;
    };
    const Case cases[] = {
        {"0", 0},
        {"7", 7},
        {"-1", -1},
        {"007", 7},
        {"-0", 0},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"-2147483649", {}},
        {"99999999999999999999", {}},
        {"1.5", {}},
        {"1.0", {}},
        {"1e3", {}},
        {"abc", {}},
        {"", {}},
        {" 3", {}},
        {"3 ", {}},
        {"+3", {}},
        {"-", {}},
        {"0x10", {}},
        {"3abc", {}},
        {"--1", {}},
    };
    // The whole text has to be a number: an optional minus and digits, with no spaces, plus sign,
    // fraction or exponent. Leading zeros are allowed, so 007 gives 7. 2147483647 is accepted and
    // 2147483648 is refused instead of wrapping round to a negative value.
    for (const auto& c : cases) EXPECT_EQ(PreferenceStore::parseInt32(c.text), c.expected) << '"' << c.text << '"';
}

// ---- damaged files ----

struct DamageCase {
    const char* name;
    // Builds the damaged file at the given path. It runs inside the test, because the temporary
    // folder does not exist when the table is set up.
    std::function<void(const fs::path&)> make;
    const char* reason;  // a fragment of the logged reason
};

void PrintTo(const DamageCase& c, std::ostream* out) { *out << c.name; }

class PreferenceStoreDamaged : public PreferenceStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferenceStoreDamaged, IsMovedAsideWithAnErrorAndAFreshStoreStarts) {
    GetParam().make(file());
    // The bytes are taken before opening, since the open itself moves the file away from this
    // path.
    const std::string original = readBytes(file());

    auto store = PreferenceStore::openFile(file());

    EXPECT_TRUE(loggedError(file().string())) << allLog();
    EXPECT_TRUE(loggedError("damaged")) << allLog();
    EXPECT_TRUE(loggedError(GetParam().reason)) << allLog();
    auto aside = asideFiles(dir.path());
    // An assertion, because the lines below index aside[0].
    ASSERT_EQ(aside.size(), 1u) << allLog();
    // The error must name the new place as well as the old one, so that the player's data can be
    // found again.
    EXPECT_TRUE(loggedError(aside[0].string())) << allLog();
    EXPECT_EQ(readBytes(aside[0]), original);  // kept as it was, for whoever wants to look

    EXPECT_EQ(store->file(), file());
    EXPECT_TRUE(store->entries().empty());
    store->setInt("LevelsCleared", 2);
    store.reset();
    // The damage errors were expected; clearing them lets the last check prove that the fresh file
    // opens without any.
    Log::clear();
    EXPECT_EQ(PreferenceStore::openFile(file())->getInt("LevelsCleared"), 2);
    EXPECT_EQ(Log::errorCount(), 0) << allLog();
}

// A real store file with many keys, then one page of it overwritten.
void corruptPage(const fs::path& file) {
    // A real store creates the table first, so that the file passes for ours up to the overwritten
    // part.
    PreferenceStore::openFile(file)->setInt("seed", 1);
    std::string sql = "BEGIN;";
    // 400 rows with long keys push the file past three pages, which the size check below confirms.
    for (int i = 0; i < 400; ++i)
        sql += "INSERT INTO prefs VALUES ('key number " + std::to_string(i) + " with some length', " +
               std::to_string(i) + ");";
    // One transaction avoids 400 separate commits. The journal mode makes sure the content is in
    // the main file, which is the one read and overwritten next.
    rawSql(file, sql + "COMMIT; PRAGMA journal_mode = DELETE;");
    std::string bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    // With pages of 4096 bytes this covers offsets 4196 to 12287: most of page 2 and all of page
    // 3. Page 1, with the header and the schema, stays intact, so the file still looks like a
    // database and the damage is found only by checking deeper.
    for (size_t i = 4096 + 100; i < 3 * 4096; ++i) bytes[i] = char(0xA5);
    writeBytes(file, bytes);
}

// The rows range from bytes that are no database at all to a sound database with one bad value.
// Each reason is specific to its check, so a file refused for a different cause fails the test.
const DamageCase damageCases[] = {
    {"GarbageBytes", [](const fs::path& f) { writeBytes(f, std::string(5000, '\x5a') + "not sqlite"); },
     "not a database"},
    {"SqliteHeaderThenGarbage",
     [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')); },
     "not a database"},
    {"CorruptPage", corruptPage, "malformed"},
    {"OtherTablesOnly", [](const fs::path& f) { rawSql(f, "CREATE TABLE scores (name TEXT, points INTEGER);"); },
     "no 'prefs' table"},
    {"PrefsTableWithOtherDefinition",
     [](const fs::path& f) {
         // The table has the right name but not the right columns: value has no declared type, so
         // the text 'abc' is stored as it is. Looking for the name alone would let it through.
         rawSql(f,
                "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('a', "
                "'abc');");
     },
     "unexpected definition"},
    {"OurTableWithoutOurId",
     [](const fs::path& f) {
         // A genuine store is made under another name, just to copy its table definition. That way
         // the case keeps working when the definition changes.
         auto tmp = f.string() + ".tmp";
         PreferenceStore::openFile(tmp);
         // Same table, but made by someone else.
         sqlite3* db = nullptr;
         sqlite3_open(tmp.c_str(), &db);
         sqlite3_stmt* s = nullptr;
         // SQLite keeps the text of the CREATE statement in sqlite_master, so the copy matches the
         // original exactly.
         sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'prefs'", -1, &s, nullptr);
         sqlite3_step(s);
         // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
         // into a string first.
         std::string create = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
         sqlite3_finalize(s);
         sqlite3_close(db);
         // The definition now matches, so the refusal has to come from the missing store id and
         // not from the table check.
         rawSql(f, create + ";");
     },
     "not a Groundwork preference store"},
    {"TextValue", [](const fs::path& f) { storeThenForce(f, "INSERT INTO prefs VALUES ('Bad', 'abc');"); },
     "key 'Bad' holds abc (text), not a 32-bit integer"},
    {"RealValue", [](const fs::path& f) { storeThenForce(f, "INSERT INTO prefs VALUES ('Bad', 1.5);"); },
     "not a 32-bit integer"},
    {"ValueOutOfInt32Range",
     [](const fs::path& f) { storeThenForce(f, "INSERT INTO prefs VALUES ('Bad', 2147483648);"); },
     "holds 2147483648 (integer)"},
    {"BlobKey", [](const fs::path& f) { storeThenForce(f, "INSERT INTO prefs VALUES (x'00ff', 1);"); },
     "a key is not text (blob)"},
    {"UnknownSchemaVersion", [](const fs::path& f) { storeThenForce(f, "PRAGMA user_version = 9;"); },
     "unknown schema version 9"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PreferenceStoreDamaged, ::testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreferenceStoreTest, SecondDamageInTheSameSecondGetsItsOwnAsideName) {
    writeBytes(file(), std::string(4096, 'x'));
    // The temporary store moves the bad file aside and is closed again at once, so the second
    // round follows almost immediately. An aside name built from the time alone would then be the
    // same twice and one file would replace the other.
    PreferenceStore::openFile(file());
    writeBytes(file(), std::string(4096, 'y'));
    PreferenceStore::openFile(file());
    EXPECT_EQ(asideFiles(dir.path()).size(), 2u);
}

// ---- nowhere to write ----

TEST_F(PreferenceStoreTest, FolderThatCannotBeMadeKeepsValuesInMemoryUntilItCanBe) {
    // A regular file where the folder should be: no one, not even root, can create a file in it.
    writeBytes(dir.path() / "notAFolder", "x");
    fs::path target = dir.path() / "notAFolder" / "prefs.sqlite";

    auto store = PreferenceStore::openFile(target);

    EXPECT_TRUE(loggedError(target.string())) << allLog();
    EXPECT_TRUE(loggedError("kept in memory")) << allLog();
    store->setInt("LevelsCleared", 3);
    EXPECT_EQ(store->getInt("LevelsCleared"), 3);
    // Pending and not MemoryOnly: no existing progress is hidden here, so trying again later can
    // do no harm.
    EXPECT_EQ(store->status().saving, PreferenceStore::Saving::Pending);
    // flush reports failure while the obstacle is still there, and the waiting value must survive
    // the attempt.
    EXPECT_FALSE(store->flush());

    // The obstacle goes: the next write makes the store, with what waited.
    fs::remove(dir.path() / "notAFolder");
    fs::create_directory(dir.path() / "notAFolder");
    // No explicit flush is needed: this write tries to open the store again and takes
    // LevelsCleared along with it.
    store->setInt("Sound", 1);
    EXPECT_EQ(store->status().saving, PreferenceStore::Saving::Saved) << store->status().reason;
    store.reset();
    auto reopened = PreferenceStore::openFile(target);
    EXPECT_EQ(reopened->getInt("LevelsCleared"), 3);
    EXPECT_EQ(reopened->getInt("Sound"), 1);
}

// ---- a write that returned survives the process being killed ----

bool readIndex(int fd, int32_t& index) {
    char* out = reinterpret_cast<char*>(&index);
    size_t got = 0;
    // A pipe may deliver fewer bytes than asked for, so reading goes on until the whole integer is
    // there. On end of file or an error the result is false and index may be partly filled, so
    // callers use it only after true.
    while (got < sizeof index) {
        ssize_t n = read(fd, out + got, sizeof index - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveSIGKILL) {
    // The kill comes at different ages of the store, from just after its first writes to dozens of
    // commits later.
    for (int killAfter : {1, 4, 15, 40}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " acknowledgements");
        // A file of its own for each round keeps keys from an earlier round from passing as
        // survivors.
        fs::path f = dir.path() / ("kill-" + std::to_string(killAfter) + ".sqlite");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            auto store = PreferenceStore::openFile(f);
            for (int32_t i = 0; i < 1000000; ++i) {
                // The value is derived from the index, so the parent can check it without being
                // told: key3 must hold 22. It is at least 1, so a lost key that reads as 0 cannot
                // match.
                store->setInt("key" + std::to_string(i), i * 7 + 1);
                store->setInt("counter", i);  // one key overwritten again and again
                // The acknowledgement goes out after both setInt calls have returned, so receiving
                // i means that keyi and counter were reported as saved.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
            }
            _exit(0);
        }
        // The parent must give up its write end, or the draining loop below would wait for ever
        // after the child's death.
        close(fds[1]);
        int32_t index = -1, acknowledged = -1;
        // Indexes start at 0, so four acknowledgements leave acknowledged at 3.
        for (int seen = 0; seen < killAfter && readIndex(fds[0], index); ++seen) acknowledged = index;
        kill(child, SIGKILL);                                   // most likely in the middle of the next write
        while (readIndex(fds[0], index)) acknowledged = index;  // acknowledged before it died
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The child must have died from the signal. Had it ended by itself, the round would say
        // nothing about being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // This guards the test itself: had the pipe closed early, the loop below would check too
        // few keys or none.
        ASSERT_GE(acknowledged, killAfter - 1);

        auto store = PreferenceStore::openFile(f);
        EXPECT_EQ(store->file(), f);
        EXPECT_EQ(Log::errorCount(), 0) << allLog();
        for (int32_t i = 0; i <= acknowledged; ++i) {
            std::string key = "key" + std::to_string(i);
            ASSERT_TRUE(store->hasKey(key)) << key;
            ASSERT_EQ(store->getInt(key), i * 7 + 1) << key;
        }
        // The write in flight when the kill came may or may not have made it; nothing older is
        // lost.
        EXPECT_GE(store->getInt("counter"), acknowledged);
        // The child may have saved the next counter and died before acknowledging it, but it
        // cannot be further ahead, because it sends each index before starting on the next.
        EXPECT_LE(store->getInt("counter"), acknowledged + 1);
    }
}

// ---- Prefs, the game's access point ----

TEST(PrefsTest, WithNothingInstalledUsesAMemoryStoreSilently) {
    // Installing null selects the built-in memory store, so current() still returns something
    // usable.
    Prefs::install(nullptr);
    Log::clear();
    ASSERT_NE(Prefs::current(), nullptr);
    EXPECT_TRUE(Prefs::current()->file().empty());
    Prefs::setInt("PrefsTestKey", 5);
    EXPECT_EQ(Prefs::getInt("PrefsTestKey"), 5);
    EXPECT_TRUE(Prefs::hasKey("PrefsTestKey"));
    // No log lines at all are allowed, not merely no errors: code that runs without an installed
    // store should stay quiet.
    EXPECT_TRUE(Log::lines().empty());
}

TEST(PrefsTest, ForwardsToTheInstalledStore) {
    auto store = PreferenceStore::inMemory();
    Prefs::install(store.get());
    EXPECT_EQ(Prefs::current(), store.get());
    Prefs::setInt("LevelsCleared", 9);
    // Values are checked in both directions, here and two lines down, which shows that Prefs works
    // on the installed store itself and not on a copy.
    EXPECT_EQ(store->getInt("LevelsCleared"), 9);
    store->setInt("1levelStars", 3);
    EXPECT_EQ(Prefs::getInt("1levelStars"), 3);
    EXPECT_FALSE(Prefs::hasKey("absent"));
    Prefs::install(nullptr);
    EXPECT_NE(Prefs::current(), store.get());
}

TEST(PrefsTest, ADestroyedStoreUninstallsItself) {
    auto store = PreferenceStore::inMemory();
    Prefs::install(store.get());
    // The store is destroyed while still installed. Prefs holds a plain pointer, so the store's
    // end has to withdraw it.
    store.reset();
    ASSERT_NE(Prefs::current(), nullptr);
    Prefs::setInt("k", 1);  // goes to the fallback, not to freed memory
    EXPECT_EQ(Prefs::getInt("k"), 1);
}

// ---- the data folder ----

class DataDirTest : public ::testing::Test {
protected:
    // The environment belongs to the whole process, so the values are saved here and put back in
    // TearDown. An unset variable is recorded as nullopt, which is not the same as one set to an
    // empty text.
    void SetUp() override {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // The value is copied into a string, because a later setenv may invalidate the pointer
            // that getenv returned.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // saved was filled in the order of names, so one index serves both.
        for (size_t i = 0; i < std::size(names); ++i) set(names[i], saved[i]);
        // The override is process-wide as well, and an empty path removes it.
        setDataDirectoryOverride({});
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    static constexpr const char* names[] = {"GROUNDWORK_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    TempDir dir;
};

TEST_F(DataDirTest, PrecedenceTable) {
    using S = std::optional<std::string>;
    const std::string t = dir.path().string();
    struct Case {
        const char* name;
        // The four sources in falling order of precedence. An empty optional leaves that source
        // unset, while an empty text sets the variable to nothing; the table has rows for both.
        S flag, env, xdg, home;
        std::string expected;
    };
    const Case cases[] = {
        {"flag beats all", t + "/flag", t + "/env", t + "/xdg", t + "/home", t + "/flag"},
        {"variable beats XDG", {}, t + "/env", t + "/xdg", t + "/home", t + "/env"},
        {"empty variable is unset", {}, "", t + "/xdg", t + "/home", t + "/xdg/groundwork"},
        {"XDG beats HOME", {}, {}, t + "/xdg", t + "/home", t + "/xdg/groundwork"},
        {"relative XDG is ignored", {}, {}, "relative/xdg", t + "/home", t + "/home/.local/share/groundwork"},
        {"empty XDG is unset", {}, {}, "", t + "/home", t + "/home/.local/share/groundwork"},
        {"HOME last", {}, {}, {}, t + "/home", t + "/home/.local/share/groundwork"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The override is set for each case, with an empty path where there is no flag, so that
        // the folder from the first case does not stay in force.
        setDataDirectoryOverride(c.flag ? fs::path(*c.flag) : fs::path());
        set("GROUNDWORK_DATA_DIR", c.env);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // The environment changes between cases within one process, so dataDirectory has to look
        // at it again on each call. A remembered answer would fail from the second case on.
        fs::path got = dataDirectory();
        EXPECT_EQ(got, fs::path(c.expected));
        EXPECT_TRUE(fs::is_directory(got));  // created
    }
}

TEST_F(DataDirTest, FolderThatCannotBeCreatedIsReportedNotFatal) {
    Log::clear();
    // The temporary stream closes at the end of the statement, leaving a regular file where a
    // parent folder would be needed.
    std::ofstream(dir.path() / "file") << "x";
    setDataDirectoryOverride(dir.path() / "file" / "data");
    // The wanted path is returned even though it could not be created; the failure is reported
    // through the log alone.
    EXPECT_EQ(dataDirectory(), dir.path() / "file" / "data");
    EXPECT_TRUE(loggedError((dir.path() / "file" / "data").string())) << allLog();
}

}  // namespace
}  // namespace gw
