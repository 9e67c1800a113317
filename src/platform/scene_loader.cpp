/*
 * Reads content files into scene builders, checks content without building it, and connects both
 * to the scene manager. Each read makes a SceneParser for that call; a parse without problems
 * gives a plan, which is wrapped in a builder that looks for the current runtime when it is run.
 * Problems go into a vector that the caller owns: validate() returns it, while install() logs it.
 * validate() first settles the kind of a file from its name and folder, then picks the checker,
 * sharing one parser over the run.
 */
#include "platform/scene_loader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/json_text.h"
#include "platform/localization/string_table.h"
#include "platform/log.h"
#include "platform/render_data/material_library.h"
#include "platform/runtime.h"
#include "platform/scene_parser.h"

namespace gw {

namespace fs = std::filesystem;

namespace {

// The builder holds a share of the plan, so it can be copied and queued after the parser is gone,
// without reading the file again. A null plan, meaning the parse failed, becomes an empty
// optional, so callers have one test for a broken file.
std::optional<SceneBuilder> builderFor(std::shared_ptr<const ScenePlan> plan) {
    if (!plan) return std::nullopt;
    return SceneBuilder([plan](Scene& scene) {
        // Looked up when the builder runs, not when the file is read, so that files can be checked
        // in a process that has no runtime.
        Runtime* rt = Runtime::current();
        if (!rt) {
            Log::error(plan->file + ": cannot be built: there is no runtime");
            return;
        }
        plan->build(*rt, scene);
    });
}

// The JSON files of a content folder: scenes and prefabs, the build list, the material library
// and the string tables. Other data (fonts, pictures) is not JSON.
enum class FileKind { Skip, SceneOrPrefab, BuildList, Materials, StringTable };

// The fixed names are tested before the folder walk. The walk leaves out the last part, the file's
// own name, and accepts the two folders at any depth: "extras/prefabs/crane.json" is a prefab,
// while "strings/old/a.json" is skipped because its parent is not exactly "strings".
FileKind kindInFolder(const fs::path& relative) {
    if (relative.extension() != ".json") return FileKind::Skip;
    if (relative == "build.json") return FileKind::BuildList;
    if (relative == "materials.json") return FileKind::Materials;
    if (relative.parent_path() == "strings") return FileKind::StringTable;
    for (auto it = relative.begin(); it != relative.end() && std::next(it) != relative.end(); ++it)
        if (*it == "scenes" || *it == "prefabs") return FileKind::SceneOrPrefab;
    return FileKind::Skip;
}

// For a file named directly there may be no content folder to judge from, so whatever is not
// recognised is treated as a scene or prefab and gets checked instead of skipped.
FileKind kindOfFile(const fs::path& file) {
    if (file.filename() == "build.json") return FileKind::BuildList;
    if (file.filename() == "materials.json") return FileKind::Materials;
    if (file.parent_path().filename() == "strings") return FileKind::StringTable;
    return FileKind::SceneOrPrefab;
}

// "file: /path: reason" from the string tables and the material library, as a problem.
SceneProblem problemFromLine(const std::string& file, const std::string& line) {
    // With file "materials.json", the line "materials.json: /red/color: expected a number" loses
    // its first 16 characters, and the rest splits at the first ": " into the path "/red/color"
    // and the reason. A line without a leading '/' is kept whole as the reason.
    std::string rest = line.rfind(file + ": ", 0) == 0 ? line.substr(file.size() + 2) : line;
    if (!rest.empty() && rest[0] == '/') {
        size_t colon = rest.find(": ");
        if (colon != std::string::npos) return {file, rest.substr(0, colon), rest.substr(colon + 2)};
    }
    return {file, "", rest};
}

}  // namespace

std::string SceneProblem::toString() const {
    // Reasons quote names from the file, which may hold anything.
    if (jsonPath.empty()) return escapeControlCharacters(file + ": " + reason);
    return escapeControlCharacters(file + ": " + jsonPath + ": " + reason);
}

SceneLoader::SceneLoader(fs::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

std::optional<SceneBuilder> SceneLoader::read(const fs::path& file, std::vector<SceneProblem>& problems) {
    SceneParser parser(contentRoot_, problems);
    std::string text, why;
    // A file that cannot be read is reported with an empty JSON path, since there is no place
    // inside it to point at.
    if (!readContentText(file, text, why)) {
        problems.push_back({parser.displayName(file), "", why});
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
    std::string text, why;
    if (!readContentText(file, text, why)) {
        problems.push_back({parser.displayName(file), "", why});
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
        // Counted before the check, so files that turn out unreadable or broken are in the total
        // too.
        ++filesChecked;
        std::string display = parser.displayName(file), text, why;
        if (kind == FileKind::SceneOrPrefab) {
            // The parser reads the file itself and tells a scene from a prefab by its content, not
            // by its folder.
            parser.checkFile(file);
        } else if (kind == FileKind::Materials) {
            std::vector<std::string> lines;
            MaterialLibrary::checkFile(file, display, lines);
            for (auto& line : lines) problems.push_back(problemFromLine(display, line));
        } else if (!readContentText(file, text, why)) {
            problems.push_back({display, "", why});
        } else if (kind == FileKind::BuildList) {
            parser.parseBuildList(text, display);
        } else {
            // strings/english.json holds the table the game asks for as "English".
            std::string language = file.stem().string();
            if (!language.empty()) language[0] = char(std::toupper(static_cast<unsigned char>(language[0])));
            std::vector<std::string> lines;
            StringTable::parse(text, display, language, lines);
            for (auto& line : lines) problems.push_back(problemFromLine(display, line));
        }
    };
    std::error_code ec;
    if (fs::is_directory(fileOrFolder, ec)) {
        // Paths are judged from the content folder when the folder lies inside it ("scenes/..."
        // of content/scenes/ itself), otherwise from the folder.
        fs::path base = fileOrFolder;
        // Both sides are made canonical so that symbolic links or ".." in either spelling do not
        // spoil the comparison below.
        fs::path canonicalFolder = fs::weakly_canonical(fileOrFolder, ec);
        fs::path canonicalRoot = fs::weakly_canonical(contentRoot_, ec);
        fs::path fromRoot = canonicalFolder.lexically_relative(canonicalRoot);
        bool insideRoot = !fromRoot.empty() && *fromRoot.begin() != "..";
        std::vector<std::pair<fs::path, FileKind>> files;
        for (auto it =
                 fs::recursive_directory_iterator(fileOrFolder, fs::directory_options::skip_permission_denied, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            fs::path rel = it->path().lexically_relative(base);
            // Validating content/scenes gives fromRoot "scenes", so "yard.json" is judged as
            // "scenes/yard.json". Without the prefix it would name no known folder and be skipped.
            if (insideRoot) rel = (fromRoot / rel).lexically_normal();
            FileKind kind = kindInFolder(rel);
            if (kind == FileKind::Skip) continue;
            // A folder (or anything else) named like a content file is said to be one, plainly.
            if (it->is_regular_file(ec) || kind != FileKind::SceneOrPrefab || !it->is_directory(ec))
                files.emplace_back(it->path(), kind);
            else
                problems.push_back({parser.displayName(it->path()), "", "is a folder, not a file"});
        }
        // The loop also ends when the listing fails. The files found up to then are still checked
        // below.
        if (ec) problems.push_back({fileOrFolder.generic_string(), "", "cannot be listed: " + ec.message()});
        // The content folder itself must say which scene each build index loads.
        fs::path list = fileOrFolder / "build.json";
        bool isContentFolder = fromRoot == "." || fs::is_directory(fileOrFolder / "scenes", ec);
        // The link itself is examined, not its target: a dangling build.json counts as present
        // here and is left to its own check instead of being called missing as well.
        if (isContentFolder && !fs::exists(fs::symlink_status(list, ec)))
            problems.push_back({parser.displayName(list), "",
                                "no such file: the build list says which scene each build index loads"});
        // Directory iteration has no fixed order; sorting makes the problems come out in the same
        // order on each run.
        std::sort(files.begin(), files.end());
        for (auto& [file, kind] : files) check(file, kind);
    } else if (fs::is_regular_file(fileOrFolder, ec)) {
        check(fileOrFolder, kindOfFile(fileOrFolder));
    } else {
        problems.push_back({fileOrFolder.generic_string(), "", "no such file or folder"});
    }
    return problems;
}

void SceneLoader::install(SceneManager& manager) {
    // The reader captures a copy, so it stays usable after this loader is destroyed.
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
    if (!fs::exists(list, ec)) {
        Log::warning(list.string() + ": no such file; no scene has a build index (scenes load by file only)");
        return;
    }
    std::vector<SceneProblem> problems;
    auto entries = readBuildList(list, problems);
    for (auto& p : problems) Log::error(p.toString());
    // An unusable list leaves the manager's current one in place. A list with some bad entries
    // still comes back, holding the good ones.
    if (!entries) return;
    // Scenes registered in code keep their places unless the file claims the same index.
    for (auto& e : manager.buildList())
        if (std::none_of(entries->begin(), entries->end(), [&](auto& f) { return f.index == e.index; }))
            entries->push_back(e);
    manager.setBuildList(std::move(*entries));
}

fs::path defaultContentRoot() {
    // An empty variable counts as unset. A set one is taken as it stands, without testing that the
    // folder exists.
    if (const char* env = std::getenv("GROUNDWORK_CONTENT"); env && *env) return fs::path(env);
    std::error_code ec;
    if (fs::is_directory("content", ec)) return fs::absolute("content", ec);
    // An installed or moved binary carries its content beside it or in ../share.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For a binary at /opt/game/bin/app the first candidate is /opt/game/bin/content and the
        // second lies below /opt/game. A candidate counts only if it holds a build.json, so an
        // unrelated folder named content is passed over.
        for (const fs::path& candidate : {exe.parent_path() / "content",
                                          exe.parent_path().parent_path() / GW_INSTALL_CONTENT_DIR})
            if (fs::is_regular_file(candidate / "build.json", ec)) return candidate;
    }
    return fs::path(GW_SOURCE_DIR) / "content";
}

}  // namespace gw
