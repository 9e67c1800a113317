/*
 * Compares each frame whether the vehicle is active and carries the player tag with whether the
 * panel is shown, and switches the panel only when the two differ.
 */
#include "machines/PlayerControlsPanel.h"

#include "platform/transform.h"

namespace gw {

void PlayerControlsPanel::lateUpdate() {
    GameObject* p = panel.get();
    if (!p) return;
    GameObject* v = vehicle.get();
    if (!v) v = &transform().root()->gameObject();
    bool driven = v->activeInHierarchy() && v->compareTag("Player");
    if (p->activeSelf() != driven) p->setActive(driven);
}

// Hides the panel here as well, so it does not stay on screen once this script stops updating it.
void PlayerControlsPanel::onDisable() {
    if (GameObject* p = panel.get()) p->setActive(false);
}

void PlayerControlsPanel::describe(Describe<PlayerControlsPanel>& d) {
    d.field("vehicle", &PlayerControlsPanel::vehicle);
    d.field("panel", &PlayerControlsPanel::panel);
}

GW_REGISTER(PlayerControlsPanel);

}  // namespace gw
