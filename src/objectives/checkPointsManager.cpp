/*
 * Runs a chain of checkpoints whose order is that of the children under checkPointsParent. start()
 * rebuilds the list, finds an arrow if none is set and aims it at the first entry. Each trigger
 * then raises counter and calls changeCheckPoint, which switches that entry on and aims the arrow
 * at it.
 */
#include "objectives/checkPointsManager.h"

#include <string>

#include "common/support.h"
#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/type_info.h"

namespace gw {

namespace {
constexpr const char* arrowType = "lookAtArrow";

// Takes the first match among live scene objects; assets, destroyed objects and inactive ones are
// passed over, so an arrow switched off at this time is not found.
Script* findArrow() {
    for (auto& o : Runtime::current()->objects())
        if (!o->isAsset() && !o->isDestroyed() && o->activeInHierarchy())
            if (auto* s = dynamic_cast<Script*>(o->getComponent(arrowType))) return s;
    return nullptr;
}
}  // namespace

void checkPointsManager::start() {
    checkPointsArray.clear();
    if (Transform* parent = checkPointsParent.get())
        for (Transform* c : parent->children()) checkPointsArray.push_back(c);
    else
        Log::error(support::where(*this) + "checkPointsParent is not set");
    totalCheckpoints = int(checkPointsArray.size());
    if (!arrow) arrow = findArrow();
    if (!arrow) Log::error(support::where(*this) + "no " + arrowType + " in the scene");
    counter = 0;
    // The first checkpoint is only pointed at, not switched on, so it must already be active in
    // the scene.
    if (!checkPointsArray.empty()) pointArrowAt(checkPointsArray[0].get());
}

void checkPointsManager::changeCheckPoint(int next) {
    // With five checkpoints the valid indexes are 0 to 4, so the fifth pass asks for 5 and returns
    // here, leaving the arrow's target as it was.
    if (next < 0 || size_t(next) >= checkPointsArray.size()) return;  // past the last: the pass only counts
    Transform* checkpoint = checkPointsArray[size_t(next)].get();
    if (!checkpoint) return;
    checkpoint->gameObject().setActive(true);
    pointArrowAt(checkpoint);
}

void checkPointsManager::pointArrowAt(Transform* checkpoint) {
    Script* a = arrow.get();
    if (!a || !checkpoint) return;
    // The field is looked up by name because the arrow is held as a plain Script, which keeps this
    // code free of the arrow's own type.
    const FieldInfo* target = a->typeInfo() ? a->typeInfo()->findField("target") : nullptr;
    std::string error;
    // A missing field ends the test before set() is tried, so error is used in the message only
    // when set() itself failed.
    if (!target || !target->set(a, Value(static_cast<Object*>(checkpoint)), error))
        Log::error(support::where(*this) +
                   "cannot point the arrow: " + (target ? error : a->typeName() + " has no field \"target\""));
}

void checkPointsManager::describe(Describe<checkPointsManager>& d) {
    d.field("checkPointsParent", &checkPointsManager::checkPointsParent);
    d.field("counter", &checkPointsManager::counter);
    d.field("checkPointsArray", &checkPointsManager::checkPointsArray);
    d.field("totalCheckpoints", &checkPointsManager::totalCheckpoints);
    d.field("arrow", &checkPointsManager::arrow);
    d.method("changeCheckPoint", &checkPointsManager::changeCheckPoint);
}

GW_REGISTER(checkPointsManager);

}  // namespace gw
