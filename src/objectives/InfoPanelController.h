#pragma once
// The task list on the sliding info panel: one row per task of the level, in order, with its
// completion mark and, on the current task's row only, a skip button.
#include <string>
#include <vector>

#include "objectives/TaskInfo.h"
#include "platform/describe.h"
#include "platform/script.h"

namespace gw {

class InfoPanelController : public Script {
public:
    std::string completeSprite, IncompleteSprite;
    std::vector<TaskInfo> allTasks;            // may hold more rows than the level has tasks
    std::vector<std::string> theInstructions;  // the texts last given to InitateAllTexts

    void InitateAllTexts(const std::vector<std::string>& taskinfo);
    void UpdateCompletionImages();
    void UpdateSkipButtons(int currentTaskNo);

    // Coming back on, the rows are filled again from the last texts; completion stays.
    void onEnable() override;

    static void describe(Describe<InfoPanelController>& d);

private:
    bool filled_ = false;  // InitateAllTexts has run at least once
};

}  // namespace gw
