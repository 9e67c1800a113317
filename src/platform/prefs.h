#pragma once
// The game's access point to the preference store: `Prefs::getInt("LevelsCleared")`. It forwards
// to whichever store the app installed (the file in the data folder, or a test's own store).
// With none installed it uses a process-wide in-memory store, so a test that never installs one
// still runs (and keeps nothing).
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
};

}  // namespace gw
