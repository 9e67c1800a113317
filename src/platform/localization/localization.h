#pragma once
// The game's languages and the current one. Texts are looked up by text key in the current
// language's string table (content/strings/<language>.json, the file name in lower case); a key
// the table lacks falls back to English, then to the key itself (with one warning per key and
// language). Changing the language renders every localized UI text again, active or not.
//
// The choice is remembered in the preference store under "Localization.Language" (the index in
// languages()), so the game starts in the language last chosen.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/localization/string_table.h"

namespace gw {

class Localization {
public:
    Localization();
    // The current runtime's localization, installed on first use.
    static Localization& get();

    // English, Spanish, Japanese, French, Italian, German, Chinese, Korean, Russian.
    static const std::vector<std::string>& languages();
    static constexpr const char* preferenceKey = "Localization.Language";

    const std::string& language() const { return language_; }
    // Makes the language current. An unknown name, or a language whose table cannot be read, is a
    // logged error and the current language stays.
    bool setLanguage(std::string_view name);
    // The text of a key in the current language. `where` names the asker in the warning about a
    // missing key.
    std::string text(std::string_view key, std::string_view where = {});
    bool hasText(std::string_view key);  // in the current language's own table
    // Whether a text is a text key ("task.dig_pile"): one the English table holds. Scene data may
    // give a key where code shows a text (task lists, loading texts), and the text follows the
    // language like any localized one.
    bool isKey(std::string_view text);

    // Counts the changes of language (and of the tables' folder) in any runtime, so that a text
    // shown by key knows to look its key up again without the language knowing who shows texts.
    static unsigned changes() { return changes_; }

    // The folder of the string tables; content/strings unless set. Setting it drops what was read.
    void setFolder(std::filesystem::path folder);
    std::filesystem::path folder() const;
    std::filesystem::path tableFile(std::string_view language) const;

private:
    const StringTable* table(const std::string& language);  // read on first use; null if unreadable

    std::string language_ = "English";
    std::filesystem::path folder_;
    std::map<std::string, StringTable> tables_;
    std::set<std::string> unreadable_;    // tables already reported
    std::set<std::string> warned_;        // "language/key" already reported missing
    static inline unsigned changes_ = 1;  // a text's first read always looks its key up
};

}  // namespace gw
