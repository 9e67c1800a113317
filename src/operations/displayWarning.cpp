/*
 * Shows a warning on the level controller's banner when an excavator part hits this object, and
 * schedules its removal. Both the showing and the hiding fetch the banner through the same checked
 * lookup.
 */
#include "operations/displayWarning.h"

#include "common/support.h"
#include "levelcontrol/GameControllerScript.h"
#include "platform/physics/collision.h"
#include "platform/ui/ui_text.h"

namespace gw {

void displayWarning::start() {
    if (!support::findOne(gameManager)) support::missing(*this, "gameManager", "no level controller shows the warning");
}

GameObject* displayWarning::banner(int element) const {
    const GameControllerScript* game = gameManager.get();
    if (!game) return nullptr;
    // Covers both a list that is too short and an empty slot. A negative element would become a
    // huge size_t and be refused here too.
    if (size_t(element) >= game->objectiveElements.size() || !game->objectiveElements[size_t(element)]) {
        Log::error(support::where(*this) + "the level controller's objectiveElements[" + std::to_string(element) +
                   "] is not set; the warning does not show");
        return nullptr;
    }
    return game->objectiveElements[size_t(element)].get();
}

void displayWarning::onCollisionEnter(Collision& collision) {
    if (!collision.gameObject) return;
    const GameObject& other = *collision.gameObject;
    if (!other.compareTag("excavatorBucket") && !other.compareTag("bucketColliders")) return;
    Log::info(support::where(*this) + "hit by \"" + other.path() + "\"");
    // Element 0 is the object switched on and off; element 1 carries the text.
    if (GameObject* shown = banner(0)) shown->setActive(true);
    if (GameObject* line = banner(1)) {
        if (UiText* text = line->getComponent<UiText>())
            text->setText(warningText);
        else
            Log::error(support::where(*this) + "\"" + line->path() + "\" has no UiText for the warning");
    }
    // Scheduled even if the banner could not be shown; deactiveWarning looks it up again and does
    // nothing but log when it is still not set.
    invoke("deactiveWarning", shownFor);
}

void displayWarning::deactiveWarning() {
    if (GameObject* shown = banner(0)) shown->setActive(false);
}

void displayWarning::describe(Describe<displayWarning>& d) {
    d.field("gameManager", &displayWarning::gameManager);
    d.method("deactiveWarning", &displayWarning::deactiveWarning);
}

GW_REGISTER(displayWarning);

}  // namespace gw
