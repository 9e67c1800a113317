/*
 * Queues scene loads and carries them out at the frame boundary. A request looks up its build
 * entry and reads the file at once, so that failure is known to the caller, but the resulting
 * builder waits in pending_ until processPending() runs. That call advances asynchronous loads,
 * and activate() then swaps or adds the scene through the runtime. An AsyncLoad is shared between
 * the queue and the requester: the requester sets the permission, the manager writes the progress.
 */
#include "platform/scene_manager.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {

void SceneManager::registerScene(int index, std::string name, SceneBuilder builder) {
    // Any earlier entry with this index goes first, from both lists, so lookups by index find one
    // scene. The empty file name in the new entry is what sends prepare() to codeScenes_.
    std::erase_if(buildList_, [&](const BuildEntry& e) { return e.index == index; });
    buildList_.push_back(BuildEntry{index, std::move(name), ""});
    std::erase_if(codeScenes_, [&](auto& p) { return p.first == index; });
    codeScenes_.emplace_back(index, std::move(builder));
}

// The pointer goes into buildList_ and is good until that list is changed.
const BuildEntry* SceneManager::entry(int buildIndex) const {
    for (auto& e : buildList_)
        if (e.index == buildIndex) return &e;
    return nullptr;
}

const BuildEntry* SceneManager::entry(std::string_view name) const {
    for (auto& e : buildList_)
        if (e.name == name) return &e;
    return nullptr;
}

std::optional<SceneManager::Pending> SceneManager::prepare(const BuildEntry& e, LoadMode mode) {
    Pending p;
    p.name = e.name;
    p.index = e.index;
    p.file = e.file;
    p.mode = mode;
    if (e.file.empty()) {
        auto it = std::find_if(codeScenes_.begin(), codeScenes_.end(), [&](auto& c) { return c.first == e.index; });
        if (it == codeScenes_.end()) {
            Log::error("scene \"" + e.name + "\" (build index " + std::to_string(e.index) + ") has no file");
            return std::nullopt;
        }
        p.builder = it->second;
        return p;
    }
    if (!reader_) {
        Log::error("cannot load scene \"" + e.name + "\": no scene reader is installed");
        return std::nullopt;
    }
    std::filesystem::path path = contentRoot_.empty() ? std::filesystem::path(e.file) : contentRoot_ / e.file;
    // The reader must leave the build list alone: e may refer into it and is used again below for
    // the error text.
    auto builder = reader_(path);
    if (!builder) {
        Log::error("scene \"" + e.name + "\" (build index " + std::to_string(e.index) + ") was not loaded: " +
                   path.string() + " has errors");
        return std::nullopt;
    }
    p.builder = std::move(*builder);
    return p;
}

namespace {
std::string describeMissing(int buildIndex) { return "no scene at build index " + std::to_string(buildIndex); }
std::string describeMissing(std::string_view name) {
    return "no scene named \"" + std::string(name) + "\" in the build list";
}
}  // namespace

// One path for every request: find the entry, read it, queue it (with an operation when async).
template <class Key>
std::shared_ptr<AsyncLoad> SceneManager::request(Key key, LoadMode mode, bool async, bool& queued) {
    // Set first because the callers pass an uninitialised bool and return it even when the request
    // fails. A null operation alone would not tell failure from a successful immediate load.
    queued = false;
    const BuildEntry* e = entry(key);
    if (!e) {
        Log::error(describeMissing(key));
        return nullptr;
    }
    auto p = prepare(*e, mode);
    if (!p) return nullptr;
    if (async) p->async = std::make_shared<AsyncLoad>();
    auto op = p->async;
    pending_.push_back(std::move(*p));
    queued = true;
    return op;
}

bool SceneManager::loadScene(int buildIndex, LoadMode mode) {
    bool queued;
    request(buildIndex, mode, false, queued);
    return queued;
}

bool SceneManager::loadScene(std::string_view name, LoadMode mode) {
    bool queued;
    request(name, mode, false, queued);
    return queued;
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(int buildIndex, LoadMode mode) {
    bool queued;
    return request(buildIndex, mode, true, queued);
}

std::shared_ptr<AsyncLoad> SceneManager::loadSceneAsync(std::string_view name, LoadMode mode) {
    bool queued;
    return request(name, mode, true, queued);
}

bool SceneManager::loadSceneFile(const std::filesystem::path& file, int asIndex, LoadMode mode) {
    BuildEntry e{asIndex, file.stem().string(), file.string()};
    // The path is taken as given, not relative to the content folder.
    auto saved = contentRoot_;
    // With an empty root, prepare() uses e.file unchanged. The root is put back before the result
    // is looked at.
    contentRoot_.clear();
    auto p = prepare(e, mode);
    contentRoot_ = saved;
    if (!p) return false;
    // A file loaded in place of a listed scene takes that scene's name: /tmp/test.json at an index
    // listed as "Yard" loads as "Yard", otherwise as "test".
    if (const BuildEntry* listed = entry(asIndex)) p->name = listed->name;
    pending_.push_back(std::move(*p));
    return true;
}

Scene* SceneManager::activeScene() const { return runtime_.activeScene(); }

int SceneManager::activeBuildIndex() const {
    Scene* s = runtime_.activeScene();
    return s ? s->buildIndex() : -1;
}

std::string SceneManager::activeSceneName() const {
    Scene* s = runtime_.activeScene();
    return s ? s->name() : "";
}

// Asynchronous loads report progress over a few frames and stop at 0.9 until activation is
// allowed, so that callers can show loading texts while they wait.
static constexpr int asyncFramesToReady = 3;

void SceneManager::processPending() {
    if (pending_.empty()) return;
    // The queue is taken out before the walk, because a builder may request further loads while it
    // runs. Those land in pending_ and wait for the next call instead of changing the vector being
    // walked.
    auto work = std::move(pending_);
    pending_.clear();
    std::vector<Pending> keep;
    for (auto& p : work) {
        if (p.async) {
            // Progress reads 0.3, 0.6 and 0.9 after the first three calls, so activation happens
            // on the fourth at the earliest.
            if (p.framesWaited < asyncFramesToReady) {
                ++p.framesWaited;
                // Exactly 0.9 once ready, so that callers can test progress >= 0.9 for "held".
                p.async->progress_ = p.framesWaited == asyncFramesToReady
                                         ? 0.9f
                                         : 0.9f * float(p.framesWaited) / float(asyncFramesToReady);
                keep.push_back(std::move(p));
                continue;
            }
            if (!p.async->allow_) {
                keep.push_back(std::move(p));
                continue;
            }
        }
        activate(p);
        if (p.async) {
            p.async->progress_ = 1.0f;
            p.async->done_ = true;
        }
        if (p.mode == LoadMode::Single) {
            // A single load replaces everything, including loads still waiting behind it.
            for (auto& k : keep)
                if (k.async) k.async->progress_ = 0;
            keep.clear();
        }
    }
    // Requests made while activating (a new scene asking for its environment) come after these.
    for (auto& p : pending_) keep.push_back(std::move(p));
    pending_ = std::move(keep);
}

void SceneManager::activate(Pending& p) {
    if (p.mode == LoadMode::Single)
        for (Scene* s : runtime_.loadedScenes()) runtime_.unloadScene(s);
    Scene* scene = runtime_.createScene(p.name, p.index, p.file);
    // Read after the old scenes are unloaded, so a single load does not pick up one of them. An
    // additive load makes the new scene active just while its objects are created, then hands the
    // role back.
    Scene* previousActive = runtime_.activeScene();
    runtime_.setActiveScene(scene);
    runtime_.beginCreation();
    p.builder(*scene);
    runtime_.endCreation();
    if (p.mode == LoadMode::Additive && previousActive) runtime_.setActiveScene(previousActive);
}

}  // namespace gw
