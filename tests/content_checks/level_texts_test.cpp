// What a player reads in a shipped level: the title stays up long enough to read, the task list
// and the failure dialogue speak the player's language and say what happened.
#include <gtest/gtest.h>

#include "common/game_test.h"
#include "platform/game_object.h"
#include "platform/localization/localization.h"
#include "platform/scene_loader.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_text.h"

namespace gw::checks {
namespace {

class ShippedLevel : public testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Localization::get().setFolder(defaultContentRoot() / "strings");
        Localization::get().setLanguage("English");
        rt.addService(std::make_unique<SceneLoader>(defaultContentRoot())).install(rt.scenes());
    }
    void TearDown() override {
        Localization::get().setLanguage("English");
        GameTest::TearDown();
    }
    // Shown or not (a dialogue waits hidden).
    const UiText* text(const std::string& path) {
        for (const auto& o : rt.objects())
            if (o->path() == path) return o->getComponent<UiText>();
        return nullptr;
    }
};

TEST_F(ShippedLevel, TheLevelTitleStaysUpForTwoSecondsAfterTheLoadingScreenThenGoes) {
    ASSERT_TRUE(rt.scenes().loadScene(9));  // road construction, level 1: no control choice to make
    rt.frame(0);                            // the load takes effect
    const UiText* title = text("Level/HUD/Intro");
    const UiText* loading = text("Level/LoadingCanvas/LoadingScreen/Text");
    ASSERT_TRUE(title && loading);
    float shownFrom = -1, goneAt = -1;
    for (float t = 0; t < 8; t += dt) {
        runSeconds(dt);
        bool readable = title->gameObject().activeInHierarchy() && !loading->gameObject().activeInHierarchy();
        if (readable && shownFrom < 0) shownFrom = t;
        if (!title->gameObject().activeInHierarchy() && shownFrom >= 0 && goneAt < 0) goneAt = t;
        if (readable) {
            EXPECT_EQ(title->text(), "Road Construction - Level 1");
        }
    }
    ASSERT_GE(shownFrom, 0) << "the title was never readable";
    ASSERT_GE(goneAt, 0) << "the title never went";
    EXPECT_GE(goneAt - shownFrom, 2.0f) << "readable for " << goneAt - shownFrom << " s";
    EXPECT_LE(goneAt - shownFrom, 4.0f);
}

TEST_F(ShippedLevel, TasksTitleAndFailureReasonAreInThePlayersLanguage) {
    ASSERT_TRUE(Localization::get().setLanguage("German"));
    ASSERT_TRUE(rt.scenes().loadScene(23));  // bridge construction, level 3: the river can end it
    runSeconds(0.5f);
    const UiText* title = text("Level/HUD/Intro");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Brückenbau - Stufe 3");
    const UiText* firstTask = text("Level/HUD/InfoPanel/Row 0/Text");
    ASSERT_TRUE(firstTask);
    EXPECT_FALSE(firstTask->text().empty());
    EXPECT_TRUE(Localization::get().isKey(firstTask->localizedKey())) << firstTask->text();
    const UiText* reason = text("Level/Dialogues/GameOverDialogue/Window/Reason");
    ASSERT_TRUE(reason);
    EXPECT_EQ(reason->text(), "Deine Maschine ist ins Wasser gefahren.");
}

}  // namespace
}  // namespace gw::checks
