// The task list on its own: filling rows, marks and the one skip button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objectives/InfoPanelController.h"
#include "platform/log.h"
#include "platform/runtime.h"

namespace gw {
namespace {

class InfoPanel : public ::testing::Test {
protected:
    void SetUp() override {
        Log::clear();
        GameObject* go = rt.createObject("panel");
        panel = go->addComponent<InfoPanelController>();
        panel->completeSprite = "tick";
        panel->IncompleteSprite = "dot";
        for (int i = 0; i < 4; ++i) {
            GameObject* row = rt.createObject("row" + std::to_string(i), &go->transform());
            TaskInfo info;
            info.taskText.push_back(rt.createObject("text", &row->transform())->addComponent<UiText>());
            info.taskCompletionImage = rt.createObject("mark", &row->transform())->addComponent<UiImage>();
            info.skipTaskButton = rt.createObject("skip", &row->transform())->addComponent<UiButton>();
            panel->allTasks.push_back(info);
        }
        panel->InitateAllTexts({"Dig", "Load", "Tip"});
    }
    std::vector<bool> skipButtons() const {
        std::vector<bool> out;
        for (auto& row : panel->allTasks) out.push_back(row.skipTaskButton->gameObject().activeSelf());
        return out;
    }
    Runtime rt;
    InfoPanelController* panel = nullptr;
};

TEST_F(InfoPanel, TheSkipButtonShowsOnlyOnADisplayedCurrentRow) {
    struct Case {
        int current;
        std::vector<bool> shown;
    };
    for (const Case& c : {Case{0, {true, false, false, false}}, Case{2, {false, false, true, false}},
                          Case{3, {false, false, false, false}}, Case{4, {false, false, false, false}},
                          Case{-1, {false, false, false, false}}}) {
        for (auto& row : panel->allTasks) row.skipTaskButton->gameObject().setActive(true);
        panel->UpdateSkipButtons(c.current);
        EXPECT_EQ(skipButtons(), c.shown) << "current task " << c.current;
    }
}

TEST_F(InfoPanel, MarksFollowCompletionAndACompletedRowLosesItsSkipButton) {
    panel->allTasks[1].isCompleted = true;
    panel->UpdateSkipButtons(1);
    panel->UpdateCompletionImages();
    EXPECT_EQ(panel->allTasks[0].taskCompletionImage->sprite, "dot");
    EXPECT_EQ(panel->allTasks[1].taskCompletionImage->sprite, "tick");
    EXPECT_FALSE(panel->allTasks[1].skipTaskButton->gameObject().activeSelf());
}

TEST_F(InfoPanel, RefillingWithFewerTextsHidesTheRowsLeftOver) {
    panel->InitateAllTexts({"Only one"});
    EXPECT_EQ(panel->theInstructions, std::vector<std::string>{"Only one"});
    EXPECT_EQ(panel->allTasks[0].taskText[0]->text(), "Only one");
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(panel->allTasks[i].taskText[0]->text(), "");
        EXPECT_FALSE(panel->allTasks[i].toDisplay);
        EXPECT_FALSE(panel->allTasks[i].taskCompletionImage->enabled());
        EXPECT_FALSE(panel->allTasks[i].skipTaskButton->gameObject().activeSelf());
    }
}

TEST_F(InfoPanel, RowsWithMissingPartsAreFilledAsFarAsTheyGo) {
    panel->allTasks[1].taskText.push_back(nullptr);
    panel->allTasks[2].taskCompletionImage = nullptr;
    panel->allTasks[3].skipTaskButton = nullptr;
    panel->InitateAllTexts({"Dig", "Load"});
    panel->UpdateCompletionImages();
    panel->UpdateSkipButtons(1);
    EXPECT_EQ(panel->allTasks[1].taskText[0]->text(), "Load");
    EXPECT_TRUE(panel->allTasks[1].skipTaskButton->gameObject().activeSelf());
}

}  // namespace
}  // namespace gw
