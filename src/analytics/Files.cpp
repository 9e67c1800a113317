#include "analytics/Files.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/log.h"

namespace gw {

namespace {
// A separator (either kind, so that a name means the same on every system) or a NUL, which would
// cut the path short.
bool leavesTheFolder(std::string_view part) { return part.find_first_of(std::string_view("/\\\0", 3)) != part.npos; }
}  // namespace

std::string Files::GetUniqueFilename(const std::string& folder, const std::string& filename,
                                     const std::string& extension) {
    for (const auto& [what, part] : {std::pair{"file name", &filename}, std::pair{"extension", &extension}}) {
        if (!leavesTheFolder(*part)) continue;
        Log::error("Files.GetUniqueFilename in \"" + folder + "\": the " + what + " \"" + *part +
                   "\" holds a path separator and would leave the folder; no name given");
        return {};
    }
    std::filesystem::path dir(folder);
    for (unsigned long long a = 1;; ++a) {
        std::string name = filename + std::to_string(a);
        std::error_code ec;
        // Anything already there takes the name, a folder as much as a file.
        if (!std::filesystem::exists(dir / (name + "." + extension), ec)) return name;
    }
}

GW_REGISTER(Files);

}  // namespace gw
