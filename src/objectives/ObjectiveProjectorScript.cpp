/*
 * Places the marker once, in start(), level with its objective in x and z; an objective that moves
 * later is not followed.
 */
#include "objectives/ObjectiveProjectorScript.h"

#include "common/support.h"

namespace gw {

void ObjectiveProjectorScript::start() {
    Transform* objective = objectiveTransform.get();
    if (!objective) {
        support::missing(*this, "objectiveTransform", "the marker stays where it is");
        return;
    }
    // With the objective at (4, 1, 9) and the marker at height 50, the marker lands at (4, 50, 9).
    Vec3 at = objective->position();
    transform().setPosition(Vec3{at.x, transform().position().y, at.z});
}

void ObjectiveProjectorScript::describe(Describe<ObjectiveProjectorScript>& d) {
    d.field("objectiveTransform", &ObjectiveProjectorScript::objectiveTransform);
}

GW_REGISTER(ObjectiveProjectorScript);

}  // namespace gw
