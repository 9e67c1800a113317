#include "objectives/InfoPanelController.h"

#include "platform/game_object.h"

namespace gw {

namespace {
void showSkipButton(TaskInfo& row, bool on) {
    if (UiButton* button = row.skipTaskButton.get()) button->gameObject().setActive(on);
}
}  // namespace

void InfoPanelController::InitateAllTexts(const std::vector<std::string>& taskinfo) {
    std::vector<std::string> texts = taskinfo;  // the argument may be theInstructions itself
    for (size_t i = 0; i < allTasks.size(); ++i) {
        TaskInfo& row = allTasks[i];
        bool hasTask = i < texts.size();
        for (auto& text : row.taskText)
            if (text) text->setText(hasTask ? texts[i] : std::string());
        row.toDisplay = hasTask;
        // A row that holds a task shows its mark, also when an earlier fill had hidden it.
        if (row.taskCompletionImage) row.taskCompletionImage->setEnabled(hasTask);
        if (!hasTask) showSkipButton(row, false);
    }
    theInstructions = std::move(texts);
    filled_ = true;
}

void InfoPanelController::UpdateCompletionImages() {
    for (TaskInfo& row : allTasks) {
        if (row.taskCompletionImage)
            row.taskCompletionImage->sprite = row.isCompleted ? completeSprite : IncompleteSprite;
        if (row.isCompleted) showSkipButton(row, false);
    }
}

void InfoPanelController::UpdateSkipButtons(int currentTaskNo) {
    bool current =
        currentTaskNo >= 0 && size_t(currentTaskNo) < allTasks.size() && allTasks[size_t(currentTaskNo)].toDisplay;
    for (size_t i = 0; i < allTasks.size(); ++i) showSkipButton(allTasks[i], current && i == size_t(currentTaskNo));
}

// The first enable of a panel that is on when the level loads comes before the level controller
// has given any texts: unless the scene gave some, there is nothing to fill again yet, and
// emptying the rows then would hide every mark.
void InfoPanelController::onEnable() {
    if (filled_ || !theInstructions.empty()) InitateAllTexts(theInstructions);
}

void InfoPanelController::describe(Describe<InfoPanelController>& d) {
    d.field("completeSprite", &InfoPanelController::completeSprite);
    d.field("IncompleteSprite", &InfoPanelController::IncompleteSprite);
    d.field("allTasks", &InfoPanelController::allTasks);
    d.field("theInstructions", &InfoPanelController::theInstructions);
    d.method("UpdateCompletionImages", &InfoPanelController::UpdateCompletionImages);
    d.method("UpdateSkipButtons", &InfoPanelController::UpdateSkipButtons);
}

GW_REGISTER(InfoPanelController);

}  // namespace gw
