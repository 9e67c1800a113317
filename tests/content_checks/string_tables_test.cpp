// The shipped string tables: every language has every key English has, and no more, and a text of
// several words is the language's own sentence, not the English one copied across.
#include <gtest/gtest.h>

#include "platform/localization/localization.h"
#include "platform/localization/string_table.h"
#include "platform/scene_loader.h"

namespace gw::checks {
namespace {

std::optional<StringTable> tableOf(const std::string& language, std::vector<std::string>& problems) {
    std::string file = language;
    for (char& c : file) c = char(std::tolower(static_cast<unsigned char>(c)));
    return StringTable::read(defaultContentRoot() / "strings" / (file + ".json"), language, problems);
}

TEST(StringTables, EveryLanguageHasEveryKeyInItsOwnWords) {
    std::vector<std::string> problems;
    auto english = tableOf("English", problems);
    ASSERT_TRUE(english);
    for (const std::string& language : Localization::languages()) {
        if (language == "English") continue;
        SCOPED_TRACE(language);
        auto table = tableOf(language, problems);
        ASSERT_TRUE(table);
        for (const std::string& key : english->keys()) {
            const std::string* own = table->find(key);
            if (!own) {
                ADD_FAILURE() << key << " is missing";
                continue;
            }
            const std::string& en = *english->find(key);
            if (*own == en && en.find(' ') != std::string::npos)
                ADD_FAILURE() << key << " is the English text \"" << en << "\"";
        }
        for (const std::string& key : table->keys())
            if (!english->find(key)) ADD_FAILURE() << key << " is not an English key";
    }
    for (auto& p : problems) ADD_FAILURE() << p;
}

}  // namespace
}  // namespace gw::checks
