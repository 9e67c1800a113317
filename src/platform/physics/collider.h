#pragma once
// Colliders give an object its physical shape. A collider belongs to the nearest enabled body on
// its own object or up its parents (all the colliders a body gathers move as one compound); with
// no body above it, it is static. A trigger collider does not push anything: it reports
// onTriggerEnter/Stay/Exit instead of contacts.
//
// Sizes are in the object's local units and follow its scale. A change of shape, trigger flag or
// enabled flag takes effect at the next physics step (or the next ray cast).
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"

namespace gw {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderRecord;
}

class Collider : public Component {
public:
    struct Shape {
        enum class Kind { Box, Sphere, Capsule, Convex };
        Kind kind = Kind::Box;
        Vec3 size{1, 1, 1};                         // box
        float radius = 0.5f;                        // sphere, capsule
        float height = 2;                           // capsule, end to end
        int direction = 1;                          // capsule axis: 0 x, 1 y, 2 z
        const std::vector<Vec3>* points = nullptr;  // convex
    };

    static void describe(Describe<Collider>& d);
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    Vec3 center() const { return center_; }
    void setCenter(Vec3 c);
    float friction() const { return friction_; }  // multiplied with the other side's
    void setFriction(float f);
    float bounciness() const { return bounciness_; }
    void setBounciness(float b);

    // The body that moves this collider, or null when it is static.
    RigidBody* attachedRigidBody() const;

    virtual Shape shape() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    Vec3 center_;
    float friction_ = 0.6f;
    float bounciness_ = 0;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRecord* record_ = nullptr;
    unsigned long long serial_ = 0;  // the order in which colliders first joined the world
};

class BoxCollider final : public Collider {
public:
    static void describe(Describe<BoxCollider>& d);
    Vec3 size() const { return size_; }
    void setSize(Vec3 s);
    Shape shape() const override;

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider final : public Collider {
public:
    static void describe(Describe<SphereCollider>& d);
    float radius() const { return radius_; }
    void setRadius(float r);
    Shape shape() const override;

private:
    float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
public:
    static void describe(Describe<CapsuleCollider>& d);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);  // 0 x, 1 y, 2 z
    Shape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

// The convex hull of a few points (a simple mesh's vertices), in local units.
class MeshCollider final : public Collider {
public:
    static void describe(Describe<MeshCollider>& d);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    std::vector<Vec3> vertexList() const { return vertices_; }
    void setVertices(std::vector<Vec3> points);
    Shape shape() const override;

private:
    std::vector<Vec3> vertices_;
};

}  // namespace gw
