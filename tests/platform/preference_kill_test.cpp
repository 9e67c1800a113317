// The game's own updates of keys that belong together, killed (SIGKILL) before every disk
// operation in turn: the main menu's first launch and the level controller's level clear. After
// each kill the store opens clean and holds each group whole or not at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "crash/crash_scenarios.h"
#include "crash/fault_vfs.h"
#include "platform/log.h"
#include "preference_test_support.h"

namespace gw {
namespace {
namespace fs = std::filesystem;
using namespace gw::testing;

class PreferenceKills : public ::testing::Test {
protected:
    void SetUp() override { Log::clear(); }
    TempDir fast{fastTempBase()};
    void expectClean(const crash::Tally& tally) {
        EXPECT_GT(tally.kills, 5);
        EXPECT_EQ(tally.torn, 0);
        EXPECT_EQ(tally.lost, 0);
        EXPECT_EQ(tally.damaged, 0);
        for (const auto& p : tally.problems) ADD_FAILURE() << p;
    }
};

TEST_F(PreferenceKills, FirstLaunchKilledAnywhereIsAllOrNothing) {
    fs::path folder = fast.path() / "menu";
    crash::Tally tally;
    crash::killAtEveryOperation(
        folder, [&] { fs::remove_all(folder); }, [&](int ack) { crash::firstLaunchChild(folder, ack); },
        [&](const crash::ChildRun& run, const std::string& what) { crash::checkFirstLaunch(folder, run, what, tally); },
        "first launch", tally);
    expectClean(tally);
}

TEST_F(PreferenceKills, LevelClearKilledAnywhereKeepsScoreAndProgressTogether) {
    fs::path folder = fast.path() / "level";
    crash::Tally tally;
    crash::killAtEveryOperation(
        folder, [&] { crash::seedLevelClear(folder); }, [&](int ack) { crash::levelClearChild(folder, 2, ack); },
        [&](const crash::ChildRun& run, const std::string& what) {
            crash::checkLevelClear(folder, run, 2, what, tally);
        },
        "level clear", tally);
    expectClean(tally);
}

}  // namespace
}  // namespace gw
