/*
 * Keeps an object's effective active state in step with its own flag and its ancestors, and
 * manages its components. A change of state runs down the transform tree, telling the runtime at
 * each object that switches. Components are linked to their object before the runtime hears of
 * them.
 */
#include "platform/game_object.h"

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/type_info.h"

namespace gw {

GameObject::~GameObject() = default;

bool GameObject::isAsset() const { return runtime_ && scene_ == runtime_->assetScene(); }

void GameObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    // A root has no parent to ask, so it counts as having an active one unless it is an asset.
    refreshActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : !isAsset());
}

void GameObject::setTag(std::string tag) {
    tag_ = std::move(tag);
    if (runtime_) runtime_->noteFindChange();
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_ && !isAsset() && !isDestroyedForActivation();
    if (now != activeInHierarchy_) {
        // Stored before the runtime is told, so code run by activate or deactivate already sees
        // the new state.
        activeInHierarchy_ = now;
        runtime_->noteFindChange();
        if (now) runtime_->activate(this);
        else runtime_->deactivate(this);
    }
    // Children copy the list: a hook may re-parent or create objects. They follow the state this
    // object is in now, as one of its own hooks may have switched it straight back.
    auto children = transform_->children();
    for (Transform* c : children) c->gameObject().refreshActiveInHierarchy(activeInHierarchy_);
}

Component* GameObject::getComponent(std::string_view typeName) const {
    const TypeInfo* wanted = TypeRegistry::find(typeName);
    if (!wanted) return nullptr;
    // isA also accepts types derived from the wanted one; the first match in the order of adding
    // wins.
    for (auto& c : components_)
        if (!c->isDestroyed() && c->typeInfo() && c->typeInfo()->isA(wanted)) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(std::string_view typeName) {
    const TypeInfo* t = TypeRegistry::find(typeName);
    if (!t) {
        Log::error("unknown component type \"" + std::string(typeName) + "\" added to \"" + path() + "\"");
        return nullptr;
    }
    if (!t->factory) {
        Log::error("component type \"" + std::string(typeName) + "\" cannot be created (it is abstract)");
        return nullptr;
    }
    return addComponent(t->factory());
}

Component* GameObject::addComponent(std::unique_ptr<Component> component) {
    // Taken now because the unique_ptr is empty after the move below.
    Component* c = component.get();
    c->gameObject_ = this;
    c->transform_ = transform_;
    // typeid(*c) gives the actual class, not Component. A type already set is kept.
    if (!c->type_) c->type_ = TypeRegistry::find(std::type_index(typeid(*c)));
    components_.push_back(std::move(component));
    Component::noteMembershipChange();
    runtime_->onComponentAdded(c);
    return c;
}

std::string GameObject::path() const {
    std::string p = name_;
    // Walks upwards and prepends, so the root comes first: "root/child/leaf".
    for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject().name_ + "/" + p;
    return p;
}

}  // namespace gw
