#pragma once
// One language's texts by text key, read from content/strings/<language>.json:
//
//   {"language": "Spanish", "strings": {"menu.play": "Jugar", ...}}
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class StringTable {
public:
    // Reads a table. A file that cannot be read or parsed, or that is not a table of the expected
    // language, gives nothing; a single entry that is not text is skipped. Either way each problem
    // goes to `problems` with the file and the place in it.
    static std::optional<StringTable> read(const std::filesystem::path& file, std::string_view language,
                                           std::vector<std::string>& problems);
    static std::optional<StringTable> parse(const std::string& text, const std::string& fileName,
                                            std::string_view language, std::vector<std::string>& problems);

    const std::string* find(std::string_view key) const;
    size_t size() const { return texts_.size(); }
    std::vector<std::string> keys() const;

private:
    std::map<std::string, std::string, std::less<>> texts_;
};

}  // namespace gw
