/*
 * Turns a name found in content data into a file path confined to one folder. The name's shape is
 * checked first, without touching the disk; then the links are resolved and the result is compared
 * with the folder.
 */
#include "platform/content_path.h"

namespace gw {

namespace fs = std::filesystem;

bool isContentName(std::string_view name, std::string& why) {
    if (name.empty()) {
        why = "an empty name";
        return false;
    }
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            why = "a control character in the name";
            return false;
        }
    fs::path p{std::string(name)};
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        why = "an absolute path";
        return false;
    }
    for (const fs::path& part : p)
        if (part == "..") {
            why = "a \"..\" in the name";
            return false;
        }
    return true;
}

std::optional<fs::path> contentFile(const fs::path& folder, std::string_view name, std::string_view extension,
                                    std::string& why) {
    if (!isContentName(name, why)) return std::nullopt;
    // The extension is appended as given, so it must bring its own dot: "hero" and ".png" make
    // hero.png.
    fs::path file = folder / (std::string(name) + std::string(extension));
    // Links are followed: one inside the folder that points out of it leaves it all the same.
    std::error_code fileError, folderError;
    // The weak form accepts a path whose last parts do not exist, so a missing file still
    // resolves.
    fs::path real = fs::weakly_canonical(file, fileError);
    fs::path realFolder = fs::weakly_canonical(folder, folderError);
    if (fileError || folderError) {
        why = "cannot be resolved (" + (fileError ? fileError : folderError).message() + ")";
        return std::nullopt;
    }
    // For the folder /c/tex, a link to /c/other/a.png comes out as ../other/a.png and is refused.
    fs::path inside = real.lexically_relative(realFolder);
    if (inside.empty() || *inside.begin() == ".." || inside.is_absolute()) {
        why = "a link out of the folder";
        return std::nullopt;
    }
    return real;
}

}  // namespace gw
