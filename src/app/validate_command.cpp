// `groundwork validate [PATH]`: checks scene, prefab and build-list files and prints every problem.
#include <cstdio>
#include <filesystem>

#include "app/command_line.h"
#include "app/commands.h"
#include "platform/scene_loader.h"
#include "platform/type_info.h"

namespace gw::app {

namespace fs = std::filesystem;

namespace {

// Prefab paths inside a file are relative to the content folder it belongs to: the nearest folder
// above it that holds a build list or is called content/.
fs::path contentRootFor(const fs::path& file) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(file, ec);
    if (ec) full = fs::absolute(file, ec);
    for (fs::path dir = full.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(dir / "build.json", ec) || dir.filename() == "content") return dir;
        if (dir == dir.parent_path()) break;
    }
    return defaultContentRoot();
}

}  // namespace

int runValidate(const std::vector<std::string>& args) {
    ValidateArguments arguments;
    if (auto exitCode = readValidateArguments(args, arguments)) return *exitCode;
    fs::path target = arguments.path.value_or(defaultContentRoot());
    std::error_code ec;
    fs::path root = fs::is_directory(target, ec) ? target : contentRootFor(target);
    SceneLoader loader(root);
    int files = 0;
    std::vector<SceneProblem> problems = loader.validate(target, files);
    for (auto& p : problems) std::printf("%s\n", p.toString().c_str());
    // Two script types under one name would make every scene that names it build the wrong one.
    std::vector<std::string> clashes = TypeRegistry::duplicateNames();
    for (auto& name : clashes)
        std::printf("types: two types are registered as \"%s\"; scene files get the first one\n", name.c_str());
    size_t count = problems.size() + clashes.size();
    std::printf("%d file%s checked, %zu problem%s\n", files, files == 1 ? "" : "s", count, count == 1 ? "" : "s");
    std::fflush(stdout);
    return count == 0 ? 0 : 1;
}

}  // namespace gw::app
