#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/transform.h"

namespace gw {

class Scene;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // The object's id in the scene file it came from ("" for objects made in code).
    const std::string& fileId() const { return fileId_; }
    void setFileId(std::string id) { fileId_ = std::move(id); }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }
    Runtime& runtime() const { return *runtime_; }
    bool isAsset() const;  // a prefab held for cloning; never active, never updated

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->isDestroyed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* getComponentInParent() const;
    template <class T>
    T* addComponent();

    // By registered type name; matches derived types too. Unknown names give null.
    Component* getComponent(std::string_view typeName) const;
    // By registered type name; an unknown or abstract type is a logged error and gives null.
    Component* addComponent(std::string_view typeName);
    Component* addComponent(std::unique_ptr<Component> component);

    // "root/child/grandchild": the names from the scene root down to this object.
    std::string path() const;

private:
    friend class Runtime;
    friend class Transform;
    GameObject() = default;
    void refreshActiveInHierarchy(bool parentActive);
    bool isDestroyedForActivation() const { return beingDestroyed_; }

    std::string name_;
    std::string tag_ = "Untagged";
    std::string fileId_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    Runtime* runtime_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::unique_ptr<std::vector<Transform*>> children_;  // the transform's, made on first use (transform.h)
    size_t registryIndex_ = 0;
    bool beingDestroyed_ = false;  // in the middle of its own destruction: stays inactive
};

template <class T>
T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = getComponent<T>()) return t;
    for (Transform* c : transform_->children())
        if (T* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy_)
        for (T* t : getComponents<T>()) out.push_back(t);
    for (Transform* c : transform_->children())
        for (T* t : c->gameObject().getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(addComponent(std::make_unique<T>()));
}

}  // namespace gw
