/*
 * Places its own transform relative to the player on each update.
 */
#include "machines/cameraScript.h"

namespace gw {

void cameraScript::update() {
    GameObject* p = player.get();
    if (!p) return;
    Vec3 at = p->transform().position();
    // World axes: a player at (10, 2, 5) with offsets 3, 4, 6 gives (7, 6, -1), whichever way it
    // faces.
    checking = Vec3{at.x - x, at.y + y, at.z - z};
    transform().setPosition(checking);
}

void cameraScript::describe(Describe<cameraScript>& d) {
    d.field("player", &cameraScript::player);
    d.field("checking", &cameraScript::checking);
    d.field("x", &cameraScript::x);
    d.field("y", &cameraScript::y);
    d.field("z", &cameraScript::z);
}

GW_REGISTER(cameraScript);

}  // namespace gw
