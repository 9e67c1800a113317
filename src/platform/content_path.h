#pragma once
// Files that content data names by a plain name (a sprite, a texture, a sound clip) live in a
// folder of their own inside the content folder, and never outside it: the name is a relative
// path below that folder without "..", and the file it comes to, links followed, must lie inside
// the folder too. Prefab paths are confined the same way (scene_parser.cpp).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace gw {

// The name's own shape: false with the reason for an empty name, an absolute path, a ".." part,
// or a NUL or other control character.
bool isContentName(std::string_view name, std::string& why);

// folder/NAME.EXT when the name is sound and the file (if there is one) lies inside the folder;
// nothing with the reason otherwise. A file that does not exist is not an error here.
std::optional<std::filesystem::path> contentFile(const std::filesystem::path& folder, std::string_view name,
                                                 std::string_view extension, std::string& why);

}  // namespace gw
