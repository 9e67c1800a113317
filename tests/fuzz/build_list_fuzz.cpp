// Feeds arbitrary bytes to the build-list reader as content/build.json. Nothing may crash or
// hang, and the entries it accepts hold together: indices from 0, none twice, no name twice, and
// every scene file inside the content folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/scene_parser.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    if (size > 256 * 1024) return 0;
    static const fs::path root = fs::weakly_canonical(GW_SOURCE_DIR "/content");
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<gw::SceneProblem> problems;
    gw::SceneParser parser(root, problems);
    auto entries = parser.parseBuildList(text, "build.json");
    if (!entries) check(!problems.empty());
    if (entries) {
        std::set<int> indices;
        std::set<std::string> names;
        for (auto& e : *entries) {
            check(e.index >= 0);
            check(indices.insert(e.index).second);
            check(names.insert(e.name).second);
            fs::path inside = fs::weakly_canonical(root / e.file).lexically_relative(root);
            check(!inside.empty() && *inside.begin() != "..");
        }
    }
    for (auto& p : problems) check(p.file == "build.json");
    return 0;
}
