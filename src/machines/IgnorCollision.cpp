/*
 * Gathers the colliders of two object lists at the start and switches off collisions for every
 * pair across them. Colliders within the same set still meet each other.
 */
#include "machines/IgnorCollision.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace gw {

namespace {
// All colliders of an object that has several, else its first (the own object's only).
void collect(const std::vector<Ref<GameObject>>& objects, std::vector<Ref<Collider>>& into) {
    // Results are appended, so colliders already in the container stay. Empty references and
    // objects without a collider add nothing.
    for (const auto& o : objects) {
        if (!o) continue;
        std::vector<Collider*> colliders = o->getComponents<Collider>();
        if (colliders.size() > 1)
            into.insert(into.end(), colliders.begin(), colliders.end());
        else if (!colliders.empty())
            into.push_back(colliders.front());
    }
}
}  // namespace

void IgnorCollision::start() {
    collect(set1_OfColliders, set1_Container);
    collect(set2_OfColliders, set2_Container);
    // Covers the full cross product: 3 colliders against 4 make 12 calls. Objects added to the
    // lists later are not picked up.
    for (const auto& b : set2_Container)
        for (const auto& a : set1_Container)
            if (a && b) ignoreCollision(*a, *b);
}

void IgnorCollision::describe(Describe<IgnorCollision>& d) {
    d.field("set1_OfColliders", &IgnorCollision::set1_OfColliders);
    d.field("set2_OfColliders", &IgnorCollision::set2_OfColliders);
    d.field("set1_Container", &IgnorCollision::set1_Container);
    d.field("set2_Container", &IgnorCollision::set2_Container);
}

GW_REGISTER(IgnorCollision);

}  // namespace gw
