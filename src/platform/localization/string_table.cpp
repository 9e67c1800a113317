/*
 * Turns a JSON file into a map of texts by key. read fetches the content and hands it to parse,
 * which checks from the outside in: syntax, root object, language, then the strings object. A
 * fault at any of these levels gives no table, while a bad entry costs only itself, so a returned
 * table can still come with problems. Problems are appended to the caller's list, which is not
 * cleared first.
 */
#include "platform/localization/string_table.h"

#include <nlohmann/json.hpp>

#include "platform/json_text.h"

namespace gw {

std::optional<StringTable> StringTable::read(const std::filesystem::path& file, std::string_view language,
                                             std::vector<std::string>& problems) {
    std::string text, why;
    if (!readContentText(file, text, why)) {
        problems.push_back(file.string() + ": " + why);
        return std::nullopt;
    }
    return parse(text, file.string(), language, problems);
}

std::optional<StringTable> StringTable::parse(const std::string& text, const std::string& fileName,
                                              std::string_view language, std::vector<std::string>& problems) {
    // The last argument turns exceptions off, so bad syntax comes back as a discarded value;
    // jsonSyntaxError then goes over the text again to find the place.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        problems.push_back(fileName + ": " + jsonSyntaxError(text));
        return std::nullopt;
    }
    if (!doc.is_object()) {
        problems.push_back(fileName + ": /: expected an object with \"language\" and \"strings\"");
        return std::nullopt;
    }
    auto lang = doc.find("language");
    if (lang == doc.end() || !lang->is_string()) {
        problems.push_back(fileName + ": /language: expected the language's name as a string");
        return std::nullopt;
    }
    // The comparison is exact, case included, which catches a table saved under another language's
    // file name.
    if (lang->get<std::string>() != language) {
        problems.push_back(fileName + ": /language: the table is for \"" + lang->get<std::string>() + "\", not \"" +
                           std::string(language) + "\"");
        return std::nullopt;
    }
    auto strings = doc.find("strings");
    if (strings == doc.end() || !strings->is_object()) {
        problems.push_back(fileName + ": /strings: expected an object of text keys and texts");
        return std::nullopt;
    }
    StringTable table;
    for (auto it = strings->begin(); it != strings->end(); ++it) {
        if (!it->is_string()) {
            problems.push_back(fileName + ": /strings/" + it.key() + ": expected a text, got " + it->type_name() +
                               " (entry skipped)");
            continue;
        }
        table.texts_.emplace(it.key(), it->get<std::string>());
    }
    return table;
}

// The map's std::less<> lets a string_view be looked up without building a string. The pointer
// refers into this table and lasts only as long as it does.
const std::string* StringTable::find(std::string_view key) const {
    auto it = texts_.find(key);
    return it == texts_.end() ? nullptr : &it->second;
}

std::vector<std::string> StringTable::keys() const {
    std::vector<std::string> out;
    for (auto& [k, v] : texts_) out.push_back(k);
    return out;
}

}  // namespace gw
