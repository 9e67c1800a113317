#include "platform/physics/physics_world_impl.h"

#include <algorithm>
#include <optional>

#include "platform/physics/collision.h"

namespace gw {

namespace {

// Contact points further apart than this do not count as touching.
constexpr float touchDistance = 0.01f;

bool isScript(Component* c) {
    if (const TypeInfo* t = c->typeInfo()) return t->script;
    return dynamic_cast<Script*>(c) != nullptr;
}

bool hasScripts(const GameObject& go) {
    for (auto& c : go.components())
        if (!c->isDestroyed() && isScript(c.get())) return true;
    return false;
}

// As built (the body record is at hand; the component may not be in cache).
bool ownerIsDynamic(const ColliderRecord* r) { return r->owner && !r->owner->builtKinematic; }

bool pairQualifies(const ColliderRecord* a, const ColliderRecord* b) {
    if (a->owner && a->owner == b->owner) return false;
    if (a->trigger || b->trigger) return a->owner || b->owner;
    return ownerIsDynamic(a) || ownerIsDynamic(b);
}

}  // namespace

// ------------------------------------------------------------------ pairs

// Takes the pairs of a collider that leaves, as exit events.
std::vector<HookEvent> PhysicsWorld::Impl::takePairsOf(ColliderRecord* r, bool asEvents) {
    std::vector<HookEvent> out;
    auto take = [&](PairState& s) {
        if (asEvents) out.push_back(makeEvent(s, Phase::Exit));
        s.a->pairs--;
        s.b->pairs--;
    };
    for (PairState& s : r->pairsHeld) take(s);
    r->pairsHeld.clear();
    if (r->pairs > 0)
        for (auto& other : colliders)
            std::erase_if(other->pairsHeld, [&](PairState& s) {
                if (s.a != r && s.b != r) return false;
                take(s);
                return true;
            });
    std::sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.key < y.key; });
    return out;
}

PairState* PhysicsWorld::Impl::findPair(ColliderRecord* a, ColliderRecord* b, ColliderRecord** holderOut) {
    for (ColliderRecord* holder : {a, b})
        for (PairState& s : holder->pairsHeld)
            if (s.a == a && s.b == b) {
                if (holderOut) *holderOut = holder;
                return &s;
            }
    return nullptr;
}

// Whether the pair of an event still touches (a handler may have broken it up).
bool PhysicsWorld::Impl::isTouching(const HookEvent& e) {
    Collider* a = e.a.collider.get();
    Collider* b = e.b.collider.get();
    return a && b && a->record_ && b->record_ && findPair(a->record_, b->record_);
}

// ------------------------------------------------------------------ hooks

Vec3 PhysicsWorld::Impl::velocityOf(const ColliderRecord* r, Phase phase) {
    if (!r->owner) return Vec3::zero();
    return phase == Phase::Enter ? r->owner->velocityBefore : r->owner->body->velocity();
}

HookEvent PhysicsWorld::Impl::makeEvent(const PairState& s, Phase phase) const {
    HookEvent e;
    e.trigger = s.trigger;
    e.phase = phase;
    e.key = s.key;
    e.a = Side{Ref<Collider>(s.a->collider), Ref<RigidBody>(s.a->owner ? s.a->owner->body : nullptr),
               velocityOf(s.a, phase)};
    e.b = Side{Ref<Collider>(s.b->collider), Ref<RigidBody>(s.b->owner ? s.b->owner->body : nullptr),
               velocityOf(s.b, phase)};
    if (phase != Phase::Exit && s.contactCount)
        e.contacts.assign(contactPool.begin() + s.firstContact, contactPool.begin() + s.firstContact + s.contactCount);
    return e;
}

std::vector<Ref<Script>> PhysicsWorld::Impl::scriptsOf(GameObject& go) {
    std::vector<Ref<Script>> out;
    for (auto& c : go.components())
        if (!c->isDestroyed() && isScript(c.get()))
            if (auto* s = dynamic_cast<Script*>(c.get())) out.emplace_back(s);
    return out;
}

void PhysicsWorld::Impl::callHook(Script& s, const HookEvent& e, Collider& other, Collision* collision) {
    if (e.trigger) {
        switch (e.phase) {
            case Phase::Enter:
                s.onTriggerEnter(other);
                break;
            case Phase::Stay:
                s.onTriggerStay(other);
                break;
            case Phase::Exit:
                s.onTriggerExit(other);
                break;
        }
    } else {
        switch (e.phase) {
            case Phase::Enter:
                s.onCollisionEnter(*collision);
                break;
            case Phase::Stay:
                s.onCollisionStay(*collision);
                break;
            case Phase::Exit:
                s.onCollisionExit(*collision);
                break;
        }
    }
}

// One side hears about the other: its collider's object, then its body's object.
void PhysicsWorld::Impl::deliverSide(const HookEvent& e, const Side& self, const Side& other, bool selfIsFirst) {
    Collider* mine = self.collider.get();
    Collider* theirs = other.collider.get();
    if (!mine || !theirs) return;
    GameObject* receivers[2] = {&mine->gameObject(), nullptr};
    if (RigidBody* body = self.body.get(); body && &body->gameObject() != receivers[0])
        receivers[1] = &body->gameObject();
    std::optional<Collision> collision;
    if (!e.trigger) {
        Collision c;
        c.collider = theirs;
        c.gameObject = &theirs->gameObject();
        c.transform = &theirs->transform();
        c.rigidBody = other.body.get();
        c.thisCollider = mine;
        c.relativeVelocity = other.velocity - self.velocity;
        for (const PairContact& pc : e.contacts) {
            Vec3 n = selfIsFirst ? pc.normal : -pc.normal;
            c.contacts.push_back(ContactPoint{pc.point, n, pc.separation, mine, theirs});
            c.impulse += n * pc.impulse;
        }
        collision = std::move(c);
    }
    for (GameObject* go : receivers) {
        if (!go) continue;
        // A scene being unloaded hears nothing of its own teardown: what its scripts would
        // report to may already be gone.
        if (e.phase == Phase::Exit && go->runtime().isUnloading(go->scene())) continue;
        for (auto& ref : scriptsOf(*go)) {
            Script* s = ref.get();
            if (!s || s->isDestroyed() || !s->isActiveAndEnabled()) continue;
            // A handler may have destroyed either collider meanwhile.
            if (!self.collider || !other.collider) return;
            callHook(*s, e, *theirs, collision ? &*collision : nullptr);
        }
    }
}

void PhysicsWorld::Impl::deliver(const HookEvent& e) {
    // A pair an earlier handler of this step has broken up says nothing more.
    if (e.phase != Phase::Exit && !isTouching(e)) return;
    ++delivering;
    deliverSide(e, e.a, e.b, true);
    deliverSide(e, e.b, e.a, false);
    --delivering;
    while (delivering == 0 && !deferredExits.empty()) {
        std::vector<HookEvent> exits = std::move(deferredExits);
        deferredExits.clear();
        for (auto& x : exits) deliver(x);
    }
}

bool PhysicsWorld::Impl::relisten(ColliderRecord* r) {
    r->listensFor = Component::membershipChanges();
    r->listens = hasScripts(r->collider->gameObject()) ||
                 (r->owner && !r->onOwnerObject && hasScripts(r->owner->body->gameObject()));
    return r->listens;
}

// A manifold between two objects that sat still, of one pair nobody listens to: the pair
// carries on as it was (see quiet), with no contact points to gather.
bool PhysicsWorld::Impl::carriesOnUnheard(const btCollisionObject* o0, const btCollisionObject* o1,
                                          const ColliderRecord* c0, const ColliderRecord* c1) const {
    return quiet(o0) && quiet(o1) && c0 && c1 && !listens(const_cast<ColliderRecord*>(c0)) &&
           !listens(const_cast<ColliderRecord*>(c1));
}

// The pairs touching after a step, compared with the last step's: exits, enters and stays.
// Every touching pair is marked each step; only the pairs someone listens to make events, and
// only those are put in order.
void PhysicsWorld::Impl::gatherAndDeliver() {
    contactPool.swap(lastContactPool);
    contactPool.clear();
    // Unless components came or went since the last step, a manifold between two objects that sat
    // still is passed over on what Bullet's objects say alone: its pairs carry on, and those heard
    // keep the points they had (below).
    bool carryQuiet = gatheredFor == Component::membershipChanges();
    gatheredFor = Component::membershipChanges();
    // A world at rest: no manifold has anything new.
    bool allQuiet = carryQuiet && loudBodies == 0 && ownedStandAlone == 0 && standAloneDisturbedAt != steps;
    int manifolds = allQuiet ? 0 : dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int n = m->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (carryQuiet && quietObject(o0) && quietObject(o1)) continue;
        // Mostly one collider on each side: look them up once for the whole manifold.
        ColliderRecord* single0 = singleCollider(o0);
        ColliderRecord* single1 = singleCollider(o1);
        if (carriesOnUnheard(o0, o1, single0, single1)) continue;
        PairState* pair = nullptr;
        for (int k = 0; k < n; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            if (p.getDistance() > touchDistance) continue;
            ColliderRecord* c0 = single0 ? single0 : colliderAt(o0, p.m_index0);
            ColliderRecord* c1 = single1 ? single1 : colliderAt(o1, p.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool zeroFirst = c0->serial < c1->serial;
            ColliderRecord* a = zeroFirst ? c0 : c1;
            ColliderRecord* b = zeroFirst ? c1 : c0;
            if (!pair || pair->a != a || pair->b != b) {
                if (!pairQualifies(c0, c1)) continue;
                ColliderRecord* holder = nullptr;
                pair = findPair(a, b, &holder);
                if (!pair) {
                    PairState s;
                    s.key = {a->serial, b->serial};
                    s.a = a;
                    s.b = b;
                    s.trigger = a->trigger || b->trigger;
                    holder = a->pairs < b->pairs ? a : b;
                    holder->pairsHeld.push_back(s);
                    a->pairs++;
                    b->pairs++;
                    pair = &holder->pairsHeld.back();
                }
                if (pair->seen != steps) {
                    pair->seen = steps;
                    pair->firstContact = unsigned(contactPool.size());
                    pair->contactCount = 0;
                    markBusy(holder);
                }
            }
            if (pair->trigger || !anyoneListens(*pair)) {
                if (single0 && single1) break;  // the whole manifold is this one pair
                continue;
            }
            Vec3 point = (fromBt(p.getPositionWorldOnA()) + fromBt(p.getPositionWorldOnB())) * 0.5f;
            Vec3 normal = fromBt(p.m_normalWorldOnB);  // from body 1 towards body 0
            if (!zeroFirst) normal = -normal;
            if (pair->firstContact + pair->contactCount != contactPool.size()) {
                // Points of this pair came from an earlier manifold too: move them to the end.
                std::vector<PairContact> mine(contactPool.begin() + pair->firstContact,
                                              contactPool.begin() + pair->firstContact + pair->contactCount);
                pair->firstContact = unsigned(contactPool.size());
                contactPool.insert(contactPool.end(), mine.begin(), mine.end());
            }
            contactPool.push_back(PairContact{point, normal, float(p.getDistance()), float(p.getAppliedImpulse())});
            pair->contactCount++;
        }
    }

    struct Ordered {
        int rank;  // trigger exits, enters, stays, then contact exits, enters, stays
        HookEvent event;
    };
    std::vector<Ordered> events;
    // Whether a holder has a pair that may say something next step: one that touched this step
    // (an enter or a stay), is heard, or stands on an object that did not sit still.
    bool busy = false;
    auto visit = [&](ColliderRecord& r) {
        busy = false;
        std::erase_if(r.pairsHeld, [&](PairState& s) {
            bool carried = s.seen != steps && quiet(s.a) && quiet(s.b);
            if (!carried || anyoneListens(s)) busy = true;
            if (carried) {
                s.seen = steps;
                if (carryQuiet && s.contactCount && !s.trigger && anyoneListens(s)) {
                    unsigned first = s.firstContact;
                    s.firstContact = unsigned(contactPool.size());
                    contactPool.insert(contactPool.end(), lastContactPool.begin() + first,
                                       lastContactPool.begin() + first + s.contactCount);
                } else {
                    s.firstContact = s.contactCount = 0;
                }
            }
            bool gone = s.seen != steps;
            Phase phase = gone ? Phase::Exit : (s.fresh ? Phase::Enter : Phase::Stay);
            if (anyoneListens(s))
                events.push_back(Ordered{(s.trigger ? 0 : 3) + (gone ? 0 : (s.fresh ? 1 : 2)), makeEvent(s, phase)});
            s.fresh = false;
            if (gone) s.a->pairs--, s.b->pairs--;
            return gone;
        });
        r.busy = busy && !r.pairsHeld.empty();
        return r.busy;
    };
    if (!carryQuiet || restingWoken || standAloneDisturbedAt == steps) {
        busyHolders.clear();
        for (auto& rp : colliders) {
            ColliderRecord& r = *rp;
            r.busy = false;
            if (!r.pairsHeld.empty() && visit(r)) busyHolders.push_back(&r);
        }
    } else {
        std::erase_if(busyHolders, [&](ColliderRecord* r) { return !visit(*r); });
    }
    restingWoken = false;
    std::sort(events.begin(), events.end(), [](const Ordered& x, const Ordered& y) {
        return x.rank != y.rank ? x.rank < y.rank : x.event.key < y.event.key;
    });
    for (auto& o : events) deliver(o.event);
}

}  // namespace gw
