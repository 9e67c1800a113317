#pragma once
// The runtime: owns every scene object, runs the frame, keeps time, the scheduled calls and the
// timed routines, and holds the engine services.
//
// One frame, in this order:
//   1. pending scene loads take effect (see scene_manager.h)
//   2. systems' beginFrame (input snapshot)
//   3. physics steps due, each: start of new scripts, fixedUpdate of all, the physics step
//      (systems' physicsStep: contacts and triggers are delivered there), routines waiting on a step
//   4. start of scripts not yet started, then update of all
//   5. systems' afterUpdate (tweens)
//   6. due scheduled calls, then routine resumptions (seconds, next frame, conditions)
//   7. lateUpdate of all, then systems' afterLateUpdate
//   8. routines waiting for the end of the frame
//   9. deferred and delayed destruction
//  10. systems' endFrame (rendering)
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/game_object.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/scene_manager.h"
#include "platform/script.h"
#include "platform/time.h"
#include "platform/type_info.h"
#include "platform/value.h"

namespace gw {

// An engine service that takes part in the frame. Systems run in ascending order().
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual int order() const { return 0; }
    virtual void beginFrame() {}
    virtual void physicsStep(float dt) {}
    virtual void afterUpdate() {}
    virtual void afterLateUpdate() {}
    virtual void endFrame() {}
};

struct Clock {
    double time = 0, unscaledTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0;
    float timeScale = 1;
    double fixedAccumulator = 0;
    long long frameCount = 0;
    bool inFixedStep = false;
    static constexpr float maximumDeltaTime = 1.0f / 3.0f;  // a long stall is not replayed in full
    // However fast the game is run, one frame stays a frame: the time scale goes up to 100, one
    // frame advances game time by at most 4 s and runs at most 200 physics steps. Steps a frame
    // could not run are dropped, not carried into the next one.
    static constexpr float maximumTimeScale = 100.0f;
    static constexpr int maximumFixedStepsPerFrame = 200;
    static constexpr float maximumScaledDeltaTime = 4.0f;
    // The time scale as the frame uses it: 0..maximumTimeScale (anything not a number is 0).
    static float boundedTimeScale(float scale);
};

class Runtime {
public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    static Runtime* current() { return current_; }  // inline: scripts reach it through Time every frame

    // --- objects ---
    // Creates an object at the root of the scene (the active scene when none is given). Inside a
    // creation batch, awake and onEnable wait until the batch ends.
    GameObject* createObject(std::string name, Scene* scene = nullptr);
    GameObject* createObject(std::string name, Transform* parent);
    // Deep copy, components and all; references inside the copy point into the copy.
    GameObject* instantiate(GameObject* original, Transform* parent = nullptr);
    GameObject* instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
    // Destruction waits for the end of the frame (or the delay, in game seconds).
    void destroy(GameObject* target, float delay = 0);
    void destroy(Component* target, float delay = 0);
    void destroyImmediate(GameObject* target);
    void dontDestroyOnLoad(GameObject* target);
    void beginCreation();
    void endCreation();

    // --- scenes ---
    Scene* createScene(std::string name, int buildIndex = -1, std::string file = "");
    void unloadScene(Scene* scene);
    // True while `scene` is being torn down by unloadScene: its objects are going, all of them.
    bool isUnloading(const Scene* scene) const { return scene && scene == unloading_; }
    Scene* activeScene() const { return activeScene_; }
    void setActiveScene(Scene* scene) { activeScene_ = scene; }
    std::vector<Scene*> loadedScenes() const;  // not counting the survivors and the prefab store
    Scene* survivorsScene() const { return survivors_.get(); }
    Scene* assetScene() const { return assets_.get(); }
    // A prefab asset (a root in the prefab store) built for a scene's references: it goes when
    // that scene is unloaded, or, when objects of the scene survive the loads (they may hold the
    // asset), once the last of them is gone.
    void keepAssetFor(Scene* scene, GameObject* assetRoot);
    size_t assetCount() const;  // prefab assets in the store
    SceneManager& scenes() { return sceneManager_; }

    // --- the frame ---
    void frame(float realDeltaSeconds);
    void runFrames(int count, float realDeltaSeconds = 1.0f / 60.0f);
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }

    // --- services ---
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& addService(std::unique_ptr<T> s) {
        T& ref = *s;
        if constexpr (std::is_base_of_v<FrameSystem, T>)
            if (T* old = service<T>()) removeSystem(old);  // the one replaced leaves the frame too
        services_[typeid(T)] = std::shared_ptr<void>(std::move(s));
        if constexpr (std::is_base_of_v<FrameSystem, T>) addSystem(&ref);
        return ref;
    }
    void addSystem(FrameSystem* system);
    void removeSystem(FrameSystem* system);

    // --- finding ---
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->isAsset() && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (!o->isAsset() && !o->isDestroyed() && (includeInactive || o->activeInHierarchy()))
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    GameObject* findWithTag(std::string_view tag) const;  // active objects only
    std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) const;
    // An active object by path from a scene root ("a/b/c").
    GameObject* find(std::string_view path) const;

    // --- messages ---
    // Calls the method on every component of the object that has it; returns how many had it.
    int sendMessage(GameObject* target, std::string_view method, const Value& argument = {});
    void setApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }

    // --- scheduling (used by Script) ---
    void scheduleInvoke(Script* owner, std::string_view method, float delay, float rate);
    void cancelInvokes(Script* owner, std::string_view method = {});
    bool isInvoking(const Script* owner, std::string_view method = {}) const;
    void startRoutine(Script* owner, std::string name, Routine routine);
    void stopRoutines(Script* owner, std::string_view name = {});
    bool isRoutineRunning(const Script* owner, std::string_view name) const;
    size_t pendingInvokeCount() const { return invokes_.size(); }
    size_t liveRoutineCount() const { return routines_.size() - finishedRoutines_; }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;

    struct Invoke {
        Script* owner;
        std::shared_ptr<Object*> cell;
        std::string method;
        const MethodInfo* info;
        double due;
        float rate;  // < 0: once
        long long frameScheduled;
        unsigned long long seq;
    };
    struct RoutineEntry {
        Script* owner;
        std::shared_ptr<Object*> cell;
        std::string name;
        Routine::Handle handle;  // null once finished; the entry is removed when no walk is under way
        bool running = false;    // being resumed right now (guards against stopping from inside)
        bool stopped = false;
    };
    // The scripts one per-frame hook is called on: those started, enabled and active whose type has
    // the hook, in creation order (by serial), so that a frame's walk only calls. A script that
    // stops leaves a hole, filled again if it comes back before the list is tidied at the start of
    // a walk. One that joins while the list is walked takes its place at once (and is called in
    // that walk if its place is still ahead); otherwise it waits in `joining` for the next walk.
    // The walk reads only the list of scripts, a pointer each; their serials, which only joining
    // and leaving look at, lie beside it.
    struct HookList {
        struct Joiner {
            Script* script;
            unsigned long long serial;
        };
        static constexpr size_t notWalking = ~size_t(0);
        std::vector<Script*> scripts;             // null: a hole
        std::vector<unsigned long long> serials;  // of each place in `scripts`, ascending
        std::vector<Joiner> joining;
        size_t walking = notWalking;  // the place being called
        bool holes = false;

        void join(Script* s, unsigned long long serial);
        void leave(Script* s, unsigned long long serial);
        void tidy();  // before a walk: holes out, joiners in
        template <class Hook>
        void callEach(Hook hook) {
            size_t outer = walking;
            if (outer == notWalking) tidy();
            for (walking = 0; walking < scripts.size(); ++walking)
                if (Script* s = scripts[walking]) hook(s);
            walking = outer;
        }
    };
    enum ScriptList { UpdateScripts, LateUpdateScripts, FixedUpdateScripts, ScriptListCount };
    struct DelayedDestroy {
        std::shared_ptr<Object*> cell;
        double due;
    };

    void registerComponent(Component* c);
    void unregisterScript(Script* s);
    void refreshDispatch(Script* s);  // joins or leaves the hook lists as it starts, stops, goes
    static void makeCurrent(Runtime* r);
    void onComponentAdded(Component* c);
    void activate(GameObject* go);  // activeInHierarchy became true
    void deactivate(GameObject* go);  // activeInHierarchy became false
    void enableComponent(Component* c);
    void disableComponent(Component* c);
    void stopEverythingOf(Script* s);
    void destroyNow(GameObject* go);
    void destroyComponentNow(Component* c);
    void flushDestruction();
    void runInvokes();
    void resumeRoutines(WaitKind kind);
    bool resumeEntry(Routine::Handle root);  // false once finished
    void retireRoutine(RoutineEntry& e);
    void compactRoutines();
    void startPending();
    void sortSystems();
    void settleSystems();
    void eraseObject(GameObject* go);
    // Whatever a search by tag reads (an object made, erased, destroyed, tagged, switched on or
    // off) moved on: the searches' answers are kept until it does.
    void noteFindChange() { ++findChanges_; }
    const std::vector<GameObject*>& taggedObjects(std::string_view tag) const;

    Clock clock_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t findChanges_ = 0;
    struct TagSearch {
        std::string tag;
        std::uint64_t at = 0;  // findChanges_ when found
        std::vector<GameObject*> found;
    };
    mutable std::vector<TagSearch> tagSearches_;  // a handful of tags, asked every frame
    std::vector<Script*> allScripts_;  // in creation order; a destroyed one leaves a hole till the frame ends
    std::vector<unsigned long long> scriptSerials_;  // beside allScripts_: each one's creation serial
    HookList scripts_[ScriptListCount];
    unsigned long long nextScriptSerial_ = 1;
    std::vector<Script*> pendingStart_;
    bool scriptsHaveHoles_ = false;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> survivors_, assets_;
    Scene* activeScene_ = nullptr;
    Scene* unloading_ = nullptr;
    std::unordered_map<const Scene*, std::vector<std::shared_ptr<Object*>>> sceneAssets_;
    std::unordered_map<const Scene*, std::vector<std::shared_ptr<Object*>>> sceneSurvivors_;
    struct HeldAssets {
        std::vector<std::shared_ptr<Object*>> survivors, assets;
    };
    std::vector<HeldAssets> heldAssets_;  // of unloaded scenes, while objects they left behind live
    static bool isAlive(const std::shared_ptr<Object*>& cell);
    void releaseUnheldAssets();
    int nextSceneHandle_ = 1;
    SceneManager sceneManager_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<FrameSystem*> systems_;
    std::vector<FrameSystem*> systemsAdded_;  // added during a frame
    bool inFrame_ = false;
    std::vector<Invoke> invokes_;
    std::vector<RoutineEntry> routines_;
    int routineWalks_ = 0;         // > 0 while routines run: entries are then only marked finished
    size_t finishedRoutines_ = 0;  // marked entries not yet removed
    std::vector<std::shared_ptr<Object*>> toDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<Component*> awaitingAwake_;  // created inside a creation batch
    int creationDepth_ = 0;
    unsigned long long invokeSeq_ = 0;
    bool paused_ = false;
    Runtime* previous_ = nullptr;
    static inline Runtime* current_ = nullptr;
};

// Game-facing shortcuts to the current runtime.
GameObject* instantiate(GameObject* original, Transform* parent = nullptr);
GameObject* instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent = nullptr);
void destroy(GameObject* target, float delay = 0);
void destroy(Component* target, float delay = 0);
void dontDestroyOnLoad(GameObject* target);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag);
int sendMessage(GameObject* target, std::string_view method, const Value& argument = {});
SceneManager& scenes();
template <class T>
T* findObjectOfType(bool includeInactive = false) {
    return Runtime::current()->findObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return Runtime::current()->findObjectsOfType<T>(includeInactive);
}

}  // namespace gw
