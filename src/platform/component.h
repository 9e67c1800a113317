#pragma once
// A piece of data or behaviour attached to a scene object. Built-in engine components and game
// scripts both derive from it; the runtime calls the lifecycle hooks below.
#include <cstdint>
#include <string>

#include "platform/object.h"

namespace gw {

class GameObject;
class Transform;
class Runtime;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    const TypeInfo* typeInfo() const { return type_; }
    const std::string& typeName() const;

    template <class T>
    T* getComponent() const;

    // Lifecycle, called by the runtime. awake: once, on creation (or first activation of an object
    // created inactive), even while disabled. onEnable/onDisable: each time the component becomes
    // enabled-and-active or stops being so (onDisable also before destruction). onDestroy: once.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    bool hasAwoken() const { return awoken_; }

    // Counts every component joining or leaving an object, or marked for destruction, anywhere: a
    // cache of what components an object has (say, whether any script is there to hear a hook)
    // holds while this count stays the same.
    static std::uint64_t membershipChanges() { return membershipChanges_; }

private:
    friend class GameObject;
    friend class Runtime;
    friend class Transform;
    // The flags first: they fill the padding at the end of Object, which keeps components small
    // (the frame walks thousands of them).
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
    // A transform's count of changes (Transform::changes), here where it fills the rest of that
    // padding: a transform is then a 96-byte block, not 112.
    std::uint32_t poseChanges_ = 0;
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr;  // the object's own, at hand for scripts' per-frame work
    const TypeInfo* type_ = nullptr;

    static void noteMembershipChange() { ++membershipChanges_; }
    static inline std::uint64_t membershipChanges_ = 0;
};

}  // namespace gw
