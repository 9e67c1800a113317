/*
 * Turns its own transform towards Target in lateUpdate(), then passes the result on to ArrowFrom.
 */
#include "world/lookAtDest.h"

#include "platform/time.h"

namespace gw {

void lookAtDest::lateUpdate() {
    Transform* target = Target.get();
    if (!target) return;
    if (smooth) {
        Vec3 over = target->position() - transform().position();
        over.y = 0;
        // Straight above or below there is no heading to turn to: the pointer keeps its own.
        if (over.sqrLength() > 1e-12f) {
            Quat towards = Quat::lookRotation(over);
            // With damping 6 and a 0.02 s frame, the factor is 0.12, so 12% of the remaining angle
            // is covered and the turn slows as it closes in.
            transform().setRotation(Quat::slerp(transform().rotation(), towards, Time::deltaTime() * damping));
        }
    } else {
        transform().lookAt(target->position());
    }
    // Comes last so that the arrow takes this frame's heading, not the previous one.
    if (TakeRotationFrom* arrow = ArrowFrom.get()) arrow->UpdateRotation();
}

void lookAtDest::describe(Describe<lookAtDest>& d) {
    d.field("Target", &lookAtDest::Target);
    d.field("smooth", &lookAtDest::smooth);
    d.field("damping", &lookAtDest::damping);
    d.field("ArrowFrom", &lookAtDest::ArrowFrom);
    d.field("counter", &lookAtDest::counter);
}

GW_REGISTER(lookAtDest);

}  // namespace gw
