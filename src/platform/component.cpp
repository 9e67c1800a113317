/*
 * Passes a change of a component's enabled flag on to the runtime, and answers queries that need
 * the full object and type definitions.
 */
#include "platform/component.h"

#include "platform/game_object.h"
#include "platform/runtime.h"
#include "platform/type_info.h"

namespace gw {

Runtime& Component::runtime() const { return gameObject_->runtime(); }

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    // Without an object there is no runtime to tell, so only the flag is kept.
    if (!gameObject_) return;
    if (on) gameObject_->runtime().enableComponent(this);
    else gameObject_->runtime().disableComponent(this);
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

const std::string& Component::typeName() const {
    static const std::string unregistered = "(unregistered component)";
    return type_ ? type_->name : unregistered;
}

}  // namespace gw
