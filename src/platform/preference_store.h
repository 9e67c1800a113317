#pragma once
// The persistent key-value store of 32-bit signed integers that holds all state outliving a scene
// (levels cleared, stars, rewards watched, settings). Backed by an SQLite file in the data folder.
//
// - getInt of an absent key is 0; hasKey tells absent from a stored 0.
// - Keys are case-sensitive UTF-8 text, compared byte for byte.
// - setInt is visible to every later read at once and is committed to disk before it returns.
// - A damaged or unreadable file is moved aside with a logged error and a fresh store starts; if
//   no file can be written at all the store lives in memory for the run, again with an error.
//   Opening never fails and never throws.
//
// Reads are served from a copy kept in memory (the game may read every frame), so one file should
// be opened by one store at a time. Not thread-safe: the game touches preferences from its main
// thread only.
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

    // Opens (or creates) the store in `file`. Always returns a usable store; see above for what
    // happens to a damaged file or an unwritable folder.
    static std::unique_ptr<PreferenceStore> openFile(const std::filesystem::path& file);
    // A store that keeps nothing beyond the process.
    static std::unique_ptr<PreferenceStore> inMemory();

    // The whole text must be a decimal 32-bit signed integer: an optional '-' and digits, nothing
    // else (no spaces, no '+', no fraction, no overflow). For callers that parse text, such as the
    // scenario runner's `pref KEY VALUE`.
    static std::optional<int32_t> parseInt32(std::string_view text);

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
    // The backing file; empty when the store lives in memory (including after a fallback).
    const std::filesystem::path& file() const;

private:
    struct Impl;
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace gw
