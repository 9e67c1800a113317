// The task panel as the level controller drives it: filled at the start, a mark per completed
// task in order, the skip button on the current row only, and the sliding panel with its
// three-second pop-up.
#include <string>
#include <vector>

#include "levelcontrol/level_fixture.h"

namespace gw::testing {
namespace {

class TaskPanel : public LevelTest {
protected:
    std::vector<bool> skipButtons() const {
        std::vector<bool> out;
        for (auto& row : lv.panel->allTasks) out.push_back(row.skipTaskButton->gameObject().activeSelf());
        return out;
    }
    std::vector<bool> completed() const {
        std::vector<bool> out;
        for (auto& row : lv.panel->allTasks) out.push_back(row.isCompleted);
        return out;
    }
    // Out of view: played forward, white icon, open button usable.
    void expectPanelOut(bool out) {
        EXPECT_EQ(lv.slide->playsForward(), out);
        EXPECT_EQ(lv.icon->color, out ? Color(1, 1, 1, 1) : Color(0, 1, 1, 1));
        EXPECT_EQ(lv.openButton->enabled(), out);
    }
};

TEST_F(TaskPanel, FewerTasksThanRowsHidesTheRest) {
    loadToPlay(2);  // three tasks, five rows
    for (size_t i = 0; i < 5; ++i) {
        const TaskInfo& row = lv.panel->allTasks[i];
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(row.toDisplay, i < 3);
        for (auto& text : row.taskText) EXPECT_EQ(text->text(), i < 3 ? spec.tasks[i] : std::string());
        EXPECT_EQ(row.taskCompletionImage->enabled(), i < 3);
    }
    EXPECT_EQ(skipButtons(), (std::vector<bool>{true, false, false, false, false}));
}

TEST_F(TaskPanel, AtTheStartThePanelSlidesOutOnce) {
    loadLevel(2);
    EXPECT_TRUE(lv.infoPanel->activeSelf());
    EXPECT_FALSE(lv.game->toggleInfoPanel);
    expectPanelOut(true);
}

TEST_F(TaskPanel, TasksCompleteInOrderAndNoSkipButtonIsLeftAfterTheLast) {
    loadToPlay(2);
    lv.game->TaskCompleted(2);  // the argument is not used
    EXPECT_EQ(lv.game->currentTaskNo, 1);
    EXPECT_EQ(completed(), (std::vector<bool>{true, false, false, false, false}));
    EXPECT_EQ(lv.panel->allTasks[0].taskCompletionImage->sprite, "tick");
    EXPECT_EQ(lv.panel->allTasks[1].taskCompletionImage->sprite, "dot");
    EXPECT_EQ(skipButtons(), (std::vector<bool>{false, true, false, false, false}));

    lv.game->TaskCompleted(0);
    lv.game->TaskCompleted(0);
    EXPECT_EQ(completed(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(skipButtons(), (std::vector<bool>(5, false)));
    EXPECT_EQ(lv.game->currentState, GameState::isGamePlay) << "the list only shows progress";

    lv.game->TaskCompleted(0);  // past the last task: an empty row takes the mark, and shows nothing
    EXPECT_EQ(lv.game->currentTaskNo, 4);
    EXPECT_FALSE(lv.panel->allTasks[3].taskCompletionImage->enabled());
    EXPECT_EQ(skipButtons(), (std::vector<bool>(5, false)));
}

TEST_F(TaskPanel, MoreCompletionsThanRowsMarkNothingMore) {
    loadToPlay(2, LevelSpec{.tasks = {"a", "b", "c", "d", "e", "f", "g"}, .rows = 3});
    for (int i = 0; i < 5; ++i) lv.game->TaskCompleted(i);
    EXPECT_EQ(lv.game->currentTaskNo, 5);
    EXPECT_EQ(completed(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(skipButtons(), (std::vector<bool>{false, false, false}));
}

// The panel's own first enable comes before the controller fills it when the scene has the panel
// on; the rows must come out the same either way, and keep their marks when the panel goes off and
// on again.
TEST_F(TaskPanel, TheFirstFillIsTheSameWhetherThePanelStartsOnOrOff) {
    for (bool startsOn : {false, true}) {
        SCOPED_TRACE(startsOn ? "panel on at load" : "panel off at load");
        loadToPlay(2, LevelSpec{.infoPanelOn = startsOn});
        lv.game->TaskCompleted(0);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "first fill" : "after going off and on");
            for (size_t i = 0; i < 5; ++i) {
                const TaskInfo& row = lv.panel->allTasks[i];
                SCOPED_TRACE("row " + std::to_string(i));
                EXPECT_EQ(row.toDisplay, i < 3);
                EXPECT_EQ(row.taskText[0]->text(), i < 3 ? spec.tasks[i] : std::string());
                EXPECT_EQ(row.taskCompletionImage->enabled(), i < 3);
            }
            EXPECT_EQ(lv.panel->allTasks[0].taskCompletionImage->sprite, "tick");
            EXPECT_EQ(skipButtons(), (std::vector<bool>{false, true, false, false, false}));
            lv.infoPanel->setActive(false);
            lv.infoPanel->setActive(true);
        }
    }
}

TEST_F(TaskPanel, TheToggleAlternates) {
    loadToPlay(2);
    lv.game->infoPanelFunction();  // was out: comes in
    EXPECT_TRUE(lv.game->toggleInfoPanel);
    expectPanelOut(false);
    lv.game->infoPanelFunction();
    EXPECT_FALSE(lv.game->toggleInfoPanel);
    expectPanelOut(true);
}

TEST_F(TaskPanel, TheObjectivePopUpShowsThePanelForThreeSeconds) {
    loadToPlay(2);
    lv.game->TaskCompleted(0);
    lv.game->infoPanelActivationObjectiveComplete();
    expectPanelOut(false);
    EXPECT_FALSE(lv.game->toggleInfoPanel) << "the pop-up leaves the toggle alone";
    runSeconds(2.9f);
    expectPanelOut(false);
    runSeconds(0.2f);
    expectPanelOut(true);
}

TEST_F(TaskPanel, TwoCompletionsWithinThreeSecondsScheduleTwoSlideOuts) {
    loadToPlay(2);
    lv.game->infoPanelActivationObjectiveComplete();
    runSeconds(2);
    lv.game->infoPanelActivationObjectiveComplete();
    runSeconds(1.1f);
    {
        SCOPED_TRACE("the first pop-up's slide-out");
        expectPanelOut(true);
    }
    lv.game->infoPanelFunction();  // the player opens it again
    expectPanelOut(false);
    runSeconds(2);
    SCOPED_TRACE("the second pop-up's slide-out comes all the same");
    expectPanelOut(true);
}

TEST_F(TaskPanel, SwitchedOffAndOnThePanelRefillsItsRowsAndKeepsTheMarks) {
    loadToPlay(2);
    lv.game->TaskCompleted(0);
    for (auto& text : lv.panel->allTasks[1].taskText) text->setText("scribbled");
    lv.infoPanel->setActive(false);
    lv.infoPanel->setActive(true);
    EXPECT_EQ(lv.panel->allTasks[1].taskText[0]->text(), "Park the truck");
    EXPECT_EQ(completed(), (std::vector<bool>{true, false, false, false, false}));
}

}  // namespace
}  // namespace gw::testing
