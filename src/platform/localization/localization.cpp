/*
 * Finds texts by key in per-language tables that are read from disk on first use and then kept,
 * along with a note of those that failed, until the folder changes. Lookups and setLanguage both
 * go through table(), so a switch happens only once the new table has loaded; the constructor
 * takes the remembered language without reading it. Each runtime holds its own instance, but
 * changes_ is shared by them all and rises on a successful setLanguage and on setFolder.
 */
#include "platform/localization/localization.h"

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/runtime.h"
#include "platform/scene_loader.h"

namespace gw {

namespace {
std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}
}  // namespace

// The order is part of the saved data, because the preference holds an index: Spanish is stored as
// 1. Add new names at the end, or remembered choices will point to another language.
const std::vector<std::string>& Localization::languages() {
    static const std::vector<std::string> names{"English", "Spanish", "Japanese", "French", "Italian",
                                                "German",  "Chinese", "Korean",   "Russian"};
    return names;
}

Localization::Localization() {
    if (Prefs::hasKey(preferenceKey)) {
        int i = Prefs::getInt(preferenceKey);
        // The stored number may be out of range, such as -1 or 9 with nine names, so it is checked
        // before it is used as an index.
        if (i >= 0 && i < int(languages().size()))
            language_ = languages()[size_t(i)];
        else
            Log::warning("localization: the remembered language " + std::to_string(i) +
                         " is not one of ours; using English");
    }
}

// Without a runtime, callers share one static instance, whose language and tables are separate
// from those of any runtime.
Localization& Localization::get() {
    Runtime* rt = Runtime::current();
    if (!rt) {
        static Localization detached;
        return detached;
    }
    if (Localization* l = rt->service<Localization>()) return *l;
    return rt->addService(std::make_unique<Localization>());
}

// Clearing the tables also ends the life of pointers handed out by table(), and clearing
// unreadable_ lets a failed language be tried again.
void Localization::setFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    tables_.clear();
    unreadable_.clear();
    warned_.clear();
    ++changes_;
}

std::filesystem::path Localization::folder() const {
    if (!folder_.empty()) return folder_;
    // A content tree without string tables of its own (a test's fixture tree) uses the game's.
    std::error_code ec;
    // The error_code form makes is_directory answer false, not throw, when the folder cannot be
    // examined.
    if (Runtime* rt = Runtime::current(); rt && !rt->scenes().contentRoot().empty())
        if (auto own = rt->scenes().contentRoot() / "strings"; std::filesystem::is_directory(own, ec)) return own;
    return defaultContentRoot() / "strings";
}

std::filesystem::path Localization::tableFile(std::string_view language) const {
    std::string file(language);
    // The parameter is unsigned char because tolower is undefined for negative values.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return folder() / (file + ".json");
}

const StringTable* Localization::table(const std::string& language) {
    if (auto it = tables_.find(language); it != tables_.end()) return &it->second;
    // A failed table is not read again, so its errors are logged once and not on every lookup.
    if (unreadable_.count(language)) return nullptr;
    std::vector<std::string> problems;
    std::optional<StringTable> t = StringTable::read(tableFile(language), language, problems);
    for (auto& p : problems) Log::error("localization: " + p);
    if (!t) {
        unreadable_.insert(language);
        return nullptr;
    }
    return &tables_.emplace(language, std::move(*t)).first->second;
}

bool Localization::setLanguage(std::string_view name) {
    const auto& known = languages();
    auto it = std::find(known.begin(), known.end(), name);
    if (it == known.end()) {
        Log::error("localization: unknown language \"" + std::string(name) + "\" (known: " + joined(known) +
                   "); the language stays " + language_);
        return false;
    }
    // The table is loaded before anything changes, so a failure leaves the language, the
    // preference and the counter as they were.
    if (!table(*it)) {
        Log::error("localization: no usable string table for " + *it + " (" + tableFile(*it).string() +
                   "); the language stays " + language_);
        return false;
    }
    language_ = *it;
    Prefs::setInt(preferenceKey, int(it - known.begin()));
    ++changes_;
    return true;
}

std::string Localization::text(std::string_view key, std::string_view where) {
    if (const StringTable* t = table(language_))
        if (const std::string* s = t->find(key)) return *s;
    std::string k(key);
    if (warned_.insert(language_ + "/" + k).second)
        Log::warning("localization: no " + language_ + " text for \"" + k + "\"" +
                     (where.empty() ? std::string() : " (asked by \"" + std::string(where) + "\")"));
    // When English is current its table has just been searched, so the fallback is skipped.
    if (language_ != "English")
        if (const StringTable* en = table("English"))
            if (const std::string* s = en->find(key)) return *s;
    return k;
}

bool Localization::hasText(std::string_view key) {
    const StringTable* t = table(language_);
    return t && t->find(key);
}

bool Localization::isKey(std::string_view text) {
    // Ordinary texts are turned away before any table is searched: "Dig here" has a space, while
    // "task.dig_pile" goes on to the lookup.
    if (text.empty() || text.find(' ') != std::string_view::npos || text.find('.') == std::string_view::npos)
        return false;
    const StringTable* english = table("English");
    return english && english->find(text);
}

}  // namespace gw
