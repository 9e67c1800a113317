#pragma once
// Position, rotation and scale of a scene object, relative to its parent, and the hierarchy.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace gw {

enum class Space { Self, World };

class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p, ++poseChanges_; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q.normalized(), ++poseChanges_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s, ++poseChanges_; }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { localRotation_ = Quat::euler(degrees), ++poseChanges_; }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }

    void translate(Vec3 delta, Space relativeTo = Space::Self);
    void rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    void lookAt(Vec3 target, Vec3 worldUp = Vec3::up());

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(Vec3 world) const { return Quat::inverse(rotation()) * world; }
    Vec3 transformVector(Vec3 local) const;
    Vec3 inverseTransformVector(Vec3 world) const;
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world pose (the local pose is recomputed); otherwise the local
    // pose is kept and the object moves with its new parent.
    void setParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children().size()); }
    Transform* child(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const;
    Transform* find(std::string_view path) const;  // "child/grandchild", by name
    Transform* root();
    bool isChildOf(const Transform* ancestor) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);

    // Goes up by one or more whenever the local pose, the local scale or the parent changes. The
    // world pose of a transform without a parent is as it was while the count is unchanged (a
    // child's also follows its parents').
    std::uint32_t changes() const { return poseChanges_; }

private:
    friend class Runtime;
    friend class GameObject;
    std::vector<Transform*>& childList();  // made on first use
    static const std::vector<Transform*>& noChildren();

    // What a frame reads and writes, the local pose, comes right after the component (its count of
    // changes is in the component's padding); the parent follows. The list of children, rarely
    // walked, is kept with the object (GameObject). A transform is a 96-byte block of the pool
    // (object.cpp): the smaller the block, the less memory a frame's walk over thousands of them
    // streams through.
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
    Transform* parent_ = nullptr;
};

}  // namespace gw
