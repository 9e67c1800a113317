/*
 * Copies the position and Euler angles of one transform onto another when resetPosition is called,
 * and reports a missing reference instead of moving anything.
 */
#include "machines/resetExcavator.h"

#include "common/support.h"

namespace gw {

void resetExcavator::resetPosition() {
    Transform* pose = positionToChangeWith.get();
    Transform* machine = excavator.get();
    if (!pose || !machine) {
        // With both references missing only positionToChangeWith is named, because pose is the one
        // tested.
        support::missing(*this, pose ? "excavator" : "positionToChangeWith", "nothing is reset");
        return;
    }
    machine->setPosition(pose->position());
    machine->setEulerAngles(pose->eulerAngles());
}

void resetExcavator::describe(Describe<resetExcavator>& d) {
    d.field("positionToChangeWith", &resetExcavator::positionToChangeWith);
    d.field("excavator", &resetExcavator::excavator);
    d.method("resetPosition", &resetExcavator::resetPosition);
}

GW_REGISTER(resetExcavator);

}  // namespace gw
