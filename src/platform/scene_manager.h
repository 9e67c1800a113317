#pragma once
// The build list and scene loading: by build index or name, replacing the loaded scenes or added
// to them, at once or asynchronously with activation held back until allowed. A request for an
// index or name that does not exist (or whose file is broken) is a logged error and changes
// nothing; the requester is told at once (false, or no load operation), so that whatever it put
// up for the load (a loading screen) can come down again.
//
// Loads take effect at the start of the next frame: the old scenes are unloaded (their objects get
// onDisable and onDestroy), the new one is built, its objects get awake and onEnable, and that
// frame's start and update follow.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace gw {

class Runtime;

enum class LoadMode { Single, Additive };

struct BuildEntry {
    int index = -1;
    std::string name;
    std::string file;  // relative to the content folder; empty for scenes built in code
};

// Creates a scene's objects into the scene given (already the active target for creation).
using SceneBuilder = std::function<void(Scene&)>;
// Parses and checks a scene file, logging every problem; nothing when the file is broken.
using SceneReader = std::function<std::optional<SceneBuilder>(const std::filesystem::path& file)>;

class AsyncLoad {
public:
    float progress() const { return progress_; }  // 0 .. 0.9 while held, 1 when done
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allow_; }
    void setAllowSceneActivation(bool allow) { allow_ = allow; }

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool allow_ = true;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

    void setContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    void setReader(SceneReader reader) { reader_ = std::move(reader); }
    void setBuildList(std::vector<BuildEntry> entries) { buildList_ = std::move(entries); }
    const std::vector<BuildEntry>& buildList() const { return buildList_; }
    // A scene made in code, listed at a build index (tests, tools).
    void registerScene(int index, std::string name, SceneBuilder builder);

    bool loadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    bool loadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    // Null when the load cannot happen: the caller must not wait for it.
    [[nodiscard]] std::shared_ptr<AsyncLoad> loadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Single);
    [[nodiscard]] std::shared_ptr<AsyncLoad> loadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Single);
    // A file loaded as if it stood at that build index (-1: outside the build list).
    bool loadSceneFile(const std::filesystem::path& file, int asIndex, LoadMode mode = LoadMode::Single);

    Scene* activeScene() const;
    int activeBuildIndex() const;  // -1 when nothing is loaded
    std::string activeSceneName() const;
    const BuildEntry* entry(int buildIndex) const;
    const BuildEntry* entry(std::string_view name) const;
    bool hasPendingLoads() const { return !pending_.empty(); }

    // Called by the runtime at the start of each frame.
    void processPending();

private:
    struct Pending {
        std::string name;
        int index = -1;
        std::string file;
        LoadMode mode = LoadMode::Single;
        SceneBuilder builder;
        std::shared_ptr<AsyncLoad> async;  // null for an immediate load
        int framesWaited = 0;
    };
    std::optional<Pending> prepare(const BuildEntry& e, LoadMode mode);
    template <class Key>
    std::shared_ptr<AsyncLoad> request(Key key, LoadMode mode, bool async, bool& queued);
    void activate(Pending& p);

    Runtime& runtime_;
    std::filesystem::path contentRoot_;
    SceneReader reader_;
    std::vector<BuildEntry> buildList_;
    std::vector<std::pair<int, SceneBuilder>> codeScenes_;
    std::vector<Pending> pending_;
};

}  // namespace gw
