#include "platform/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <system_error>
#include <thread>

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
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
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
    Damaged,      // not a database, corrupt, or not ours: move it aside
    Unavailable,  // nothing says the file is bad, but it could not be opened or read: leave it be
};

struct Attempt {
    Outcome outcome = Outcome::Opened;
    std::string reason;
};

// Only these say something about the file's contents. A full disk, an I/O error, a lock, a
// permission or a read-only folder say nothing about them, and the file must be kept.
bool isDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_FORMAT:
            return true;
        default:
            return false;
    }
}

bool isLock(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// A write refused for good for this run: the file or its folder cannot be written by us.
bool isReadOnly(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

Outcome classify(int code) { return isDamage(code) ? Outcome::Damaged : Outcome::Unavailable; }

// Waiting for another program's lock: the first write that meets a lock waits for it a while;
// once one has given up, the next ones do not wait (a frame must not stall on every write) until
// a write gets through again. Shared by every connection the store opens over its life.
struct LockPolicy {
    std::chrono::milliseconds wait{1000};
    bool mayWait = true;
    int waits = 0;
    std::chrono::steady_clock::time_point started;

    static int onBusy(void* self, int count) {
        auto& p = *static_cast<LockPolicy*>(self);
        if (!p.mayWait) return 0;
        auto now = std::chrono::steady_clock::now();
        if (count == 0) {
            p.started = now;
            ++p.waits;
        }
        if (now - p.started >= p.wait) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(count < 4 ? 1 : 5));
        return 1;
    }
};

// The SQLite side: one open connection and the statements a running store needs.
class Database {
public:
    explicit Database(LockPolicy& lock) : lock_(lock) {}
    ~Database() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }

    struct Opened {
        Attempt attempt;
        // Read, but a write was refused just now (writeCode, writeReason): by a read-only file or
        // folder, a full disk, a lock... The values read are good all the same.
        int writeCode = SQLITE_OK;
        std::string writeReason;
    };

    // Opens `file`, checks that it is an intact store of ours and reads every entry into `values`,
    // all in one transaction, and proves on the way that the file can be written.
    Opened open(const fs::path& file, Values& values);

    // One transaction: every key in `rows` (all keys removed first when `clearFirst`). When another
    // connection changed the file since this one last looked, `fresh` gets the file's rows as they
    // were before this write. On failure nothing changes and the code comes back with `reason`.
    int write(bool clearFirst, const std::vector<std::pair<std::string, int32_t>>& rows, std::optional<Values>& fresh,
              std::string& reason);

    // False when another connection may have written since this one last read or wrote. Never
    // waits: a file locked by someone else is a file that may be changing.
    bool unchanged() {
        bool mayWait = lock_.mayWait;
        lock_.mayWait = false;
        int64_t version = 0;
        bool same = dataVersion(version) == SQLITE_OK && version == knownVersion_;
        lock_.mayWait = mayWait;
        return same;
    }

private:
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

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
            code = SQLITE_OK;
            return true;
        }
        if (code == SQLITE_DONE) {
            text.clear();
            code = SQLITE_OK;
            return true;
        }
        return false;
    }

    int dataVersion(int64_t& version) {
        std::string text;
        int code = SQLITE_OK;
        if (!single("PRAGMA data_version", text, code)) return code;
        version = std::atoll(text.c_str());
        return SQLITE_OK;
    }

    Attempt fail(Outcome outcome, std::string reason) { return {outcome, std::move(reason)}; }
    Attempt failWithDb(int code) { return {classify(code), sqlite3_errmsg(db_)}; }

    Attempt checkIntact();
    Attempt checkOurs(bool& needsSchema);
    Attempt readRows(Values& values);
    int createSchema();
    int upsert(std::string_view key, int32_t value);

    LockPolicy& lock_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    int64_t knownVersion_ = -1;
    bool schemaReady_ = false;
};

Database::Opened Database::open(const fs::path& file, Values& values) {
    Opened r;
    int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        r.attempt = fail(Outcome::Unavailable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        return r;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_handler(db_, &LockPolicy::onBusy, &lock_);

    // Durability. A rollback journal with synchronous=FULL: a commit has reached the disk (journal,
    // file, journal reset, each fsynced) before sqlite3_step returns, so neither a killed process
    // nor a power cut loses a write that returned, and a transaction half written is rolled back
    // by the next open. Not WAL: a WAL file cannot even be read where its -shm file cannot be made
    // (a full disk, a read-only folder), and the game reads far more than it writes. PERSIST keeps
    // the journal file between transactions, so a disk that fills up later still has room for the
    // journal of the small updates the game makes. A file left in WAL mode by an older build is
    // turned back here (it stays WAL, and still works, while another program has it open).
    std::string mode;
    int code = SQLITE_OK;
    if (!single("PRAGMA journal_mode = PERSIST", mode, code)) {
        r.attempt = failWithDb(code);
        return r;
    }
    if (mode != "persist") Log::warning("preferences " + file.string() + ": the journal stays '" + mode + "'");
    if (!single("PRAGMA synchronous = FULL", mode, code)) {
        r.attempt = failWithDb(code);
        return r;
    }

    // A writing transaction when we may: another copy of the game setting up the same new file
    // then waits for us (or we for it) and never sees it half made. Where writing is refused, a
    // reading one, and the refusal is remembered.
    bool writing = true;
    rc = exec("BEGIN IMMEDIATE");
    if (rc != SQLITE_OK) {
        if (isDamage(rc)) {
            r.attempt = failWithDb(rc);
            return r;
        }
        writing = false;
        r.writeCode = rc;
        r.writeReason = sqlite3_errmsg(db_);
        if (isLock(rc)) lock_.mayWait = false;
        rc = exec("BEGIN");
        if (rc != SQLITE_OK) {
            r.attempt = failWithDb(rc);
            return r;
        }
    }

    // The schema first (the first read, so "not a database" surfaces there), then the rows (a
    // named bad value is a better message than the integrity check's "CHECK constraint failed"),
    // then every page.
    bool needsSchema = false;
    Attempt a = checkOurs(needsSchema);
    if (a.outcome == Outcome::Opened && !needsSchema) a = readRows(values);
    if (a.outcome == Outcome::Opened && !needsSchema) a = checkIntact();
    if (a.outcome != Outcome::Opened) {
        exec("ROLLBACK");
        values.clear();
        r.attempt = a;
        return r;
    }
    if (writing) {
        // A new file gets its schema; an old one gets a write that changes nothing, which proves
        // the file, its folder (for the journal) and the disk take writes.
        std::string probe = "PRAGMA user_version = " + std::to_string(schemaVersion);
        rc = needsSchema ? createSchema() : exec(probe.c_str());
        if (rc == SQLITE_OK) rc = exec("COMMIT");
        if (rc != SQLITE_OK) {
            r.writeCode = rc;
            r.writeReason = sqlite3_errmsg(db_);
            if (isLock(rc)) lock_.mayWait = false;
            if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        } else {
            schemaReady_ = true;
        }
    } else {
        exec("COMMIT");
        schemaReady_ = !needsSchema;
    }
    if (sqlite3_db_readonly(db_, "main") == 1 && r.writeCode == SQLITE_OK) {
        r.writeCode = SQLITE_READONLY;
        r.writeReason = "the file is read-only";
    }
    dataVersion(knownVersion_);
    return r;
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
    if (!single("SELECT count(*) FROM sqlite_master", objects, code) || !single("PRAGMA application_id", appId, code) ||
        !single("PRAGMA user_version", version, code) ||
        !single("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", tableSql, code))
        return failWithDb(code);
    // A brand-new (or zero-length) file: nothing in it yet, ours to set up.
    needsSchema = false;
    if (objects == "0" && appId == "0" && version == "0") {
        needsSchema = true;
        return {};
    }
    if (tableSql.empty()) return fail(Outcome::Damaged, "it has no 'prefs' table");
    if (tableSql != createTableSql)
        return fail(Outcome::Damaged, "its 'prefs' table has an unexpected definition: " + tableSql);
    if (appId != std::to_string(applicationId))
        return fail(Outcome::Damaged, "it is not a Groundwork preference store (application_id " + appId + ")");
    if (version != std::to_string(schemaVersion)) return fail(Outcome::Damaged, "unknown schema version " + version);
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
            return fail(Outcome::Damaged, "key '" + key + "' holds " + columnText(s.get(), 1) + " (" + valueType +
                                              "), not a 32-bit integer");
        values.insert_or_assign(std::move(key), int32_t(value));
    }
    if (rc != SQLITE_DONE) return failWithDb(rc);
    return {};
}

// Inside a writing transaction, after checkOurs found the file empty. IF NOT EXISTS although the
// transaction already keeps everyone else out: a schema is never an error for being there.
int Database::createSchema() {
    std::string script = std::string(createTableSql).insert(std::strlen("CREATE TABLE "), "IF NOT EXISTS ") +
                         "; PRAGMA application_id = " + std::to_string(applicationId) +
                         "; PRAGMA user_version = " + std::to_string(schemaVersion) + ";";
    return exec(script.c_str());
}

int Database::upsert(std::string_view key, int32_t value) {
    if (!upsert_) {
        int rc = sqlite3_prepare_v2(db_, upsertSql, -1, &upsert_, nullptr);
        if (rc != SQLITE_OK) return rc;
    }
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data() ? key.data() : "", int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, value);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Database::write(bool clearFirst, const std::vector<std::pair<std::string, int32_t>>& rows,
                    std::optional<Values>& fresh, std::string& reason) {
    fresh.reset();
    int64_t version = -1;
    int rc = exec("BEGIN IMMEDIATE");
    if (rc == SQLITE_OK) rc = dataVersion(version);
    if (rc == SQLITE_OK && !schemaReady_) {
        // The schema could not be made when the file was opened (a full disk, say); someone else
        // may have made it since, with values of theirs.
        bool needsSchema = false;
        Attempt a = checkOurs(needsSchema);
        if (a.outcome != Outcome::Opened) {
            reason = a.reason;
            rc = a.outcome == Outcome::Damaged ? SQLITE_CORRUPT : SQLITE_ERROR;
        } else if (needsSchema) {
            rc = createSchema();
        } else {
            fresh.emplace();
            Attempt read = readRows(*fresh);
            if (read.outcome != Outcome::Opened) {
                reason = read.reason;
                rc = read.outcome == Outcome::Damaged ? SQLITE_CORRUPT : SQLITE_ERROR;
            }
        }
    } else if (rc == SQLITE_OK && version != knownVersion_) {
        fresh.emplace();
        Attempt read = readRows(*fresh);
        if (read.outcome != Outcome::Opened) {
            reason = read.reason;
            rc = read.outcome == Outcome::Damaged ? SQLITE_CORRUPT : SQLITE_ERROR;
        }
    }
    if (rc == SQLITE_OK && clearFirst) rc = exec("DELETE FROM prefs");
    for (size_t i = 0; rc == SQLITE_OK && i < rows.size(); ++i) rc = upsert(rows[i].first, rows[i].second);
    if (rc == SQLITE_OK) rc = exec("COMMIT");
    if (rc != SQLITE_OK) {
        if (reason.empty()) reason = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        if (isLock(rc)) lock_.mayWait = false;
        fresh.reset();
        return rc;
    }
    schemaReady_ = true;
    knownVersion_ = version;  // our own commit does not change what data_version says to us
    lock_.mayWait = true;
    return SQLITE_OK;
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
    for (int n = 2; fs::exists(fs::symlink_status(candidate, ec)); ++n) candidate = base + "-" + std::to_string(n);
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
    LockPolicy lock;
    std::unique_ptr<Database> db;  // null while the file is to be created later
    Values values;                 // what the game sees
    // Keys whose value is not in the file (yet), and a clear() not carried out on it yet.
    std::set<std::string, std::less<>> unsaved;
    bool clearPending = false;
    Saving saving = Saving::MemoryOnly;
    std::string reason;
    int batchDepth = 0;

    std::string name() const { return "preferences " + file.string(); }
    void save(const std::string& what);
    bool reopen(const std::string& what);
    void rebuild(const std::string& why, const std::string& what);
    void failed(const std::string& why, const std::string& what);
    void merge(const Values& fresh);
};

// The file's rows as another program left them, under what this run has not saved yet.
void PreferenceStore::Impl::merge(const Values& fresh) {
    for (auto it = values.begin(); it != values.end();)
        if (!unsaved.contains(it->first) && !fresh.contains(it->first))
            it = values.erase(it);
        else
            ++it;
    for (const auto& [key, value] : fresh)
        if (!unsaved.contains(key)) values.insert_or_assign(key, value);
}

void PreferenceStore::Impl::failed(const std::string& why, const std::string& what) {
    // One error per cause, not one per write: a full disk may last a while.
    bool news = saving != Saving::Pending || reason != why;
    saving = Saving::Pending;
    reason = why;
    if (news)
        Log::error(name() + ": cannot save " + what + " (" + why + "); " + std::to_string(unsaved.size()) +
                   " value(s) are kept in memory and saved once the file can be written again");
}

// Opens the file again (after it could not be created). False when it still cannot be written.
bool PreferenceStore::Impl::reopen(const std::string& what) {
    auto fresh = std::make_unique<Database>(lock);
    Values read;
    Database::Opened r = fresh->open(file, read);
    if (r.attempt.outcome == Outcome::Damaged) {
        fresh.reset();
        fs::path aside = asidePath(file);
        std::error_code ec;
        if (!moveAside(file, aside, ec)) {
            failed(r.attempt.reason + ", and it cannot be moved aside: " + ec.message(), what);
            return false;
        }
        Log::error(name() + ": damaged (" + r.attempt.reason + "); moved it to " + aside.string() +
                   " and started a fresh store");
        fresh = std::make_unique<Database>(lock);
        read.clear();
        r = fresh->open(file, read);
    }
    if (r.attempt.outcome != Outcome::Opened) {
        failed(r.attempt.reason, what);
        return false;
    }
    if (!clearPending) merge(read);
    db = std::move(fresh);
    if (r.writeCode != SQLITE_OK) {
        failed(r.writeReason, what);
        return false;
    }
    return true;
}

// The file went bad under a running game: keep it for whoever wants to look, and put what the
// game holds into a fresh one, so nothing the player did is lost.
void PreferenceStore::Impl::rebuild(const std::string& why, const std::string& what) {
    db.reset();
    fs::path aside = asidePath(file);
    std::error_code ec;
    if (!moveAside(file, aside, ec)) {
        Log::error(name() + ": damaged while in use (" + why + ") and cannot be moved aside (" + ec.message() +
                   "); preferences are kept in memory for this run only");
        saving = Saving::MemoryOnly;
        reason = why;
        file.clear();
        return;
    }
    Log::error(name() + ": damaged while in use (" + why + "); moved it to " + aside.string() +
               " and saving every value to a fresh store");
    clearPending = false;
    for (const auto& [key, value] : values) unsaved.emplace(key);
    if (!reopen(what)) return;
    std::vector<std::pair<std::string, int32_t>> rows;
    for (const auto& key : unsaved) rows.emplace_back(key, values.at(key));
    std::optional<Values> ignored;
    std::string reason2;
    if (db->write(false, rows, ignored, reason2) != SQLITE_OK) return failed(reason2, what);
    unsaved.clear();
    saving = Saving::Saved;
    reason.clear();
}

// Writes everything waiting, in one transaction.
void PreferenceStore::Impl::save(const std::string& what) {
    if (batchDepth > 0 || saving == Saving::ReadOnly || saving == Saving::MemoryOnly) return;
    if (unsaved.empty() && !clearPending) return;
    if (!db && !reopen(what)) return;
    std::vector<std::pair<std::string, int32_t>> rows;
    rows.reserve(unsaved.size());
    for (const auto& key : unsaved)
        if (auto it = values.find(key); it != values.end()) rows.emplace_back(key, it->second);
    std::optional<Values> fresh;
    std::string why;
    int rc = db->write(clearPending, rows, fresh, why);
    if (rc != SQLITE_OK) {
        if (isDamage(rc)) return rebuild(why, what);
        return failed(why, what);
    }
    if (fresh && !clearPending) merge(*fresh);
    if (saving == Saving::Pending)
        Log::info(name() + ": saved again (" + std::to_string(rows.size()) + " value(s) that were waiting)");
    unsaved.clear();
    clearPending = false;
    saving = Saving::Saved;
    reason.clear();
}

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() {
    Prefs::uninstall(this);
    auto& d = *impl_;
    if (d.saving != Saving::Pending && d.saving != Saving::Saved) return;
    if (d.unsaved.empty() && !d.clearPending) return;
    d.batchDepth = 0;
    d.lock.mayWait = true;  // one last wait: this is the last chance
    d.save("on closing");
    if (d.saving == Saving::Pending) {
        std::string keys;
        for (const auto& key : d.unsaved) keys += (keys.empty() ? "'" : ", '") + key + "'";
        Log::error(d.name() + ": closing with " + std::to_string(d.unsaved.size()) + " value(s) never saved (" +
                   d.reason + "): " + keys);
    }
}

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() {
    auto impl = std::make_unique<Impl>();
    impl->reason = "the store lives in memory";
    return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
}

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file) { return openFile(file, Options{}); }

std::unique_ptr<PreferenceStore> PreferenceStore::openFile(const fs::path& file, const Options& options) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    impl->lock.wait = std::chrono::milliseconds(std::max(0, options.lockWaitMilliseconds));
    auto made = [&impl] { return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl))); };
    std::error_code ec, folderError;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), folderError);
    // Something worth keeping is there: it must never be overwritten with what a run that could
    // not read it went on to write.
    auto size = fs::file_size(file, ec);
    const bool hasContent = !ec && size > 0;

    auto db = std::make_unique<Database>(impl->lock);
    Database::Opened r = db->open(file, impl->values);
    const std::string name = impl->name();
    bool movedAside = false;

    if (r.attempt.outcome == Outcome::Damaged) {
        db.reset();  // close before renaming
        impl->values.clear();
        fs::path aside = asidePath(file);
        if (!moveAside(file, aside, ec)) {
            Log::error(name + ": damaged (" + r.attempt.reason + ") and cannot be moved aside (" + ec.message() +
                       "); the file is left as it is and preferences are kept in memory "
                       "for this run only");
            impl->file.clear();
            impl->reason = r.attempt.reason;
            return made();
        }
        Log::error(name + ": damaged (" + r.attempt.reason + "); moved it to " + aside.string() +
                   " and started a fresh store");
        movedAside = true;
        db = std::make_unique<Database>(impl->lock);
        r = db->open(file, impl->values);
        // A file we just created cannot be damaged; if it somehow is, it is as good as unwritable.
        if (r.attempt.outcome == Outcome::Damaged) r.attempt.outcome = Outcome::Unavailable;
    }
    if (r.attempt.outcome == Outcome::Unavailable) {
        impl->values.clear();
        impl->reason = r.attempt.reason;
        if (folderError)
            impl->reason = "cannot create the folder " + file.parent_path().string() + ": " + folderError.message() +
                           "; " + impl->reason;
        if (hasContent && !movedAside) {
            Log::error(name + ": cannot be read (" + impl->reason +
                       "); the file is left as it is, and preferences are kept in memory for "
                       "this run only");
            impl->file.clear();
            impl->saving = Saving::MemoryOnly;
            return made();
        }
        // Nothing there to lose: what the game writes waits in memory for the file to be made.
        Log::error(name + ": cannot be created (" + impl->reason +
                   "); preferences are kept in memory and saved once it can be");
        impl->saving = Saving::Pending;
        return made();
    }
    impl->db = std::move(db);
    impl->saving = Saving::Saved;
    if (r.writeCode != SQLITE_OK) {
        impl->reason = r.writeReason;
        if (isReadOnly(r.writeCode)) {
            impl->saving = Saving::ReadOnly;
            Log::error(name + ": cannot be written (" + r.writeReason +
                       "); its values are read, but nothing will be saved in this run");
        } else {
            impl->saving = Saving::Pending;
            Log::error(name + ": cannot be written now (" + r.writeReason +
                       "); its values are read, and changes are kept in memory and saved once "
                       "it can be written again");
        }
    }
    return made();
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
    auto& d = *impl_;
    auto it = d.values.find(key);
    // Already in the file with this value: skip the fsync (some callers write the same value
    // again and again) -- but only while no one else has written the file since we looked.
    if (it != d.values.end() && it->second == value && !d.unsaved.contains(key) && !d.clearPending &&
        (d.saving != Saving::Saved || d.db->unchanged()))
        return;
    if (it == d.values.end())
        d.values.emplace(std::string(key), value);
    else
        it->second = value;
    if (d.file.empty()) return;
    d.unsaved.emplace(key);
    d.save("'" + std::string(key) + "' = " + std::to_string(value));
}

void PreferenceStore::clear() {
    auto& d = *impl_;
    d.values.clear();
    d.unsaved.clear();
    if (d.file.empty()) return;
    d.clearPending = true;
    d.save("the clearing of every key");
}

void PreferenceStore::beginBatch() { ++impl_->batchDepth; }

void PreferenceStore::endBatch() {
    auto& d = *impl_;
    if (d.batchDepth == 0) return;
    if (--d.batchDepth == 0) d.save(std::to_string(d.unsaved.size()) + " value(s) written together");
}

bool PreferenceStore::flush() {
    auto& d = *impl_;
    if (d.batchDepth == 0) d.save("what was waiting");
    return d.unsaved.empty() && !d.clearPending;
}

PreferenceStore::Status PreferenceStore::status() const {
    const auto& d = *impl_;
    return {d.saving, d.unsaved.size(), d.reason, d.lock.waits};
}

std::vector<std::pair<std::string, int32_t>> PreferenceStore::entries() const {
    return {impl_->values.begin(), impl_->values.end()};
}

const fs::path& PreferenceStore::file() const { return impl_->file; }

}  // namespace gw
