// The task panel: the level's task list, its marks and skip buttons, and the sliding info panel
// that the player toggles and that pops in for a moment after each completed objective.
#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "objectives/InfoPanelController.h"
#include "platform/log.h"
#include "platform/tween/tween_animation.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"

namespace gw {

void GameControllerScript::TaskCompleted(int num) {
    // Tasks complete in list order, one per call, whatever the caller passes.
    InfoPanelController* panel = infoPanelsContol.get();
    if (panel && currentTaskNo >= 0 && size_t(currentTaskNo) < panel->allTasks.size())
        panel->allTasks[size_t(currentTaskNo)].isCompleted = true;
    currentTaskNo += 1;
    if (!panel) return;
    panel->UpdateCompletionImages();
    panel->UpdateSkipButtons(currentTaskNo);
}

void GameControllerScript::updateInfoPanel() {
    if (InfoPanelController* panel = infoPanelsContol.get()) panel->UpdateCompletionImages();
}

void GameControllerScript::updateSkipButtonActivation() {
    if (InfoPanelController* panel = infoPanelsContol.get()) panel->UpdateSkipButtons(currentTaskNo);
}

void GameControllerScript::infoPanelFunction() {
    updateSkipButtonActivation();
    bool wasOpen = toggleInfoPanel;
    toggleInfoPanel = !toggleInfoPanel;
    slideInfoPanel(wasOpen);
}

void GameControllerScript::infoPanelActivationObjectiveComplete() {
    updateSkipButtonActivation();
    slideInfoPanel(false);
    // Each completion schedules its own slide-out; toggleInfoPanel is left as it is.
    invoke("infoPanelDeactivationObjectiveComplete", 3.0f);
}

void GameControllerScript::infoPanelDeactivationObjectiveComplete() { slideInfoPanel(true); }

// Out of view: the panel's tween forward, a white icon and the open button usable. In view: the
// tween backward, a cyan icon and the open button off (the panel has its own close control).
void GameControllerScript::slideInfoPanel(bool out) const {
    if (TweenAnimation* slide = infoPanel ? infoPanel->getComponent<TweenAnimation>() : nullptr) {
        if (out)
            slide->playForward();
        else
            slide->playBackward();
    } else {
        Log::error(support::where(*this) + "infoPanel has no TweenAnimation to slide it");
    }
    GameObject* group = slot(controls, 8, "controls");
    if (!group) return;
    if (Transform* icon = group->transform().child(3))
        if (UiImage* image = icon->gameObject().getComponent<UiImage>())
            image->color = out ? Color{1, 1, 1, 1} : Color{0, 1, 1, 1};
    if (Transform* open = group->transform().child(0))
        if (UiButton* button = open->gameObject().getComponent<UiButton>()) button->setEnabled(out);
}

}  // namespace gw
