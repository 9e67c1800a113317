/*
 * Lists the fields of one panel row by name, for the rows that InfoPanelController keeps in
 * allTasks.
 */
#include "objectives/TaskInfo.h"

namespace gw {

void TaskInfo::describe(RecordDescribe<TaskInfo>& d) {
    d.name("TaskInfo");
    d.field("isCompleted", &TaskInfo::isCompleted);
    d.field("toDisplay", &TaskInfo::toDisplay);
    d.field("taskCompletionImage", &TaskInfo::taskCompletionImage);
    d.field("taskText", &TaskInfo::taskText);
    d.field("skipTaskButton", &TaskInfo::skipTaskButton);
}

}  // namespace gw
