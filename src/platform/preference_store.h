#pragma once
// The persistent key-value store of 32-bit signed integers that holds all state outliving a scene
// (levels cleared, stars, rewards watched, settings). Backed by an SQLite file in the data folder.
//
// - getInt of an absent key is 0; hasKey tells absent from a stored 0.
// - Keys are case-sensitive UTF-8 text, compared byte for byte.
// - setInt is visible to every later read at once and is committed to disk before it returns,
//   unless the file cannot be written just then (see below).
// - Writes made inside a batch (beginBatch/endBatch, or Prefs::Batch) reach the file together in
//   one transaction when the outermost batch ends: a crash keeps all of them or none.
// - Only a file that is not a database, is corrupt or is not ours is moved aside (with a logged
//   error) for a fresh store. Anything else that stops a write (a full disk, an I/O error, a lock
//   held by another program, a folder that went away) leaves the file as it is: the values stay
//   in memory, the error is logged once, and they are saved by a later write or flush() once the
//   file can be written again. A read-only file or folder is read and never written.
//   Opening never fails and never throws.
//
// Reads are served from a copy kept in memory (the game may read every frame). Another program
// writing the same file is noticed by the store's writes (SQLite's data version): a write is
// never skipped because of a cached value the file no longer holds. Not thread-safe: the game
// touches preferences from its main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gw {

class PreferenceStore {
public:
    // The file name the game uses inside dataDirectory().
    static constexpr std::string_view defaultFileName = "prefs.sqlite";

    // Whether what the game sees is on disk.
    enum class Saving {
        Saved,       // every value is in the file
        Pending,     // some values wait in memory for the file to become writable again
        ReadOnly,    // the file (or its folder) is read-only: its values were read, none is saved
        MemoryOnly,  // no file: an in-memory store, or a file that could not be read at all
    };
    struct Status {
        Saving saving = Saving::Saved;
        size_t unsaved = 0;  // keys whose value is not in the file yet
        std::string reason;  // why not, when not Saved
        int lockWaits = 0;   // times a write waited for another program's lock
    };

    struct Options {
        // How long one write may wait for a lock held by another program. Only the first write
        // of a lock waits; the ones after it keep their values in memory until the lock is gone.
        int lockWaitMilliseconds = 1000;
    };

    // Opens (or creates) the store in `file`. Always returns a usable store; see above for what
    // happens to a damaged file or an unwritable folder.
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file);
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file, const Options& options);
    // A store that keeps nothing beyond the process.
    static std::unique_ptr<PreferenceStore> inMemory();

    // The whole text must be a decimal 32-bit signed integer: an optional '-' and digits, nothing
    // else (no spaces, no '+', no fraction, no overflow). For callers that parse text, such as the
    // scenario runner's `pref KEY VALUE`.
    static std::optional<int32_t> parseInt32(std::string_view text);

    // Saves what is waiting (with one last wait for a lock) and says what could not be saved.
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int32_t getInt(std::string_view key) const;
    void setInt(std::string_view key, int32_t value);
    bool hasKey(std::string_view key) const;
    // Removes every key (tests, `sim` `prefs fresh`); the game itself never deletes a key.
    void clear();
    // Every key with its value, sorted by key (byte order).
    std::vector<std::pair<std::string, int32_t>> entries() const;
    // The backing file; empty when the store lives in memory only.
    const std::filesystem::path& file() const;

    // Batches nest; writes inside are seen by reads at once and saved when the outermost ends.
    void beginBatch();
    void endBatch();
    // Tries now to save whatever waits in memory; true when nothing is left waiting.
    bool flush();
    Status status() const;

private:
    struct Impl;
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
