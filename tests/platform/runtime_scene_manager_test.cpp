// The build list and scene loading: by index or name, replacing or added, asynchronous with the
// activation held back, the objects that survive loads, and requests for scenes that do not exist.
#include <gtest/gtest.h>

#include <functional>

#include "platform/describe.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

// Checks what scene loads do to the objects, the active scene and the order of script hooks. The
// fixture registers three small scenes whose builders put a probe on every object, and each probe
// writes "object.hook" to journal. A test requests a load through rt.scenes(), then runs a frame,
// because a request changes nothing until the next frame begins. After that it compares the
// journal, looks objects up by name or reads the log. Journal and log are shared between tests and
// cleared in SetUp.
std::vector<std::string> journal;

class SceneProbe : public Script {
public:
    std::function<void()> whenAwake, whenUpdated, whenDestroyed;
    static void describe(Describe<SceneProbe>&) {}
    void awake() override { note("awake", whenAwake); }
    void onEnable() override { note("onEnable", {}); }
    void start() override { note("start", {}); }
    void update() override { note("update", whenUpdated); }
    void onDisable() override { note("onDisable", {}); }
    void onDestroy() override { note("onDestroy", whenDestroyed); }

private:
    // The entry is written before the action runs, so whatever the action causes appears after the
    // hook that caused it. Hooks without an action pass an empty function and only leave their
    // entry.
    void note(const char* hook, const std::function<void()>& then) {
        journal.push_back(gameObject().name() + "." + hook);
        if (!then) return;
        auto action = then;  // a copy: the action may replace itself
        action();
    }
};
GW_REGISTER(SceneProbe);

using Journal = std::vector<std::string>;

class SceneManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal.clear();
        Log::clear();
        auto withProbe = [this](const char* name, Transform* parent = nullptr) {
            GameObject* go = parent ? rt.createObject(name, parent) : rt.createObject(name);
            go->addComponent<SceneProbe>();
            return go;
        };
        // The builders capture withProbe by copy because it is local to SetUp, while they run
        // later, when a test loads the scene. They ignore the scene argument: objects created
        // during a build land in the scene being built, even when another scene is the active one.
        rt.scenes().registerScene(0, "Menu", [withProbe](Scene&) { withProbe("MenuCanvas"); });
        rt.scenes().registerScene(1, "Level1", [withProbe](Scene&) {
            GameObject* truck = withProbe("Truck");
            withProbe("Bed", &truck->transform());
        });
        rt.scenes().registerScene(2, "Environment", [withProbe](Scene&) { withProbe("Sun"); });
    }
    // Loads and lets the load take effect.
    void loadNow(int index, LoadMode mode = LoadMode::Single) {
        // A failed ASSERT returns from this helper only, not from the test that called it, so the
        // test would carry on without the scene.
        ASSERT_TRUE(rt.scenes().loadScene(index, mode));
        rt.frame(quick);
    }
    static constexpr float quick = 0.004f;
    Runtime rt;
};

TEST_F(SceneManagerTest, ALoadTakesEffectAtTheStartOfTheNextFrame) {
    // Registering scenes loads none of them; -1 is the index while no listed scene is active.
    EXPECT_EQ(rt.scenes().activeBuildIndex(), -1);
    ASSERT_TRUE(rt.scenes().loadScene(0));
    EXPECT_TRUE(rt.scenes().hasPendingLoads());
    EXPECT_EQ(rt.find("MenuCanvas"), nullptr);
    rt.frame(quick);
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 0);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
    ASSERT_NE(rt.find("MenuCanvas"), nullptr);
    EXPECT_EQ(rt.find("MenuCanvas")->scene(), rt.activeScene());
    // Its scripts wake, start and update in that same frame.
    EXPECT_EQ(journal, (Journal{"MenuCanvas.awake", "MenuCanvas.onEnable", "MenuCanvas.start", "MenuCanvas.update"}));
}

TEST_F(SceneManagerTest, ALoadReplacesTheLoadedScenes) {
    loadNow(0);
    Ref<GameObject> canvas(rt.find("MenuCanvas"));
    journal.clear();
    ASSERT_TRUE(rt.scenes().loadScene("Level1"));
    rt.frame(quick);
    EXPECT_FALSE(canvas);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Level1");
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 1);
    EXPECT_EQ(rt.loadedScenes().size(), 1u);
    EXPECT_NE(rt.find("Truck/Bed"), nullptr);
    // All awake and onEnable calls of the new scene come before the first start, and each object
    // is woken and enabled before the next one, parent before child. MenuCanvas has no update
    // entry because the scenes are swapped before the frame's updates.
    Journal expected{"MenuCanvas.onDisable",
                     "MenuCanvas.onDestroy",  // the old scene goes first
                     "Truck.awake",
                     "Truck.onEnable",
                     "Bed.awake",
                     "Bed.onEnable",
                     "Truck.start",
                     "Bed.start",
                     "Truck.update",
                     "Bed.update"};
    EXPECT_EQ(journal, expected);
}

TEST_F(SceneManagerTest, AnAdditiveLoadLeavesTheActiveSceneAlone) {
    loadNow(1);
    Scene* level = rt.activeScene();
    loadNow(2, LoadMode::Additive);
    // An additive load does not change which scene is active, so code that relies on the active
    // scene still sees Level1 although Environment's objects exist too.
    EXPECT_EQ(rt.activeScene(), level);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Level1");
    ASSERT_EQ(rt.loadedScenes().size(), 2u);
    ASSERT_NE(rt.find("Sun"), nullptr);
    EXPECT_EQ(rt.find("Sun")->scene()->name(), "Environment");
    EXPECT_EQ(rt.find("Sun")->scene()->buildIndex(), 2);
    EXPECT_NE(rt.find("Truck"), nullptr);
    // A later single load replaces both.
    loadNow(0);
    EXPECT_EQ(rt.loadedScenes().size(), 1u);
    EXPECT_EQ(rt.find("Sun"), nullptr);
}

TEST_F(SceneManagerTest, AsynchronousLoadHeldUntilAllowed) {
    loadNow(0);
    auto op = rt.scenes().loadSceneAsync("Level1");
    ASSERT_NE(op, nullptr);
    // Set before any frame runs; otherwise the load could complete and activate before the test
    // gets to hold it.
    op->setAllowSceneActivation(false);
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        rt.frame(quick);
        progress.push_back(op->progress());
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");  // the old scene runs on meanwhile
    }
    // Only the direction and the end of the progress are fixed: it must be above 0 after one
    // frame, never fall, and reach 0.9 within six. The steps in between may change without
    // breaking the test.
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_GT(progress.front(), 0);
    EXPECT_EQ(progress.back(), 0.9f);  // held exactly at 0.9, short of done
    EXPECT_NE(rt.find("MenuCanvas"), nullptr);

    op->setAllowSceneActivation(true);
    rt.frame(quick);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Level1");
    EXPECT_EQ(rt.find("MenuCanvas"), nullptr);
}

TEST_F(SceneManagerTest, AsynchronousLoadAllowedFromTheStart) {
    auto op = rt.scenes().loadSceneAsync(2, LoadMode::Single);
    ASSERT_NE(op, nullptr);
    int frames = 0;
    // The limit of 100 frames turns a load that never finishes into a failed expectation instead
    // of a hang.
    while (!op->isDone() && frames < 100) {
        rt.frame(quick);
        ++frames;
    }
    EXPECT_TRUE(op->isDone());
    EXPECT_GT(frames, 1);  // it takes a few frames, not none
    EXPECT_EQ(rt.scenes().activeBuildIndex(), 2);
}

TEST_F(SceneManagerTest, SurvivorsOutliveLoads) {
    loadNow(0);
    GameObject* keeper = rt.createObject("Keeper");
    keeper->addComponent<SceneProbe>();
    // Moves the object out of the active scene into the survivors' scene, which loadedScenes does
    // not list. It has to happen before the next single load, which would otherwise destroy Keeper
    // along with Menu.
    rt.dontDestroyOnLoad(keeper);
    Ref<GameObject> ref(keeper);
    journal.clear();
    loadNow(1);
    loadNow(0);
    EXPECT_TRUE(ref);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Keeper.onDisable"), 0);
    // Each loadNow runs one frame, so two loads give two updates. Together with no onDisable, this
    // shows that Keeper stays enabled through both.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Keeper.update"), 2);
    EXPECT_EQ(rt.find("Keeper"), keeper);
    EXPECT_EQ(keeper->scene(), rt.survivorsScene());
    for (Scene* s : rt.loadedScenes()) EXPECT_NE(s, rt.survivorsScene());
}

TEST_F(SceneManagerTest, ScenesThatDoNotExistChangeNothing) {
    loadNow(0);
    Scene* before = rt.activeScene();
    size_t objects = rt.objects().size();
    // Clears whatever the setup and first load logged, so the count below covers just the four bad
    // requests: two plain and two asynchronous, by index and by name each.
    Log::clear();
    EXPECT_FALSE(rt.scenes().loadScene(7));
    EXPECT_TRUE(Log::has("no scene at build index 7"));
    EXPECT_FALSE(rt.scenes().loadScene("Nowhere"));
    EXPECT_TRUE(Log::has("no scene named \"Nowhere\" in the build list"));
    EXPECT_EQ(rt.scenes().loadSceneAsync(-1), nullptr);
    EXPECT_EQ(rt.scenes().loadSceneAsync("Nowhere", LoadMode::Additive), nullptr);
    EXPECT_EQ(Log::errorCount(), 4);
    EXPECT_FALSE(rt.scenes().hasPendingLoads());
    rt.runFrames(5, quick);
    EXPECT_EQ(rt.activeScene(), before);
    EXPECT_EQ(rt.objects().size(), objects);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
}

TEST_F(SceneManagerTest, ListedScenesThatCannotBeReadChangeNothing) {
    loadNow(0);
    // Build indices need not be consecutive: Quarry sits at 5 in a list of two.
    rt.scenes().setBuildList({{0, "Menu", ""}, {5, "Quarry", "scenes/quarry.json"}});
    Log::clear();
    EXPECT_FALSE(rt.scenes().loadScene("Quarry"));
    EXPECT_TRUE(Log::has("cannot load scene \"Quarry\": no scene reader is installed"));

    std::string asked;
    rt.scenes().setContentRoot("/content");
    rt.scenes().setReader([&](const std::filesystem::path& file) -> std::optional<SceneBuilder> {
        asked = file.string();
        return std::nullopt;  // a broken file
    });
    EXPECT_FALSE(rt.scenes().loadScene(5));
    // Checked before any frame runs, so the reader is called within loadScene itself. That is how
    // a broken file can be reported through the return value, while the old scene is still
    // untouched.
    EXPECT_EQ(asked, "/content/scenes/quarry.json");
    EXPECT_TRUE(Log::has("scene \"Quarry\" (build index 5) was not loaded: /content/scenes/quarry.json has errors"));
    rt.frame(quick);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
    EXPECT_NE(rt.find("MenuCanvas"), nullptr);
}

TEST_F(SceneManagerTest, ASceneWakesAfterAllItsObjectsExist) {
    bool sawTheLast = false;
    rt.scenes().registerScene(3, "Yard", [&](Scene&) {
        GameObject* first = rt.createObject("First");
        // First is created before Last, so its awake can find Last only if waking is put off until
        // the whole builder has returned.
        first->addComponent<SceneProbe>()->whenAwake = [&] { sawTheLast = rt.find("Last") != nullptr; };
        rt.createObject("Last")->addComponent<SceneProbe>();
    });
    loadNow(3);
    EXPECT_TRUE(sawTheLast);
    EXPECT_EQ(rt.scenes().entry(3)->name, "Yard");
    EXPECT_EQ(rt.scenes().entry("Yard")->index, 3);
    EXPECT_EQ(rt.scenes().entry(9), nullptr);
}

TEST_F(SceneManagerTest, LoadingFromAScriptTakesEffectNextFrame) {
    loadNow(0);
    auto* probe = rt.find("MenuCanvas")->getComponent<SceneProbe>();
    probe->whenUpdated = [&] {
        probe->whenUpdated = nullptr;
        // Called without naming a runtime, during an update of rt; the last expectation shows that
        // the request reached rt's scenes. The frame in progress finishes with Menu still active,
        // and the swap comes at the start of the following one.
        scenes().loadScene(1);
    };
    rt.frame(quick);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Menu");
    rt.frame(quick);
    EXPECT_EQ(rt.scenes().activeSceneName(), "Level1");
}

TEST_F(SceneManagerTest, ObjectsMadeWhileASceneIsUnloadedGoWithIt) {
    loadNow(0);
    auto* probe = rt.find("MenuCanvas")->getComponent<SceneProbe>();
    // The active scene is still the old one while it goes: what its hooks make lands there.
    probe->whenDestroyed = [&] { rt.createObject("Leftover")->addComponent<SceneProbe>(); };
    loadNow(1);
    EXPECT_EQ(rt.find("Leftover"), nullptr);
    EXPECT_EQ(rt.objects().size(), 2u);  // the truck and its bed
    for (auto& o : rt.objects()) EXPECT_EQ(o->scene(), rt.activeScene());
}

}  // namespace
}  // namespace gw
