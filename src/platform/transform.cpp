/*
 * Stores only the pose relative to the parent and works out world values by walking up the parents
 * on each call, with nothing cached. World setters convert into the parent's space first, so they
 * depend on the parents' pose at that moment. The hierarchy is held twice, as parent_ and as an
 * entry in the parent's child list or the scene's roots, and setParent() keeps the two in step.
 * Pose changes raise poseChanges_, by which others can tell that something moved.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace gw {

namespace {
// The quaternion products of math.cpp, here where the compiler can inline them: the world pose of
// a child is a walk up its parents, which the frame asks for thousands of times. A parent that is
// not turned (the usual group object) costs no product; the arithmetic is otherwise the same, to
// the bit.
constexpr bool unturned(Quat q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 1; }
// The product a * o turns by o first and then by a, so a parent's rotation goes on the left.
inline Quat times(Quat a, Quat o) {
    return {a.w * o.x + a.x * o.w + a.y * o.z - a.z * o.y, a.w * o.y + a.y * o.w + a.z * o.x - a.x * o.z,
            a.w * o.z + a.z * o.w + a.x * o.y - a.y * o.x, a.w * o.w - a.x * o.x - a.y * o.y - a.z * o.z};
}
// Rotates v without building a matrix; q must be of unit length. For 90 degrees about z and v =
// (1, 0, 0), t * q.w is (0, 1, 0) and the last cross product is (-1, 0, 0), which sum to (0, 1,
// 0).
inline Vec3 turn(Quat q, Vec3 v) {
    if (unturned(q)) return v;
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = Vec3::cross(u, v) * 2.0f;
    return v + t * q.w + Vec3::cross(u, t);
}
// Renormalising at each level in rotation() keeps rounding errors from growing down a deep
// hierarchy.
inline Quat unit(Quat q) {
    float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (len < 1e-12f) return Quat::identity();
    return {q.x / len, q.y / len, q.z / len, q.w / len};
}
inline bool unscaled(Vec3 s) { return s.x == 1 && s.y == 1 && s.z == 1; }

// An axis scaled to zero has lost its coordinate, so it comes back as 0 and not as infinity or
// NaN.
Vec3 safeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return std::fabs(y) < 1e-12f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

Vec3 Transform::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }
void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    ++poseChanges_;
}
Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    Quat up = parent_->rotation();
    return unit(unturned(up) ? localRotation_ : times(up, localRotation_));
}
void Transform::setRotation(Quat q) {
    // Takes the parent's turn off the left: under a parent turned 90 degrees about an axis, a
    // world turn of 120 about the same axis is stored as 30.
    localRotation_ = (parent_ ? Quat::inverse(parent_->rotation()) * q : q).normalized();
    ++poseChanges_;
}
void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}
Vec3 Transform::lossyScale() const { return parent_ ? Vec3::scale(parent_->lossyScale(), localScale_) : localScale_; }

void Transform::translate(Vec3 delta, Space relativeTo) {
    // A Self delta is rotated but not scaled, so it is a distance in world units even under a
    // scaled parent.
    setPosition(position() + (relativeTo == Space::Self ? rotation() * delta : delta));
}
void Transform::rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat q = Quat::euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; on the left, as in the other
    // branch, about the world's.
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}
void Transform::rotate(Vec3 axis, float degrees, Space relativeTo) {
    Quat q = Quat::angleAxis(degrees, axis);
    if (relativeTo == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}
// Swings the offset from the point, then turns the object by the same amount. Half a turn about y
// around (1, 0, 0) takes (3, 0, 0) to (-1, 0, 0).
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}
void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 d = target - position();
    // The limit is on the squared distance, so a target within about 1e-6 units gives no usable
    // direction and leaves the rotation alone.
    if (d.sqrLength() > 1e-12f) setRotation(Quat::lookRotation(d, worldUp));
}

// Level by level, each through its own scale, rotation and position: the lossy scale is only
// right when no parent is scaled unevenly under a rotation.
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec3 p = localPosition_ + turn(localRotation_, unscaled(localScale_) ? local : Vec3::scale(localScale_, local));
    return parent_ ? parent_->transformPoint(p) : p;
}
// Undoes transformPoint() in reverse, outermost parent first, then position, rotation and scale.
// With position 10 and scale 2 on an unturned root, 3 maps to 16, and 16 goes back through 6 to 3.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
    return safeDivide(Quat::inverse(localRotation_) * (p - localPosition_), localScale_);
}
Vec3 Transform::transformVector(Vec3 local) const {
    Vec3 v = localRotation_ * Vec3::scale(localScale_, local);
    return parent_ ? parent_->transformVector(v) : v;
}
Vec3 Transform::inverseTransformVector(Vec3 world) const {
    Vec3 v = parent_ ? parent_->inverseTransformVector(world) : world;
    return safeDivide(Quat::inverse(localRotation_) * v, localScale_);
}
Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// An object that has had no children has no list, so all such objects share one empty vector.
const std::vector<Transform*>& Transform::children() const {
    const GameObject* go = gameObject_;
    return go && go->children_ ? *go->children_ : noChildren();
}

std::vector<Transform*>& Transform::childList() {
    auto& list = gameObject_->children_;
    if (!list) list = std::make_unique<std::vector<Transform*>>();
    return *list;
}

const std::vector<Transform*>& Transform::noChildren() {
    static const std::vector<Transform*> none;
    return none;
}

Transform* Transform::child(int index) const {
    const auto& list = children();
    if (index < 0 || index >= int(list.size())) return nullptr;
    return list[size_t(index)];
}

// Follows the first living child that matches each part and does not back up to try a sibling of
// the same name. An empty path gives this transform itself.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children())
            if (c->gameObject().name() == part && !c->gameObject().isDestroyed()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(at);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// The walk starts at this transform, so it counts as its own child; setParent() relies on that to
// refuse an object as its own parent.
bool Transform::isChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (parent_) {
        const auto& list = parent_->children();
        auto it = std::find(list.begin(), list.end(), this);
        return int(it - list.begin());
    }
    Scene* s = gameObject().scene();
    if (!s) return 0;
    auto it = std::find(s->roots_.begin(), s->roots_.end(), &gameObject());
    return int(it - s->roots_.begin());
}

void Transform::setSiblingIndex(int index) {
    if (parent_) {
        auto& list = parent_->childList();
        // Removed before clamping, so the index counts places in the list without it: in A, B, C,
        // moving A to 2 gives B, C, A, and anything larger also lands at the end.
        std::erase(list, this);
        index = std::clamp(index, 0, int(list.size()));
        list.insert(list.begin() + index, this);
    } else if (Scene* s = gameObject().scene()) {
        auto& list = s->roots_;
        std::erase(list, &gameObject());
        index = std::clamp(index, 0, int(list.size()));
        list.insert(list.begin() + index, &gameObject());
    }
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->isChildOf(this)) {
        Log::error("cannot parent \"" + gameObject().path() + "\" under its own descendant \"" +
                   newParent->gameObject().path() + "\"");
        return;
    }
    // The world pose has to be read before parent_ changes, since afterwards the same calls would
    // go through the new parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    GameObject& go = gameObject();
    if (parent_) std::erase(parent_->childList(), this);
    else if (go.scene_) std::erase(go.scene_->roots_, &go);

    parent_ = newParent;
    ++poseChanges_;
    if (newParent) {
        newParent->childList().push_back(this);
        Scene* target = newParent->gameObject().scene_;
        if (target != go.scene_) {
            // The whole subtree moves into the new parent's scene.
            std::vector<Transform*> stack{this};
            while (!stack.empty()) {
                Transform* t = stack.back();
                stack.pop_back();
                t->gameObject().scene_ = target;
                for (Transform* c : t->children()) stack.push_back(c);
            }
        }
    } else if (go.scene_) {
        // Without a new parent the object becomes the last root of the scene it is already in.
        go.scene_->roots_.push_back(&go);
    }

    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        // Divides out the new parent's scale per axis: world scale 6 under a parent of 2 is stored
        // as 3. It is only approximate where parents are scaled unevenly under a rotation.
        localScale_ = newParent ? safeDivide(worldScale, newParent->lossyScale()) : worldScale;
    }
    // Activity depends on the parents, so it is worked out again after the move. A root counts as
    // having an active parent unless it belongs to an asset.
    bool parentActive = newParent ? newParent->gameObject().activeInHierarchy() : !go.isAsset();
    go.refreshActiveInHierarchy(parentActive);
}

}  // namespace gw
