// Thousands of scene loads on the shipped content, as a long session makes them: what the game
// keeps from one load to the next (class-wide subscriptions, analytics events and log lines in
// memory, heap bytes in use) must level off, not grow with every load.
#include <gtest/gtest.h>
#include <malloc.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "platform/class_event.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/scene_manager.h"
#include "platform/services/analytics_journal.h"
#include "platform/services/primary_analytics.h"
#include "platform/services/progression_analytics.h"

namespace gw::app {
namespace {

struct Kept {
    size_t subscriptions = 0, primaryEvents = 0, progressionEvents = 0, logLines = 0, objects = 0, heapBytes = 0;
};

TEST(SceneLoadSoak, ThousandsOfLoadsKeepNothingForGood) {
    std::string error;
    auto game = openGame(GameOptions{{}, true, {}}, error);
    ASSERT_TRUE(game) << error;
    Runtime& rt = game->runtime();
    auto kept = [&] {
        Kept k;
        k.subscriptions = ClassEventBase::heldCountAll();
        if (auto* a = rt.service<PrimaryAnalytics>()) k.primaryEvents = a->journal().events().size();
        if (auto* a = rt.service<ProgressionAnalytics>()) k.progressionEvents = a->journal().events().size();
        k.logLines = Log::lines().size();
        k.objects = rt.objects().size();  // prefab assets built for the scenes' references included
        k.heapBytes = mallinfo2().uordblks;
        return k;
    };
    // Every scene of the build list in turn but the boot scene (it moves on by itself) and the
    // shared world (levels load it), each run for a few frames so that its scripts start.
    std::vector<int> scenes;
    for (const BuildEntry& e : rt.scenes().buildList())
        if (e.index != 0 && e.name != "GameLevel_Environment") scenes.push_back(e.index);
    ASSERT_GE(scenes.size(), 12u);
    auto load = [&](int i) {
        ASSERT_TRUE(rt.scenes().loadScene(scenes[size_t(i) % scenes.size()])) << i;
        rt.runFrames(3);
    };
    // Whole rounds of the list, so that both counts are taken after the same scene: what a scene
    // leaves behind until the next raise or subscription drops it differs from scene to scene.
    const int round = int(scenes.size());
    for (int i = 0; i < 300 - 300 % round; ++i) load(i);  // everything made once (caches, pools) is made by now
    Kept before = kept();
    const int loads = 1500 - 1500 % round;  // a whole number of rounds, as above
    for (int i = 0; i < loads; ++i) load(i);
    Kept after = kept();
    size_t recorded = 0;
    if (auto* a = rt.service<ProgressionAnalytics>()) recorded += a->journal().recordedCount();
    if (auto* a = rt.service<PrimaryAnalytics>()) recorded += a->journal().recordedCount();

    EXPECT_LE(after.subscriptions, before.subscriptions + 12) << "held subscriptions grow with loads";
    EXPECT_LE(after.objects, before.objects + 50) << "objects outlive their scenes";  // the same scene is loaded
    EXPECT_LE(after.primaryEvents, AnalyticsJournal::maximumKept);
    EXPECT_LE(after.progressionEvents, AnalyticsJournal::maximumKept);
    EXPECT_LE(after.logLines, Log::maximumKept);
    // A kilobyte kept per load would be 1.5 MB here; the journals filling up to their bound make
    // about 200 KB of it.
    EXPECT_LT(double(after.heapBytes) - double(before.heapBytes), 512.0 * 1024) << "heap bytes grow with loads";
    std::printf(
        "soak: %d loads; objects %zu -> %zu, subscriptions %zu -> %zu, analytics kept %zu -> %zu (%zu "
        "recorded), log lines %zu -> %zu, heap %zu -> %zu bytes\n",
        loads, before.objects, after.objects, before.subscriptions, after.subscriptions,
        before.primaryEvents + before.progressionEvents, after.primaryEvents + after.progressionEvents, recorded,
        before.logLines, after.logLines, before.heapBytes, after.heapBytes);
}

}  // namespace
}  // namespace gw::app
