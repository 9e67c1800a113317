/*
 * Builds a runnable game in an order that matters. The data folder is settled and set as the
 * override first, because the store's path comes from dataDirectory(); the store is then opened
 * and installed for Prefs, and only after that is the runtime made and given its services and
 * scene loader. The resulting Game owns the runtime, the store and, if it was made here, the
 * temporary folder. useBuildList works later, on a runtime that already exists, and gives it a
 * loader rooted at the list's own folder.
 */
#include "app/game_setup.h"

#include <stdlib.h>

#include <system_error>

#include "platform/data_dir.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/prefs.h"
#include "platform/scene_loader.h"
#include "platform/services/platform_services.h"
#include "platform/type_info.h"

namespace gw::app {
namespace fs = std::filesystem;

namespace {

bool makeTemporaryFolder(fs::path& out, std::string& error) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "groundwork-sim-XXXXXX").string();
    // mkdtemp creates the folder and writes its real name over the X's in place, so pattern is the
    // finished path afterwards.
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a temporary data folder in " + base.string();
        return false;
    }
    out = pattern;
    return true;
}

}  // namespace

Game::~Game() {
    // The runtime first (its objects may still hold the store), then the store, then its folder.
    runtime_.reset();
    prefs_.reset();
    if (overrodeDataDirectory_) setDataDirectoryOverride({});
    if (ownsDataDirectory_) {
        // With the error code, a folder that cannot be removed is ignored instead of throwing out
        // of the destructor.
        std::error_code ec;
        fs::remove_all(dataDirectory_, ec);
    }
}

std::unique_ptr<Game> openGame(const GameOptions& options, std::string& error) {
    auto game = std::unique_ptr<Game>(new Game());
    if (!options.dataDirectory.empty()) {
        game->dataDirectory_ = options.dataDirectory;
    } else if (options.temporaryData) {
        // Neither flag is set yet on this return, so destroying the half-built game removes no
        // folder and touches no override.
        if (!makeTemporaryFolder(game->dataDirectory_, error)) return nullptr;
        game->ownsDataDirectory_ = true;
    }
    // With neither option given the path is still empty, and the default data folder stays in
    // force.
    if (!game->dataDirectory_.empty()) {
        setDataDirectoryOverride(game->dataDirectory_);
        game->overrodeDataDirectory_ = true;
    }
    game->dataDirectory_ = dataDirectory();  // creates it; an uncreatable one falls back in the store
    game->prefs_ = PreferenceStore::openFile(game->dataDirectory_ / PreferenceStore::defaultFileName);
    Prefs::install(game->prefs_.get());

    game->runtime_ = std::make_unique<Runtime>();
    for (const std::string& name : TypeRegistry::duplicateNames())
        Log::error("two types are registered as \"" + name + "\"; scene files get the first one");
    addPlatformServices(*game->runtime_, {});
    fs::path content = options.contentRoot.empty() ? defaultContentRoot() : options.contentRoot;
    auto& loader = game->runtime_->addService(std::make_unique<SceneLoader>(content));
    loader.install(game->runtime_->scenes());
    return game;
}

bool useBuildList(Runtime& runtime, const fs::path& file, std::string& error) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        error = "no build list file " + file.string();
        return false;
    }
    // A bare file name such as list.json has an empty parent path, which stands for the current
    // folder.
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    auto loader = std::make_unique<SceneLoader>(folder);
    std::vector<SceneProblem> problems;
    // The list is read through the new loader while it is still local, so a failure leaves the
    // runtime as it was.
    auto entries = loader->readBuildList(file, problems);
    if (!entries) {
        error = "build list " + file.string() + " was not read";
        for (auto& p : problems) error += "; " + p.toString();
        return false;
    }
    // Installing the new loader replaces the reader before the old loader goes with its service.
    loader->install(runtime.scenes());
    runtime.scenes().setBuildList(std::move(*entries));
    runtime.addService(std::move(loader));
    return true;
}

}  // namespace gw::app
