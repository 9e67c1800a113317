#include "platform/scene_loader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_parser.h"

namespace gw {

namespace fs = std::filesystem;

namespace {

std::optional<SceneBuilder> builderFor(std::shared_ptr<const ScenePlan> plan) {
    if (!plan) return std::nullopt;
    return SceneBuilder([plan](Scene& scene) {
        Runtime* rt = Runtime::current();
        if (!rt) {
            Log::error(plan->file + ": cannot be built: there is no runtime");
            return;
        }
        plan->build(*rt, scene);
    });
}

// Only scene, prefab and build-list files are checked; other data (string tables, fonts) lives in
// folders of its own.
enum class FileKind { Skip, SceneOrPrefab, BuildList };

FileKind kindInFolder(const fs::path& relative) {
    if (relative.extension() != ".json") return FileKind::Skip;
    if (relative == "build.json") return FileKind::BuildList;
    for (auto it = relative.begin(); it != relative.end() && std::next(it) != relative.end(); ++it)
        if (*it == "scenes" || *it == "prefabs") return FileKind::SceneOrPrefab;
    return FileKind::Skip;
}

}  // namespace

std::string SceneProblem::toString() const {
    if (jsonPath.empty()) return file + ": " + reason;
    return file + ": " + jsonPath + ": " + reason;
}

SceneLoader::SceneLoader(fs::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

std::optional<SceneBuilder> SceneLoader::read(const fs::path& file, std::vector<SceneProblem>& problems) {
    SceneParser parser(contentRoot_, problems);
    std::string text;
    if (!readTextFile(file, text)) {
        problems.push_back({parser.displayName(file), "", "cannot be read (no such file)"});
        return std::nullopt;
    }
    return builderFor(parser.parseScene(text, parser.displayName(file)));
}

std::optional<SceneBuilder> SceneLoader::readText(const std::string& text, const std::string& name,
                                                  std::vector<SceneProblem>& problems) {
    SceneParser parser(contentRoot_, problems);
    return builderFor(parser.parseScene(text, name));
}

std::optional<std::vector<BuildEntry>> SceneLoader::readBuildList(const fs::path& file,
                                                                  std::vector<SceneProblem>& problems) {
    SceneParser parser(contentRoot_, problems);
    std::string text;
    if (!readTextFile(file, text)) {
        problems.push_back({parser.displayName(file), "", "cannot be read (no such file)"});
        return std::nullopt;
    }
    return parser.parseBuildList(text, parser.displayName(file));
}

std::vector<SceneProblem> SceneLoader::validate(const fs::path& fileOrFolder) {
    int checked = 0;
    return validate(fileOrFolder, checked);
}

std::vector<SceneProblem> SceneLoader::validate(const fs::path& fileOrFolder, int& filesChecked) {
    std::vector<SceneProblem> problems;
    // One session for the whole run: a prefab used by many scenes is checked, and reported, once.
    SceneParser parser(contentRoot_, problems);
    filesChecked = 0;
    auto check = [&](const fs::path& file, FileKind kind) {
        ++filesChecked;
        if (kind == FileKind::BuildList) {
            std::string text;
            if (!readTextFile(file, text))
                problems.push_back({parser.displayName(file), "", "cannot be read"});
            else
                parser.parseBuildList(text, parser.displayName(file));
        } else {
            parser.checkFile(file);
        }
    };
    std::error_code ec;
    if (fs::is_directory(fileOrFolder, ec)) {
        // Paths are judged from the content folder when the folder lies inside it ("scenes/..."
        // of content/scenes/ itself), otherwise from the folder.
        fs::path base = fileOrFolder;
        fs::path canonicalFolder = fs::weakly_canonical(fileOrFolder, ec);
        fs::path canonicalRoot = fs::weakly_canonical(contentRoot_, ec);
        fs::path fromRoot = canonicalFolder.lexically_relative(canonicalRoot);
        bool insideRoot = !fromRoot.empty() && *fromRoot.begin() != "..";
        std::vector<std::pair<fs::path, FileKind>> files;
        for (auto it =
                 fs::recursive_directory_iterator(fileOrFolder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            fs::path rel = it->path().lexically_relative(base);
            if (insideRoot) rel = (fromRoot / rel).lexically_normal();
            FileKind kind = kindInFolder(rel);
            if (kind != FileKind::Skip) files.emplace_back(it->path(), kind);
        }
        if (ec) problems.push_back({fileOrFolder.generic_string(), "", "cannot be listed: " + ec.message()});
        std::sort(files.begin(), files.end());
        for (auto& [file, kind] : files) check(file, kind);
    } else if (fs::is_regular_file(fileOrFolder, ec)) {
        check(fileOrFolder, fileOrFolder.filename() == "build.json" ? FileKind::BuildList : FileKind::SceneOrPrefab);
    } else {
        problems.push_back({fileOrFolder.generic_string(), "", "no such file or folder"});
    }
    return problems;
}

void SceneLoader::install(SceneManager& manager) {
    SceneLoader self = *this;
    manager.setReader([self](const fs::path& file) mutable -> std::optional<SceneBuilder> {
        std::vector<SceneProblem> problems;
        auto builder = self.read(file, problems);
        for (auto& p : problems) Log::error(p.toString());
        return builder;
    });
    manager.setContentRoot(contentRoot_);
    fs::path list = contentRoot_ / "build.json";
    std::error_code ec;
    if (!fs::exists(list, ec)) return;
    std::vector<SceneProblem> problems;
    auto entries = readBuildList(list, problems);
    for (auto& p : problems) Log::error(p.toString());
    if (!entries) return;
    // Scenes registered in code keep their places unless the file claims the same index.
    for (auto& e : manager.buildList())
        if (std::none_of(entries->begin(), entries->end(), [&](auto& f) { return f.index == e.index; }))
            entries->push_back(e);
    manager.setBuildList(std::move(*entries));
}

fs::path defaultContentRoot() {
    if (const char* env = std::getenv("GROUNDWORK_CONTENT"); env && *env) return fs::path(env);
    std::error_code ec;
    if (fs::is_directory("content", ec)) return fs::absolute("content", ec);
    // An installed or moved binary carries its content beside it or in ../share.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (const fs::path& candidate : {exe.parent_path() / "content",
                                          exe.parent_path().parent_path() / GW_INSTALL_CONTENT_DIR})
            if (fs::is_regular_file(candidate / "build.json", ec)) return candidate;
    }
    return fs::path(GW_SOURCE_DIR) / "content";
}

}  // namespace gw
