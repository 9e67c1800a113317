#pragma once
// Where a content file's JSON goes wrong, said the same way for every kind of file (scenes,
// prefabs, the build list, string tables, materials).
#include <filesystem>
#include <string>

namespace gw {

// The first fault of a JSON text as "malformed JSON at line L, column C: reason"; empty when the
// text is sound JSON. A number too large for a double (1e400) is a fault at its place too.
std::string jsonSyntaxError(const std::string& text);

// Reads a whole content file; false with the reason, plainly put, when there is no such file, a
// folder (or a device) stands where the file should, or it cannot be read.
bool readContentText(const std::filesystem::path& file, std::string& text, std::string& why);

}  // namespace gw
