#pragma once
// One row of the task panel: the task's wording, its completion mark and its skip button.
#include <vector>

#include "platform/field_codec.h"
#include "platform/ref.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace gw {

struct TaskInfo {
    bool isCompleted = false;
    bool toDisplay = false;  // the row holds a task of this level
    Ref<UiImage> taskCompletionImage;
    std::vector<Ref<UiText>> taskText;  // every text of the row that shows the wording
    Ref<UiButton> skipTaskButton;

    static void describe(RecordDescribe<TaskInfo>& d);
};

}  // namespace gw
