/*
 * Reports one pass to the chain's manager and then removes itself; the manager decides what comes
 * next.
 */
#include "objectives/checkPointTrigger.h"

#include "common/support.h"
#include "objectives/checkPointsManager.h"
#include "platform/physics/collider.h"
#include "platform/runtime.h"

namespace gw {

void checkPointTrigger::start() {
    // A manager already set in the scene is kept; the parents are searched only when there is
    // none.
    if (!manager) manager = gameObject().getComponentInParent<checkPointsManager>();
    if (!manager) support::missing(*this, "manager", "no checkPointsManager above this checkpoint");
}

void checkPointTrigger::onTriggerEnter(Collider& other) {
    if (passed_ || !other.gameObject().compareTag("Player")) return;
    passed_ = true;
    if (checkPointsManager* m = manager.get()) {
        // The raised count doubles as the index of the next checkpoint: the first pass makes it 1,
        // which is the second entry of the manager's list.
        m->counter += 1;
        m->changeCheckPoint(m->counter);
    }
    destroy(&gameObject());
}

void checkPointTrigger::describe(Describe<checkPointTrigger>& d) { d.field("manager", &checkPointTrigger::manager); }

GW_REGISTER(checkPointTrigger);

}  // namespace gw
