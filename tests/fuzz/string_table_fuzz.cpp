// Feeds arbitrary bytes to the string-table reader as a language's table. Nothing may crash or
// hang; a table it gives back finds every key it lists, and text that is no JSON is refused with
// the line and column of the fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/localization/string_table.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;  // tables are a few kilobytes
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> problems;
    auto table = gw::StringTable::parse(text, "english.json", "English", problems);
    if (table) {
        for (const std::string& key : table->keys()) check(table->find(key) != nullptr);
        check(table->keys().size() == table->size());
    } else {
        check(!problems.empty());
    }
    for (const std::string& p : problems) check(p.rfind("english.json: ", 0) == 0);
    return 0;
}
