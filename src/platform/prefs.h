#pragma once
// The game's access point to the preference store: `Prefs::getInt("LevelsCleared")`. It forwards
// to whichever store the app installed (the file in the data folder, or a test's own store).
// With none installed it uses a process-wide in-memory store, so a test that never installs one
// still runs (and keeps nothing).
//
// Keys that belong together are written inside a Batch, so that a crash keeps all of them or none:
//
//     Prefs::Batch firstLaunch;
//     Prefs::setInt("FirstTime", 1);
//     Prefs::setInt("LevelsCleared", 1);
//     ...                                  // saved together when firstLaunch goes out of scope
#include <cstdint>
#include <string_view>

namespace gw {

class PreferenceStore;

class Prefs {
public:
    static int32_t getInt(std::string_view key);  // 0 when absent
    static void setInt(std::string_view key, int32_t value);
    static bool hasKey(std::string_view key);

    // Installs `store` (not owned; it must outlive its installation). nullptr goes back to the
    // process-wide in-memory store.
    static void install(PreferenceStore* store);
    // The store calls go to; never null.
    static PreferenceStore* current();
    // Uninstalls `store` if it is the current one. A store does this itself when destroyed, so an
    // installed store that goes away never leaves Prefs pointing at nothing.
    static void uninstall(const PreferenceStore* store);

    // Writes made while a Batch lives are seen by every read at once and reach the file in one
    // transaction when it ends (or at commit()); a process that dies before then has written none
    // of them. Batches nest: the outermost one saves. A batch belongs to the store installed when
    // it began, which must outlive it.
    class Batch {
    public:
        Batch();
        ~Batch() { commit(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // Ends the batch now; the destructor then does nothing.
        void commit();

    private:
        PreferenceStore* store_;
    };
};

}  // namespace gw
