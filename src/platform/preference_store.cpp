#include "platform/preference_store.h"

#include <sqlite3.h>

#include <charconv>
#include <chrono>
#include <ctime>
#include <map>
#include <set>
#include <system_error>

#include "platform/log.h"
#include "platform/prefs.h"

namespace gw {
namespace fs = std::filesystem;

namespace {

// The file's identity: application_id says "this is ours" ('GWPF'), user_version its layout.
constexpr int32_t applicationId = 0x47575046;
constexpr int schemaVersion = 1;

// The schema itself refuses anything but a text key and a 32-bit integer value, so no other
// program (or bug of ours) can put a float or a string where the game expects a number. The
// definition is also compared letter for letter on open: a file with any other `prefs` table is
// not ours.
constexpr const char* createTableSql =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL CHECK (typeof(key) = 'text'), "
    "value INTEGER NOT NULL CHECK (typeof(value) = 'integer' AND value BETWEEN -2147483648 AND "
    "2147483647)) WITHOUT ROWID";

constexpr const char* upsertSql =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";

using Values = std::map<std::string, int32_t, std::less<>>;

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool prepared() const { return rc_ == SQLITE_OK && stmt_; }
    int prepareCode() const { return rc_; }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_OK;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(stmt, column))) : std::string();
}

// What went wrong with an attempt to open the file, which decides what we do about it.
enum class Outcome {
    Opened,
    Damaged,      // not a database, corrupt, not ours, bad rows, unreadable: move it aside
    Unavailable,  // fine as far as we know, but we cannot write it (or it is locked): leave it be
};

struct Attempt {
    Outcome outcome = Outcome::Opened;
    std::string reason;
};

// A locked file or a machine out of memory says nothing about the file's contents; anything
// else that stops us reading it counts as damage, as the design asks.
Outcome classify(int code) {
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM: return Outcome::Unavailable;
        default: return Outcome::Damaged;
    }
}

// The SQLite side: one open connection and the statements a running store needs.
class Database {
public:
    ~Database() {
        sqlite3_finalize(upsert_);
        sqlite3_finalize(deleteAll_);
        sqlite3_close(db_);
    }

    // Opens `file`, checks that it is an intact store of ours and reads every entry into `values`.
    Attempt open(const fs::path& file, Values& values);

    bool upsert(std::string_view key, int32_t value, std::string& reason) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data() ? key.data() : "", int(key.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, value);
        return finish(upsert_, reason);
    }

    bool deleteAll(std::string& reason) {
        sqlite3_reset(deleteAll_);
        return finish(deleteAll_, reason);
    }

private:
    // Runs a statement to completion. In autocommit mode SQLITE_DONE means the change is
    // committed, and with synchronous=FULL it has been fsynced.
    bool finish(sqlite3_stmt* stmt, std::string& reason) {
        int rc = sqlite3_step(stmt);
        bool ok = rc == SQLITE_DONE;
        if (!ok) reason = sqlite3_errmsg(db_);
        sqlite3_reset(stmt);
        return ok;
    }

    Attempt fail(Outcome outcome, std::string reason) { return {outcome, std::move(reason)}; }
    Attempt failWithDb(int code) { return {classify(code), sqlite3_errmsg(db_)}; }

    // Runs a statement expected to give one row with one column (the PRAGMAs we ask).
    bool single(const char* sql, std::string& text, int& code) {
        Statement s(db_, sql);
        if (!s.prepared()) {
            code = s.prepareCode();
            return false;
        }
        code = sqlite3_step(s.get());
        if (code == SQLITE_ROW) {
            text = columnText(s.get(), 0);
            return true;
        }
        if (code == SQLITE_DONE) {
            text.clear();
            return true;
        }
        return false;
    }

    Attempt checkIntact();
    Attempt checkOurs(bool& needsSchema);
    Attempt readRows(Values& values);
    Attempt setUpForWriting(bool needsSchema);

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

Attempt Database::open(const fs::path& file, Values& values) {
    std::error_code ec;
    bool existed = fs::exists(fs::symlink_status(file, ec));
    int rc =
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A file that is there but cannot be opened is unreadable (damage); a file we could not
        // create means the folder is the problem.
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return fail(existed ? Outcome::Damaged : Outcome::Unavailable, reason);
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game holding the write lock: wait a little rather than fail a write.
    sqlite3_busy_timeout(db_, 2000);

    // The schema first (the first read, so "not a database" surfaces there), then the rows (a
    // named bad value is a better message than the integrity check's "CHECK constraint failed"),
    // then every page.
    bool needsSchema = false;
    if (auto a = checkOurs(needsSchema); a.outcome != Outcome::Opened) return a;
    if (!needsSchema)
        if (auto a = readRows(values); a.outcome != Outcome::Opened) return a;
    if (auto a = checkIntact(); a.outcome != Outcome::Opened) return a;
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(Outcome::Unavailable, "the file is read-only");
    return setUpForWriting(needsSchema);
}

Attempt Database::checkIntact() {
    std::string result;
    int code = SQLITE_OK;
    if (!single("PRAGMA integrity_check", result, code)) return failWithDb(code);
    if (result != "ok") return fail(Outcome::Damaged, "integrity check failed: " + result);
    return {};
}

Attempt Database::checkOurs(bool& needsSchema) {
    std::string objects, appId, version, tableSql;
    int code = SQLITE_OK;
    if (!single("SELECT count(*) FROM sqlite_master", objects, code) ||
        !single("PRAGMA application_id", appId, code) ||
        !single("PRAGMA user_version", version, code) ||
        !single("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tableSql,
                code))
        return failWithDb(code);
    // A brand-new (or zero-length) file: nothing in it yet, ours to set up.
    if (objects == "0" && appId == "0" && version == "0") {
        needsSchema = true;
        return {};
    }
    if (tableSql.empty()) return fail(Outcome::Damaged, "it has no 'prefs' table");
    if (tableSql != createTableSql)
        return fail(Outcome::Damaged,
                    "its 'prefs' table has an unexpected definition: " + tableSql);
    if (appId != std::to_string(applicationId))
        return fail(Outcome::Damaged,
                    "it is not a Groundwork preference store (application_id " + appId + ")");
    if (version != std::to_string(schemaVersion))
        return fail(Outcome::Damaged, "unknown schema version " + version);
    return {};
}

// The schema's checks should make a bad row impossible, but a file can be edited by anything;
// every row is checked once so the game never sees a value it could not have written.
Attempt Database::readRows(Values& values) {
    Statement s(db_, "SELECT key, value, typeof(key), typeof(value) FROM prefs");
    if (!s.prepared()) return failWithDb(s.prepareCode());
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        std::string key = columnText(s.get(), 0);
        std::string keyType = columnText(s.get(), 2);
        std::string valueType = columnText(s.get(), 3);
        if (keyType != "text") return fail(Outcome::Damaged, "a key is not text (" + keyType + ")");
        sqlite3_int64 value = sqlite3_column_int64(s.get(), 1);
        if (valueType != "integer" || value < INT32_MIN || value > INT32_MAX)
            return fail(Outcome::Damaged, "key '" + key + "' holds " + columnText(s.get(), 1) +
                                              " (" + valueType + "), not a 32-bit integer");
        values.emplace(std::move(key), int32_t(value));
    }
    if (rc != SQLITE_DONE) return failWithDb(rc);
    return {};
}

Attempt Database::setUpForWriting(bool needsSchema) {
    // Durability. WAL with synchronous=FULL: a commit appends the change to the -wal file and
    // fsyncs it before sqlite3_step returns. A killed process therefore loses nothing that
    // returned (the bytes are in the kernel after write(), and on disk after the fsync), and a
    // power cut loses nothing either, which synchronous=NORMAL would not promise (it only fsyncs
    // at checkpoints). The price is one fsync per write, which the game pays a few times per level
    // at most; unchanged values are not rewritten (see setInt). Where WAL is not available (no
    // shared memory on the filesystem) SQLite keeps its rollback journal, which with FULL is just
    // as durable, only slower.
    std::string mode;
    int code = SQLITE_OK;
    if (!single("PRAGMA journal_mode = WAL", mode, code))
        return fail(Outcome::Unavailable, sqlite3_errmsg(db_));
    if (mode != "wal")
        Log::warning("preferences: WAL is not available here, using the '" + mode + "' journal");
    if (!single("PRAGMA synchronous = FULL", mode, code))
        return fail(Outcome::Unavailable, sqlite3_errmsg(db_));

    if (needsSchema) {
        // One transaction, so a file is either empty or fully set up, never half.
        std::string script = std::string("BEGIN IMMEDIATE; ") + createTableSql +
                             "; PRAGMA application_id = " + std::to_string(applicationId) +
                             "; PRAGMA user_version = " + std::to_string(schemaVersion) +
                             "; COMMIT;";
        if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::string reason = sqlite3_errmsg(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(Outcome::Unavailable, reason);
        }
    }
    if (sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM prefs", -1, &deleteAll_, nullptr) != SQLITE_OK)
        return fail(Outcome::Unavailable, sqlite3_errmsg(db_));
    return {};
}

// prefs.sqlite -> prefs.sqlite.damaged-20250101-120000 (UTC), with -2, -3... if that is taken.
fs::path asidePath(const fs::path& file) {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    std::string base = file.string() + ".damaged-" + stamp;
    fs::path candidate = base;
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Moves the file and its SQLite companions aside together, so the damaged copy can still be
// opened as it was. The companions must not stay behind: an old -wal next to a fresh file would be
// replayed into it.
bool moveAside(const fs::path& file, const fs::path& aside, std::error_code& ec) {
    fs::rename(file, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path companion = file.string() + suffix;
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(companion, ignored))) continue;
        fs::rename(companion, aside.string() + suffix, ignored);
        if (ignored) fs::remove(companion, ignored);
    }
    return true;
}

}  // namespace

struct PreferenceStore::Impl {
    fs::path file;  // empty in memory
    std::unique_ptr<Database> db;
    Values values;
    // Keys whose last write did not reach the file, so an unchanged value is still retried.
    std::set<std::string, std::less<>> unsaved;
};

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() { Prefs::uninstall(this); }

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::make_unique<Impl>()));
}

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file) {
    auto impl = std::make_unique<Impl>();
    std::error_code ec, folderError;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), folderError);

    auto db = std::make_unique<Database>();
    Attempt attempt = db->open(file, impl->values);
    const std::string name = file.string();

    if (attempt.outcome == Outcome::Damaged) {
        db.reset();  // close before renaming
        impl->values.clear();
        fs::path aside = asidePath(file);
        if (!moveAside(file, aside, ec)) {
            Log::error("preferences " + name + ": damaged (" + attempt.reason +
                       ") and cannot be moved aside (" + ec.message() +
                       "); the file is left as it is and preferences are kept in memory "
                       "for this run only");
            return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
        }
        Log::error("preferences " + name + ": damaged (" + attempt.reason + "); moved it to " +
                   aside.string() + " and started a fresh store");
        db = std::make_unique<Database>();
        attempt = db->open(file, impl->values);
        // A file we just created cannot be damaged; if it somehow is, it is as good as unwritable.
        if (attempt.outcome == Outcome::Damaged) attempt.outcome = Outcome::Unavailable;
    }
    if (attempt.outcome == Outcome::Unavailable) {
        // Whatever was read stays readable; nothing written from here on is saved.
        if (folderError)
            attempt.reason = "cannot create the folder " + file.parent_path().string() + ": " +
                             folderError.message() + "; " + attempt.reason;
        Log::error("preferences " + name + ": cannot be written (" + attempt.reason +
                   "); preferences are kept in memory for this run only");
        return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
    }
    impl->file = file;
    impl->db = std::move(db);
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::optional<int32_t> PreferenceStore::parseInt32(std::string_view text) {
    // from_chars takes an optional '-' and digits only: no whitespace, no '+', no base prefix.
    if (text.empty()) return std::nullopt;
    int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

int32_t PreferenceStore::getInt(std::string_view key) const {
    auto it = impl_->values.find(key);
    return it == impl_->values.end() ? 0 : it->second;
}

bool PreferenceStore::hasKey(std::string_view key) const { return impl_->values.contains(key); }

void PreferenceStore::setInt(std::string_view key, int32_t value) {
    auto& values = impl_->values;
    auto it = values.find(key);
    // Already on disk with this value: skip the fsync (some callers write every frame).
    if (it != values.end() && it->second == value && !impl_->unsaved.contains(key)) return;
    if (it == values.end())
        values.emplace(std::string(key), value);
    else
        it->second = value;
    if (!impl_->db) return;

    std::string reason;
    if (impl_->db->upsert(key, value, reason)) {
        if (auto u = impl_->unsaved.find(key); u != impl_->unsaved.end()) impl_->unsaved.erase(u);
        return;
    }
    impl_->unsaved.emplace(key);
    Log::error("preferences " + impl_->file.string() + ": cannot save '" + std::string(key) +
               "' = " + std::to_string(value) + " (" + reason +
               "); the value holds for this run only");
}

void PreferenceStore::clear() {
    impl_->values.clear();
    impl_->unsaved.clear();
    std::string reason;
    if (impl_->db && !impl_->db->deleteAll(reason))
        Log::error("preferences " + impl_->file.string() + ": cannot clear the file (" + reason +
                   "); it is cleared for this run only");
}

std::vector<std::pair<std::string, int32_t>> PreferenceStore::entries() const {
    return {impl_->values.begin(), impl_->values.end()};
}

const fs::path& PreferenceStore::file() const { return impl_->file; }

}  // namespace gw
