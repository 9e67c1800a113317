/*
 * Runs an event's actions in list order, finding each target, component and method only when its
 * turn comes, then calls the listeners; an action that can't be carried out is logged and skipped.
 */
#include "platform/scene_event.h"

#include "platform/log.h"
#include "platform/type_info.h"

namespace gw {

void SceneEvent::invoke() const {
    // Copy both lists first: an action may change, or replace, the event it belongs to.
    auto actions_ = actions;
    auto listeners = listeners_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        const SceneAction& a = actions_[i];
        // The index counts from 0: the second action, Door.Open, logs as "scene event action 1
        // (Door.Open): ".
        std::string where = "scene event action " + std::to_string(i) + " (" + a.component + "." + a.method + "): ";
        GameObject* target = a.target.get();
        if (!target) {
            Log::error(where + "the target object is missing or destroyed");
            continue;
        }
        // The object itself is not among its components, so its one supported method is handled
        // before the component lookup.
        if (a.component == "GameObject") {
            if (a.method == "SetActive" && a.argument.kind() == Value::Kind::Bool) target->setActive(a.argument.asBool());
            else Log::error(where + "GameObject supports SetActive with a bool");
            continue;
        }
        Component* c = target->getComponent(a.component);
        if (!c) {
            Log::error(where + "\"" + target->path() + "\" has no " + a.component);
            continue;
        }
        std::string error;
        if (!TypeRegistry::call(*c, a.method, a.argument, error)) Log::error(where + error);
    }
    // Reached even if every action failed; a listener added by an action waits for the next
    // invoke.
    for (auto& l : listeners) l();
}

}  // namespace gw
