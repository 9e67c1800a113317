#pragma once
// Reads scene, prefab and build-list files into checked plans (the format is in
// docs/scene-format.md). One parser is one reading session: a prefab file is read and checked
// once per session however often it is used, and its problems are reported once. Every problem
// found goes to the list given at construction; nothing stops at the first.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/scene_loader.h"
#include "platform/scene_plan.h"

namespace gw {

class SceneParser {
public:
    SceneParser(std::filesystem::path contentRoot, std::vector<SceneProblem>& problems);
    ~SceneParser();
    SceneParser(const SceneParser&) = delete;
    SceneParser& operator=(const SceneParser&) = delete;

    // A scene file's text; null when it (or a prefab it uses) has problems.
    std::shared_ptr<const ScenePlan> parseScene(const std::string& text, const std::string& file);
    // The build list's text: the entries that are sound; nothing when the file itself is unreadable.
    std::optional<std::vector<BuildEntry>> parseBuildList(const std::string& text, const std::string& file);
    // A scene or prefab file, told apart by its shape ({"prefab": true, ...} is a prefab).
    void checkFile(const std::filesystem::path& file);

    // How files are named in problems: relative to the content folder when inside it, else as given.
    std::string displayName(const std::filesystem::path& file) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reads a whole file; false when it cannot be opened.
bool readTextFile(const std::filesystem::path& file, std::string& text);

}  // namespace gw
