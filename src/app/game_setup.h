#pragma once
// Builds a runtime ready to run the game, the same way for `play` and `sim`: the data folder, the
// preference store in it (installed for Prefs), the content folder with its scene loader (a
// runtime service) and the build list.
#include <filesystem>
#include <memory>
#include <string>

#include "platform/runtime.h"

namespace gw {
class PreferenceStore;
class SceneLoader;
}  // namespace gw

namespace gw::app {

struct GameOptions {
    // --data-dir; empty: the default data folder (see data_dir.h), or a temporary one below.
    std::filesystem::path dataDirectory;
    // A fresh folder of its own, removed when the game closes (`sim` without --data-dir).
    bool temporaryData = false;
    // Empty: defaultContentRoot().
    std::filesystem::path contentRoot;
};

class Game {
public:
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Runtime& runtime() { return *runtime_; }
    PreferenceStore& prefs() { return *prefs_; }
    const std::filesystem::path& dataDirectory() const { return dataDirectory_; }

private:
    friend std::unique_ptr<Game> openGame(const GameOptions& options, std::string& error);
    Game() = default;
    std::filesystem::path dataDirectory_;
    bool ownsDataDirectory_ = false;
    bool overrodeDataDirectory_ = false;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Runtime> runtime_;
};

// Null with a reason only when the game cannot run at all (no temporary folder can be made);
// a missing build list or a damaged store are logged and the game still opens.
std::unique_ptr<Game> openGame(const GameOptions& options, std::string& error);

// Makes `file` the build list: its folder becomes the content root (scene files in it are
// relative to it) and a new scene loader for that folder is installed. False with a reason
// (the problems found) when the file cannot be read; the previous list stays then.
bool useBuildList(Runtime& runtime, const std::filesystem::path& file, std::string& error);

}  // namespace gw::app
