/*
 * Walks the UI draw list once, noting the first interactable button for each of two bindings, then
 * clicks at most one.
 */
#include "render/pause_shortcut.h"

#include "platform/game_object.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_system.h"

namespace gw::render {

namespace {

// A negative argument accepts the method with any argument or none.
bool binds(const UiButton& button, const char* method, int argument) {
    for (const SceneEvent* e : {&button.onClick, &button.onPress})
        for (const SceneAction& a : e->actions)
            if (a.method == method && (argument < 0 || (a.argument.isNumber() && a.argument.asInt() == argument)))
                return true;
    return false;
}

}  // namespace

bool PauseShortcut::trigger() {
    UiButton* resume = nullptr;
    UiButton* pause = nullptr;
    for (const UiDrawItem& item : UiSystem::get().drawList())
        for (UiButton* b : item.object->getComponents<UiButton>()) {
            if (!b->canInteract()) continue;
            if (!resume && binds(*b, dialogueMethod, resumeAction)) resume = b;
            if (!pause && binds(*b, pauseMethod, -1)) pause = b;
        }
    // Chosen after the whole walk, so resume wins even when a pause button comes earlier in the
    // list, and no click runs during the walk.
    UiButton* target = resume ? resume : pause;
    if (!target) return false;
    target->click();
    return true;
}

}  // namespace gw::render
