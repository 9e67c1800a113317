#pragma once
// Scene and prefab files (JSON under content/, see docs/scene-format.md): parsing, checking every
// problem with its file, JSON path and reason, and building the objects. A broken file builds
// nothing.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene_manager.h"

namespace gw {

struct SceneProblem {
    std::string file;      // as given, relative to the content folder where possible
    std::string jsonPath;  // "/objects/3/components/0/fields/speed"
    std::string reason;
    std::string toString() const;  // "file: /json/path: reason"
};

class SceneLoader {
public:
    explicit SceneLoader(std::filesystem::path contentRoot);
    const std::filesystem::path& contentRoot() const { return contentRoot_; }

    // Parses and checks a scene file; the builder creates its objects into the scene it is given.
    std::optional<SceneBuilder> read(const std::filesystem::path& file, std::vector<SceneProblem>& problems);
    // Same, from text already in memory (fuzzing, tests); `name` stands in for the file name.
    std::optional<SceneBuilder> readText(const std::string& text, const std::string& name,
                                         std::vector<SceneProblem>& problems);
    // content/build.json: the scenes by build index.
    std::optional<std::vector<BuildEntry>> readBuildList(const std::filesystem::path& file,
                                                         std::vector<SceneProblem>& problems);
    // Checks one file, or every scene, prefab and the build list below a folder.
    std::vector<SceneProblem> validate(const std::filesystem::path& fileOrFolder);
    // Same, counting the files it looked at.
    std::vector<SceneProblem> validate(const std::filesystem::path& fileOrFolder, int& filesChecked);

    // Makes this loader the scene manager's reader (problems are logged as errors) and sets the
    // content root; loads content/build.json into the manager when it exists.
    void install(SceneManager& manager);

private:
    std::filesystem::path contentRoot_;
};

// The content folder: GROUNDWORK_CONTENT, else ./content, else content/ beside the binary or in
// its ../share/groundwork/, else the source tree's content/.
std::filesystem::path defaultContentRoot();

}  // namespace gw
