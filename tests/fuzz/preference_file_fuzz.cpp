// Opens arbitrary bytes as a preference store file, reads every key, writes a few and opens it
// again. Nothing may crash or hang, whatever the file holds, and the store must hold together:
// values are 32-bit integers read back as written, a store that says it saved a value has it in
// the file, and a file it has written is never taken for damaged when it is opened again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/log.h"
#include "platform/preference_store.h"

namespace {
namespace fs = std::filesystem;
using gw::PreferenceStore;

void check(bool condition) {
    if (!condition) std::abort();
}

// A folder of its own for each input, memory-backed where possible: each input is written,
// opened, written to and opened again, and fsyncs on a disk would make that slow.
class Folder {
public:
    Folder() {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "gw-prefs-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~Folder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

bool movedAside(const fs::path& folder) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Store files are a few pages; much larger inputs only slow the search down.
    if (size > 256 * 1024) return 0;
    gw::Log::setEcho(false);
    gw::Log::clear();
    Folder folder;
    const fs::path file = folder.path() / "prefs.sqlite";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }

    using Saving = PreferenceStore::Saving;
    auto store = PreferenceStore::openFile(file);
    auto before = store->entries();
    for (const auto& [key, value] : before) {
        check(store->hasKey(key));
        check(store->getInt(key) == value);
    }
    // A batch, then a write over a key the file had (or a new one): the last write of a key wins.
    std::string key = before.empty() ? std::string("LevelsCleared") : before.front().first;
    auto expected = [&key](std::string_view name, int32_t value) { return name == key ? -7 : value; };
    store->beginBatch();
    store->setInt("FirstTime", 1);
    store->setInt("Score", INT32_MAX);
    store->setInt("Cash", INT32_MIN);
    store->endBatch();
    store->setInt(key, -7);
    auto holds = [&](const PreferenceStore& s) {
        return s.getInt(key) == -7 && s.getInt("FirstTime") == expected("FirstTime", 1) &&
               s.getInt("Score") == expected("Score", INT32_MAX) && s.getInt("Cash") == expected("Cash", INT32_MIN);
    };
    check(holds(*store));
    const bool saved = store->status().saving == Saving::Saved;
    const bool asideAfterFirst = movedAside(folder.path());
    store.reset();

    gw::Log::clear();
    auto again = PreferenceStore::openFile(file);
    if (saved) {
        check(holds(*again));
        // Only the first open may have found damage: what the store wrote itself is sound.
        check(movedAside(folder.path()) == asideAfterFirst);
        check(again->status().saving == Saving::Saved);
    }
    again.reset();
    return 0;
}
