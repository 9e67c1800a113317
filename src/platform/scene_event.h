#pragma once
// Scene events: lists of actions configured in scene data (target object, component type, method
// name, optional argument), resolved through the reflection table and raised in order.
// The component type "GameObject" reaches the object itself: "SetActive" with a bool.
#include <functional>
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace gw {

struct SceneAction {
    Ref<GameObject> target;
    std::string component;  // registered type name, or "GameObject"
    std::string method;
    Value argument;         // null for a method without argument
};

class SceneEvent {
public:
    std::vector<SceneAction> actions;

    void addAction(SceneAction action) { actions.push_back(std::move(action)); }
    // Code listeners run after the configured actions.
    void addListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return actions.empty() && listeners_.empty(); }

    // Runs every action in order. A destroyed target, unknown component or method is a logged
    // error naming the action; the remaining actions still run.
    void invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace gw
