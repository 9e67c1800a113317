/*
 * Owns the game objects and scripts of a running game and drives them one frame at a time. A new
 * script is registered under a rising serial, woken, enabled and queued for its start; after that,
 * lists sorted by serial call its hooks in creation order. A frame applies scene changes, runs the
 * fixed steps, the updates, the due calls and routines, then the late updates, and frees destroyed
 * objects near its end. Hooks may create, destroy, start or stop things at nearly any point. Lists
 * being walked therefore get null slots or finished marks that are swept later, and objects that
 * may disappear are remembered through their life cells.
 */
#include "platform/runtime.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "platform/log.h"
#include "platform/type_info.h"

namespace gw {

// Time reads through these two pointers, so switching runtimes means redirecting them. With a null
// runtime they point at idle values instead of the clock of a runtime that may be gone.
void Runtime::makeCurrent(Runtime* r) {
    current_ = r;
    Time::deltaTime_ = r ? &r->clock_.deltaTime : &Time::idleDeltaTime_;
    Time::inFixedStep_ = r ? &r->clock_.inFixedStep : &Time::idleInFixedStep_;
}

Runtime::Runtime() : sceneManager_(*this) {
    // Read before makeCurrent overwrites it. The destructor puts this runtime back, so runtimes
    // that overlap need to end in the reverse order of their creation.
    previous_ = current_;
    makeCurrent(this);
    survivors_ = std::make_unique<Scene>();
    survivors_->name_ = "DontDestroyOnLoad";
    // Special scenes are refused by unloadScene, and instantiate does not pick one as the scene in
    // which it builds a copy.
    survivors_->special_ = true;
    survivors_->handle_ = -1;
    assets_ = std::make_unique<Scene>();
    assets_->name_ = "Prefabs";
    assets_->special_ = true;
    assets_->handle_ = -2;
}

Runtime::~Runtime() {
    // Tear down without hooks: scripts must not run against a runtime that is going away.
    auto routines = std::move(routines_);
    // A moved-from vector is only guaranteed to be valid, not empty. Clearing it means that code
    // run by the frames' destructors finds no entries whose handles are about to be destroyed.
    routines_.clear();
    for (auto& e : routines)
        if (e.handle) e.handle.destroy();
    invokes_.clear();
    // Marking is a pass of its own, ahead of the freeing, so a component that is still allocated
    // while its neighbours go already counts as destroyed.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDestroyed();
        o->markDestroyed();
    }
    objects_.clear();
    if (current_ == this) makeCurrent(previous_);
}


// ---------------------------------------------------------------- objects

GameObject* Runtime::createObject(std::string name, Scene* scene) {
    // Falls back to the active scene, then to a new one, so the object has a scene in the end.
    // objects_ owns it; the scene's root list holds a plain pointer that must be removed before
    // the object is freed.
    if (!scene) scene = activeScene_;
    if (!scene) scene = createScene("Untitled");
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* g = go.get();
    g->name_ = std::move(name);
    g->runtime_ = this;
    g->scene_ = scene;
    // Taken before the push, so it equals the slot the object is about to get. eraseObject relies
    // on it to find the object without a search.
    g->registryIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    noteFindChange();
    scene->roots_.push_back(g);
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = g;
    t->transform_ = t.get();
    t->type_ = TypeRegistry::of<Transform>();
    // Set by hand because a transform does not pass through onComponentAdded; activate would
    // otherwise call awake on it.
    t->awoken_ = true;
    g->transform_ = t.get();
    g->components_.push_back(std::move(t));
    Component::noteMembershipChange();
    g->refreshActiveInHierarchy(true);
    return g;
}

GameObject* Runtime::createObject(std::string name, Transform* parent) {
    GameObject* g = createObject(std::move(name), parent ? parent->gameObject().scene() : nullptr);
    if (parent) g->transform().setParent(parent, false);
    return g;
}

// Ignores components that are not scripts, and a script that is already registered. allScripts_
// and scriptSerials_ grow in step, and because serials only rise, both stay in creation order; the
// binary searches in HookList depend on that.
void Runtime::registerComponent(Component* c) {
    auto* s = dynamic_cast<Script*>(c);
    if (!s || s->registered_) return;
    s->registered_ = true;
    s->listIndex_ = unsigned(allScripts_.size());
    allScripts_.push_back(s);
    scriptSerials_.push_back(nextScriptSerial_++);
}

// Must run before the script is freed, since the lists here hold plain pointers. The slot is
// emptied rather than erased because a walk over allScripts_ may be under way, and the other
// scripts' listIndex_ values must stay right until the sweep in frame().
void Runtime::unregisterScript(Script* s) {
    size_t i = s->listIndex_;
    if (i < allScripts_.size() && allScripts_[i] == s) {
        allScripts_[i] = nullptr;
        scriptsHaveHoles_ = true;
    }
    // Cleared first, so that refreshDispatch works out that the script is no longer wanted and
    // takes it off the hook lists.
    s->registered_ = false;
    refreshDispatch(s);
    // A hole, not an erase: startPending may be walking this list right now.
    std::replace(pendingStart_.begin(), pendingStart_.end(), s, static_cast<Script*>(nullptr));
}

// Brings the hook lists in line with the script's state: it belongs there only while it is
// registered, started and enabled. Call it after changing one of those flags; when the outcome is
// the same it does nothing.
void Runtime::refreshDispatch(Script* s) {
    bool wanted = s->registered_ && s->started_ && s->enabledCalled_;
    if (wanted == s->dispatched_) return;
    s->dispatched_ = wanted;
    // A dispatched script is still registered, so its serial is still in its place.
    unsigned long long serial = scriptSerials_[s->listIndex_];
    const TypeInfo* t = s->typeInfo();
    // A script without type information is assumed to have all three hooks. For the others, a list
    // they have no hook for is skipped, which saves an empty call per frame.
    const bool has[ScriptListCount] = {!t || t->hasUpdate, !t || t->hasLateUpdate, !t || t->hasFixedUpdate};
    for (int l = 0; l < ScriptListCount; ++l)
        if (has[l]) wanted ? scripts_[l].join(s, serial) : scripts_[l].leave(s, serial);
}

// Puts a script into the list at the place its serial gives it. During a walk it is inserted
// directly; otherwise it waits in joining, so that many new scripts cost one merge in tidy()
// rather than one insertion each.
void Runtime::HookList::join(Script* s, unsigned long long serial) {
    size_t at = size_t(std::lower_bound(serials.begin(), serials.end(), serial) - serials.begin());
    // Back before the list was tidied: into its old place.
    if (at < serials.size() && serials[at] == serial && !scripts[at]) {
        scripts[at] = s;
        return;
    }
    if (walking == notWalking) {
        joining.push_back({s, serial});
        return;
    }
    // Entries from this place on move up by one, including the script being called. With the walk
    // at 2 and an insertion at 1, that script is now at 3, so walking must become 3 or it would be
    // called twice.
    scripts.insert(scripts.begin() + long(at), s);
    serials.insert(serials.begin() + long(at), serial);
    if (at <= walking) ++walking;  // its place is behind the walk: called from the next one
}

// Empties the slot but keeps its serial, so a walk's indices stay valid and join can find the old
// place again if the script returns before the next tidy.
void Runtime::HookList::leave(Script* s, unsigned long long serial) {
    size_t at = size_t(std::lower_bound(serials.begin(), serials.end(), serial) - serials.begin());
    if (at < serials.size() && serials[at] == serial && scripts[at] == s) {
        scripts[at] = nullptr;
        holes = true;
        return;
    }
    // Not in the list proper, so it may have been enabled and disabled again between two tidies;
    // left in joining, it would be merged in although it is no longer wanted.
    std::erase_if(joining, [s](const Joiner& j) { return j.script == s; });
}

// Moves entries about, so it must run between walks: the index of a walk under way would end up on
// a different script.
void Runtime::HookList::tidy() {
    if (holes) {
        // Closes the gaps in place and in order. Scripts A, null, C with serials 1, 2, 3 become A,
        // C with 1, 3, so the serials remain sorted.
        size_t kept = 0;
        for (size_t i = 0; i < scripts.size(); ++i)
            if (scripts[i]) {
                scripts[kept] = scripts[i];
                serials[kept] = serials[i];
                ++kept;
            }
        scripts.resize(kept);
        serials.resize(kept);
        holes = false;
    }
    if (joining.empty()) return;
    // Scripts join in the order they were enabled, which need not be the order they were created
    // in.
    std::sort(joining.begin(), joining.end(), [](const Joiner& a, const Joiner& b) { return a.serial < b.serial; });
    // Mostly the newest scripts, which go at the end as they are; otherwise the two runs are merged.
    if (!serials.empty() && serials.back() > joining.front().serial) {
        std::vector<Script*> mergedScripts;
        std::vector<unsigned long long> mergedSerials;
        mergedScripts.reserve(scripts.size() + joining.size());
        mergedSerials.reserve(scripts.size() + joining.size());
        size_t i = 0, j = 0;
        while (i < scripts.size() || j < joining.size()) {
            // Takes the lower serial of the two runs, or whatever is left once one is used up.
            // Serials 2, 6 in the list and 4, 9 joining give 2, 4, 6, 9.
            if (j == joining.size() || (i < scripts.size() && serials[i] < joining[j].serial)) {
                mergedScripts.push_back(scripts[i]);
                mergedSerials.push_back(serials[i++]);
            } else {
                mergedScripts.push_back(joining[j].script);
                mergedSerials.push_back(joining[j++].serial);
            }
        }
        scripts = std::move(mergedScripts);
        serials = std::move(mergedSerials);
    } else {
        for (const Joiner& j : joining) {
            scripts.push_back(j.script);
            serials.push_back(j.serial);
        }
    }
    joining.clear();
}

// A script gets its serial even when its object is inactive, so its place in the call order
// depends on when it was added and not on when it first woke.
void Runtime::onComponentAdded(Component* c) {
    registerComponent(c);
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_) return;  // woken when the object is first activated
    if (creationDepth_ > 0) {
        // Held back until endCreation, so that awake does not run on an object that is still being
        // put together.
        awaitingAwake_.push_back(c);
        return;
    }
    // Set before the call: if awake switches its own object off and on, activate then sees the
    // component as woken and does not call awake a second time.
    c->awoken_ = true;
    auto alive = c->lifeCell();
    c->awake();
    if (*alive) enableComponent(c);  // awake may have destroyed its object outright
}

void Runtime::beginCreation() { ++creationDepth_; }

// Only the call that closes the outermost beginCreation wakes the batch; an extra call without a
// matching begin is ignored. The depth is zero while the batch runs, so a component that a hook
// adds to an active object wakes at once.
void Runtime::endCreation() {
    if (creationDepth_ == 0 || --creationDepth_ > 0) return;
    // Awake and onEnable per component, in creation order. The batch is taken over and held
    // weakly: a hook may create or destroy objects, or run a batch of its own (instantiate), whose
    // objects are awake by the time it returns.
    std::vector<std::shared_ptr<Object*>> batch;
    batch.reserve(awaitingAwake_.size());
    for (Component* c : awaitingAwake_) batch.push_back(c->lifeCell());
    awaitingAwake_.clear();
    for (auto& cell : batch) {
        auto* c = static_cast<Component*>(*cell);
        // Checked at each turn because earlier hooks in the batch may have destroyed, woken or
        // switched off this component. One left unwoken on an inactive object is woken by activate
        // later.
        if (!c || c->isDestroyed() || c->awoken_ || !c->gameObject_->activeInHierarchy_) continue;
        c->awoken_ = true;
        c->awake();
        if (*cell && !c->isDestroyed()) enableComponent(c);
    }
}

// Wakes and enables the components of an object that has become active. It goes by index and reads
// the size again each time, because a hook may add a component and make the vector reallocate.
void Runtime::activate(GameObject* go) {
    auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i) {
        // A hook may switch the object straight back off; the rest wait for its next activation.
        if (!go->activeInHierarchy_) return;
        Component* c = comps[i].get();
        if (c->isDestroyed()) continue;
        if (!c->awoken_) {
            if (creationDepth_ > 0) {
                // The search keeps a component from being queued twice when its object is switched
                // off and on during creation. endCreation then does both the waking and the
                // enabling.
                if (std::find(awaitingAwake_.begin(), awaitingAwake_.end(), c) == awaitingAwake_.end())
                    awaitingAwake_.push_back(c);
                continue;
            }
            c->awoken_ = true;
            c->awake();
        }
        enableComponent(c);
    }
}

void Runtime::deactivate(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) disableComponent(go->components_[i].get());
}

// Does nothing unless the component is switched on, woken and on an active object. enabledCalled_
// pairs the hooks: onEnable is not repeated until disableComponent has taken it back, so callers
// may call this freely.
void Runtime::enableComponent(Component* c) {
    if (c->enabledCalled_ || !c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_) return;
    c->enabledCalled_ = true;
    auto* s = dynamic_cast<Script*>(c);
    // Comes before onEnable, so if that hook disables the script again, the nested
    // disableComponent finds it on the lists and removes it properly.
    if (s) refreshDispatch(s);
    c->onEnable();
    // Start happens once in a script's life. One that was disabled before its turn came has
    // started_ still false and is queued again here when it is next enabled.
    if (s && !s->started_ && !s->pendingStart_) {
        s->pendingStart_ = true;
        pendingStart_.push_back(s);
    }
}

// The reverse of enableComponent, and harmless on a component that is not enabled. Scheduled calls
// and routines are stopped after onDisable, so the hook can still look at them; enabling the
// script again does not bring them back.
void Runtime::disableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    auto* s = dynamic_cast<Script*>(c);
    if (s) refreshDispatch(s);
    c->onDisable();
    if (s) stopEverythingOf(s);
}

void Runtime::stopEverythingOf(Script* s) {
    cancelInvokes(s);
    stopRoutines(s);
}

GameObject* Runtime::instantiate(GameObject* original, Transform* parent) {
    if (!original) {
        Log::error("instantiate: the object to clone is null");
        return nullptr;
    }
    Transform& t = original->transform();
    if (!parent) return instantiate(original, t.position(), t.rotation(), nullptr);
    // Under a parent the copy keeps the original's local pose, relative to its new parent.
    Vec3 localPosition = t.localPosition();
    Quat localRotation = t.localRotation();
    // The world pose is worked out from the new parent, so that the overload below places the copy
    // correctly before its hooks run.
    GameObject* copy = instantiate(original, parent->transformPoint(localPosition),
                                   parent->rotation() * localRotation, parent);
    if (copy) {
        // Written again as exact local values, since turning a world pose back into a local one
        // can leave rounding errors.
        copy->transform().setLocalPosition(localPosition);
        copy->transform().setLocalRotation(localRotation);
    }
    return copy;
}

// Clones in three passes: the tree with blank components, then the field values, then the waking.
// beginCreation holds the hooks back, so awake does not see a copy with blank fields or with
// references that still lead into the original.
GameObject* Runtime::instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original || original->isDestroyed()) {
        Log::error("instantiate: the object to clone is null or destroyed");
        return nullptr;
    }
    beginCreation();
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    Scene* target = parent ? parent->gameObject().scene() : activeScene_;
    // A copy of a prefab under a parent in a special scene would otherwise start out there; the
    // active scene is used instead, and made if there is none.
    if (!target || target->special_) target = activeScene_ ? activeScene_ : createScene("Untitled");

    // First the objects and empty components, so that every reference has somewhere to point.
    auto cloneTree = [&](auto& self, GameObject* src, Transform* cloneParent) -> GameObject* {
        GameObject* dst = createObject(src->name_, target);
        dst->activeSelf_ = src->activeSelf_;
        // Worked out again now that activeSelf_ is copied. The object has nothing but its
        // transform so far, so no script hook runs if this turns it inactive.
        dst->refreshActiveInHierarchy(cloneParent ? cloneParent->gameObject().activeInHierarchy_ : true);
        dst->tag_ = src->tag_;
        noteFindChange();
        dst->layer_ = src->layer_;
        dst->fileId_ = src->fileId_;
        // Both the object and its transform are entered, because a field may refer to either one.
        map[src] = dst;
        map[src->transform_] = dst->transform_;
        if (cloneParent) dst->transform_->setParent(cloneParent, false);
        dst->transform_->localPosition_ = src->transform_->localPosition_;
        dst->transform_->localRotation_ = src->transform_->localRotation_;
        dst->transform_->localScale_ = src->transform_->localScale_;
        // The three pose fields above were written directly, so the change counter has to be
        // raised by hand.
        ++dst->transform_->poseChanges_;
        for (auto& c : src->components_) {
            if (c.get() == src->transform_ || c->isDestroyed()) continue;
            const TypeInfo* info = c->typeInfo();
            // The component is left out and the rest is still cloned. It gets no entry in the map,
            // so fields that refer to it go on pointing at the original's component.
            if (!info || !info->factory) {
                Log::error("instantiate: component " + c->typeName() + " of \"" + src->path() + "\" cannot be cloned");
                continue;
            }
            std::unique_ptr<Component> copy = info->factory();
            copy->type_ = info;
            copy->enabled_ = c->enabled_;
            Component* raw = copy.get();
            // Attached by hand rather than through onComponentAdded; registration and waking
            // follow once the fields are filled in.
            copy->gameObject_ = dst;
            copy->transform_ = dst->transform_;
            dst->components_.push_back(std::move(copy));
            Component::noteMembershipChange();
            map[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (Transform* child : src->transform_->children())
            if (!child->gameObject().isDestroyed()) self(self, &child->gameObject(), dst->transform_);
        return dst;
    };
    GameObject* root = cloneTree(cloneTree, original, nullptr);
    root->name_ += "(Clone)";

    // Then the fields, with references into the original redirected into the copy.
    auto remap = [&](auto& self, const Value& v) -> Value {
        switch (v.kind()) {
            case Value::Kind::Object: {
                auto it = map.find(v.asObject());
                // A reference to the original's own child becomes one to the copy's child. A
                // reference to something outside the cloned tree, or a null one, has no entry and
                // is kept, so both then share the same target.
                return it == map.end() ? v : Value(it->second);
            }
            case Value::Kind::List: {
                // Rebuilt element by element, so references inside nested lists and maps are
                // redirected too.
                ValueList out;
                for (auto& e : v.asList()) out.push_back(self(self, e));
                return Value(std::move(out));
            }
            case Value::Kind::Map: {
                ValueMap out;
                for (auto& [k, e] : v.asMap()) out.emplace_back(k, self(self, e));
                return Value(std::move(out));
            }
            default: return v;
        }
    };
    for (auto& [src, dst] : pairs) {
        for (const FieldInfo* f : src->typeInfo()->allFields()) {
            std::string error;
            if (!f->set(dst, remap(remap, f->get(src)), error))
                Log::error("instantiate: field " + f->name + " of " + src->typeName() + ": " + error);
        }
        // Pairs are in tree order, parents before children, so the clones' serials and with them
        // their hook order follow the hierarchy.
        registerComponent(dst);
    }

    // Parented before the world pose is set: done the other way round, the pose would have been
    // turned into local values without regard to the parent.
    if (parent) root->transform_->setParent(parent, false);
    root->transform_->setPosition(position);
    root->transform_->setRotation(rotation);
    // The objects were made inactive-in-hierarchy aware above; wake the active ones now.
    for (auto& [src, dst] : pairs)
        if (dst->gameObject_->activeInHierarchy_ &&
            std::find(awaitingAwake_.begin(), awaitingAwake_.end(), dst) == awaitingAwake_.end())
            awaitingAwake_.push_back(dst);
    // Within an outer creation this only lowers the depth, and the copy wakes together with the
    // outer batch. Otherwise awake and onEnable have run by the time the caller gets the root.
    endCreation();
    return root;
}

void Runtime::destroy(GameObject* target, float delay) {
    if (!target || target->isDestroyed()) return;
    if (delay > 0) {
        // The delay counts game time: asked for at time 10 with a delay of 2.5, it falls due at
        // 12.5, and at time scale 0 it waits. The life cell allows for the object being freed
        // sooner.
        delayedDestroy_.push_back({target->lifeCell(), clock_.time + delay});
        return;
    }
    // Marked now and freed later in flushDestruction. Until then pointers to it stay usable, a
    // second destroy is ignored and searches pass over it.
    target->markDestroyed();
    noteFindChange();
    toDestroy_.push_back(target->lifeCell());
}

void Runtime::destroy(Component* target, float delay) {
    if (!target || target->isDestroyed()) return;
    if (dynamic_cast<Transform*>(target)) {
        Log::error("a transform cannot be removed from its object; destroy the object instead");
        return;
    }
    if (delay > 0) {
        delayedDestroy_.push_back({target->lifeCell(), clock_.time + delay});
        return;
    }
    target->markDestroyed();
    Component::noteMembershipChange();
    toDestroy_.push_back(target->lifeCell());
}

// Frees the whole subtree before returning, so the caller must not use pointers into it
// afterwards. It also works on an object that is already queued; the queue's cell is then found
// empty and skipped.
void Runtime::destroyImmediate(GameObject* target) {
    if (!target) return;
    destroyNow(target);
}

void Runtime::dontDestroyOnLoad(GameObject* target) {
    if (!target) return;
    if (target->transform_->parent_) {
        Log::warning("only root objects survive scene loads; \"" + target->path() + "\" is not a root");
        return;
    }
    if (target->scene_ == survivors_.get()) return;
    // What survives may hold the scene's prefab assets: remembered for when the scene goes.
    if (sceneAssets_.count(target->scene_)) sceneSurvivors_[target->scene_].push_back(target->lifeCell());
    // Only the root lists and scene_ change here. objects_ goes on owning the whole tree, and no
    // hooks run.
    std::erase(target->scene_->roots_, target);
    std::vector<Transform*> stack{target->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = survivors_.get();
        for (Transform* c : t->children()) stack.push_back(c);
    }
    survivors_->roots_.push_back(target);
}

// Runs in phases over the whole subtree: mark everything, disable, call onDestroy, take in late
// arrivals, detach, free. Nothing collected in this call is freed before its hooks are done.
// beingDestroyed_ turns a nested call on one of these objects into a no-op.
void Runtime::destroyNow(GameObject* go) {
    if (go->beingDestroyed_) return;
    // The subtree in pre-order: parents are disabled and destroyed before their children.
    std::vector<GameObject*> all;
    std::vector<Transform*> stack{go->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        all.push_back(&t->gameObject());
        const auto& children = t->children();
        // Pushed in reverse because the stack gives back the last one first: for children A and B,
        // A and all that is under it come out before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* g : all) {
        g->beingDestroyed_ = true;
        g->markDestroyed();
    }
    noteFindChange();
    for (GameObject* g : all)
        if (g->activeInHierarchy_) {
            // Cleared before the hooks run, so that enableComponent refuses a script that tries to
            // switch itself back on from onDisable.
            g->activeInHierarchy_ = false;
            noteFindChange();
            deactivate(g);
        }
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // A component that was never woken gets no onDestroy, which keeps the two hooks
            // paired.
            bool wasAwake = c->awoken_;
            c->markDestroyed();
            Component::noteMembershipChange();
            if (auto* s = dynamic_cast<Script*>(c)) stopEverythingOf(s);
            if (wasAwake) c->onDestroy();
        }
    // A hook may have parented new objects under the dying ones: they go with them.
    for (size_t i = 0; i < all.size(); ++i) {
        // Works on a copy, as the hooks that destroyNow runs may change the child list during the
        // loop.
        auto children = all[i]->transform_->children();
        for (Transform* c : children)
            if (!c->gameObject().beingDestroyed_) destroyNow(&c->gameObject());
    }
    // Detach from whatever outlives them (the root's parent or scene, or a living object a hook
    // moved one under), then free bottom-up.
    for (GameObject* g : all) {
        Transform* t = g->transform_;
        // A link to a parent that is dying too is left alone, since both ends are about to be
        // freed. Only a parent or scene that stays behind would be left with a dangling pointer.
        if (t->parent_ && !t->parent_->gameObject().beingDestroyed_) {
            std::erase(t->parent_->childList(), t);
            t->parent_ = nullptr;
        } else if (!t->parent_ && g->scene_) {
            std::erase(g->scene_->roots_, g);
        }
    }
    for (auto it = all.rbegin(); it != all.rend(); ++it) eraseObject(*it);
}

// Removes one component while its object lives on: onDisable, then onDestroy if it was woken, then
// out of the lists. The component is freed by the erase at the end, so unregistering has to come
// before that.
void Runtime::destroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    disableComponent(c);
    c->markDestroyed();
    Component::noteMembershipChange();
    // Repeated because disableComponent returns early for a script that is not enabled and then
    // stops nothing.
    if (auto* s = dynamic_cast<Script*>(c)) stopEverythingOf(s);
    if (c->awoken_) c->onDestroy();
    if (auto* s = dynamic_cast<Script*>(c)) unregisterScript(s);
    std::erase(awaitingAwake_, c);
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

// Frees an object whose hooks have already run. The last object moves into the gap: erasing slot 1
// of 5 puts object 4 there, and its registryIndex_ becomes 1. This saves shifting the list but
// changes the order of searches.
void Runtime::eraseObject(GameObject* go) {
    for (auto& c : go->components_) {
        if (auto* s = dynamic_cast<Script*>(c.get())) unregisterScript(s);
        std::erase(awaitingAwake_, c.get());
    }
    size_t i = go->registryIndex_;
    if (i >= objects_.size() || objects_[i].get() != go) return;
    noteFindChange();  // the last object takes its place in the search order
    std::swap(objects_[i], objects_.back());
    objects_[i]->registryIndex_ = i;
    objects_.pop_back();
}

// Moves delayed requests that are due into the normal queue first, so they are carried out in this
// same call. i stays put after an erase, because the next entry has slid into its slot.
void Runtime::flushDestruction() {
    for (size_t i = 0; i < delayedDestroy_.size();) {
        auto& d = delayedDestroy_[i];
        if (!d.cell || !*d.cell) {
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
        } else if (clock_.time >= d.due) {
            // Read before the erase, which makes the reference d refer to another entry or to
            // none.
            Object* o = *d.cell;
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
            if (auto* go = dynamic_cast<GameObject*>(o)) destroy(go);
            else if (auto* c = dynamic_cast<Component*>(o)) destroy(c);
        } else {
            ++i;
        }
    }
    // A destruction hook may destroy more; keep going until nothing is left.
    while (!toDestroy_.empty()) {
        // Taken over as a batch, because hooks append to toDestroy_ while it is being worked
        // through.
        auto batch = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& cell : batch) {
            // The object may already have gone with another one in the batch, for instance as a
            // child of a destroyed parent.
            if (!cell || !*cell) continue;
            Object* o = *cell;
            if (auto* go = dynamic_cast<GameObject*>(o)) destroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o)) destroyComponentNow(c);
        }
    }
}

// ---------------------------------------------------------------- scenes

Scene* Runtime::createScene(std::string name, int buildIndex, std::string file) {
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->buildIndex_ = buildIndex;
    s->file_ = std::move(file);
    s->handle_ = nextSceneHandle_++;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!activeScene_) activeScene_ = raw;
    return raw;
}

// Destroys the scene's objects, then the prefab assets loaded for it, then the scene itself. Hooks
// run in the first two steps, so the scene list is searched only after them.
void Runtime::unloadScene(Scene* scene) {
    if (!scene || scene->special_) return;
    // A hook may unload another scene from in here. The guard below gives unloading_ its former
    // value back on each way out, including the early returns.
    Scene* outer = unloading_;
    unloading_ = scene;
    struct Restore {
        Scene*& slot;
        Scene* value;
        ~Restore() { slot = value; }
    } restore{unloading_, outer};
    // onDestroy hooks may leave new objects in the scene, or destroy other roots outright: go round
    // with weak handles until the scene is empty.
    for (int pass = 0; pass < 16 && !scene->roots_.empty(); ++pass) {
        std::vector<std::shared_ptr<Object*>> roots;
        for (GameObject* g : scene->roots_) roots.push_back(g->lifeCell());
        for (auto& cell : roots)
            if (*cell) destroyNow(static_cast<GameObject*>(*cell));
    }
    if (!scene->roots_.empty()) {
        Log::error("scene \"" + scene->name_ + "\" was not unloaded: its objects keep making new ones as they go");
        // The scene stays loaded and its assets stay tracked, so the unload can be tried again.
        return;
    }
    // The prefab assets its references were built from go with it; a scene loaded a thousand
    // times would otherwise leave a thousand copies in the store.
    if (auto kept = sceneAssets_.find(scene); kept != sceneAssets_.end()) {
        // Taken out of the map before anything is destroyed, since the hooks may reach
        // keepAssetFor and change the map.
        std::vector<std::shared_ptr<Object*>> assets = std::move(kept->second);
        sceneAssets_.erase(kept);
        auto adopted = sceneSurvivors_.find(scene);
        bool held = false;
        if (adopted != sceneSurvivors_.end())
            for (auto& cell : adopted->second) held = held || isAlive(cell);
        if (held) {
            // An object moved to the survivors may still refer to these assets, so both lists are
            // kept together until the last such survivor is gone.
            heldAssets_.push_back({std::move(adopted->second), std::move(assets)});
        } else {
            for (auto& cell : assets)
                if (*cell) destroyNow(static_cast<GameObject*>(*cell));
        }
        if (adopted != sceneSurvivors_.end()) sceneSurvivors_.erase(adopted);
    }
    // Held assets are looked at during an unload, so those whose last survivor died since the
    // previous unload go now.
    releaseUnheldAssets();
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    scenes_.erase(it);
    // The oldest remaining scene takes over. With none left the pointer is null, and createObject
    // makes a new scene when it needs one.
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

void Runtime::keepAssetFor(Scene* scene, GameObject* assetRoot) {
    if (!scene || !assetRoot) return;
    // The prefab store, the survivors and scenes made in code are never unloaded: nothing to track.
    if (scene == assets_.get() || scene == survivors_.get()) return;
    auto& list = sceneAssets_[scene];
    // Drops assets that were freed in the meantime, so the list does not grow with dead cells.
    std::erase_if(list, [](const std::shared_ptr<Object*>& cell) { return !*cell; });
    list.push_back(assetRoot->lifeCell());
}

size_t Runtime::assetCount() const { return assets_->roots_.size(); }

// The cast holds only for cells taken from game objects, as the survivor lists' are. An object
// that is marked but not yet freed counts as gone.
bool Runtime::isAlive(const std::shared_ptr<Object*>& cell) {
    return *cell && !static_cast<GameObject*>(*cell)->isDestroyed();
}

// Assets of unloaded scenes kept for their survivors go once none of those is left.
void Runtime::releaseUnheldAssets() {
    for (size_t i = 0; i < heldAssets_.size();) {
        auto& h = heldAssets_[i];
        if (std::any_of(h.survivors.begin(), h.survivors.end(), isAlive)) {
            ++i;
            continue;
        }
        // Moved out and erased from the list before the destruction, because hooks may unload a
        // scene and come back into this method.
        std::vector<std::shared_ptr<Object*>> assets = std::move(h.assets);
        heldAssets_.erase(heldAssets_.begin() + long(i));
        for (auto& cell : assets)
            if (*cell) destroyNow(static_cast<GameObject*>(*cell));
    }
}

std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

// ---------------------------------------------------------------- the frame

void Runtime::addSystem(FrameSystem* system) {
    // Never reorder the list while a frame walks it: a system added from inside a hook joins the
    // order at the next frame.
    if (inFrame_) {
        systemsAdded_.push_back(system);
        return;
    }
    systems_.push_back(system);
    sortSystems();
}
void Runtime::removeSystem(FrameSystem* system) {
    // A system added during this frame is not in systems_ yet and has to be taken off the waiting
    // list instead.
    std::erase(systemsAdded_, system);
    auto it = std::find(systems_.begin(), systems_.end(), system);
    if (it == systems_.end()) return;
    if (inFrame_) *it = nullptr;  // dropped at the end of the frame
    else systems_.erase(it);
}
void Runtime::settleSystems() {
    std::erase(systems_, nullptr);
    if (systemsAdded_.empty()) return;
    for (FrameSystem* s : systemsAdded_) systems_.push_back(s);
    systemsAdded_.clear();
    sortSystems();
}
void Runtime::sortSystems() {
    // The stable sort keeps systems of equal order in the sequence they were added.
    std::stable_sort(systems_.begin(), systems_.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
}

// The size is read again at each step, so scripts that a start() call creates or enables are
// started in this same pass.
void Runtime::startPending() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Script* s = pendingStart_[i];
        if (!s) continue;  // destroyed while waiting
        // Cleared before the checks: a script that is disabled right now is dropped here, and
        // enableComponent must be able to queue it again.
        s->pendingStart_ = false;
        if (s->started_ || s->isDestroyed() || !s->isActiveAndEnabled()) continue;
        // Set, and the script dispatched, before start() runs, so a start() that disables its own
        // script takes it off the lists again.
        s->started_ = true;
        refreshDispatch(s);
        s->start();
    }
    pendingStart_.clear();
}

float Clock::boundedTimeScale(float scale) {
    if (!(scale > 0)) return 0;  // negative or not a number
    return std::min(scale, maximumTimeScale);
}

void Runtime::frame(float realDeltaSeconds) {
    Runtime* outer = current_;
    makeCurrent(this);
    ++clock_.frameCount;
    inFrame_ = true;

    // Done before the clock moves and before the frame's hooks, so the whole frame works with the
    // same set of pending scene changes applied.
    sceneManager_.processPending();

    clock_.unscaledDeltaTime = realDeltaSeconds;
    clock_.unscaledTime += realDeltaSeconds;
    clock_.timeScale = Clock::boundedTimeScale(clock_.timeScale);
    // The unscaled clock above takes the raw value, while game time takes this bounded one: a
    // negative, infinite or not-a-number delta counts as 0, and a long stall is cut to the
    // maximum. Below both caps, 0.02 seconds at scale 0.5 gives 0.01.
    float real = std::isfinite(realDeltaSeconds) ? std::clamp(realDeltaSeconds, 0.0f, Clock::maximumDeltaTime) : 0.0f;
    float dt = std::min(real * clock_.timeScale, Clock::maximumScaledDeltaTime);
    clock_.deltaTime = dt;
    clock_.time += dt;

    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->beginFrame();

    // One per-frame hook on every started script of a list that is enabled and active (onEnable
    // delivered and not yet taken back): the lists hold only those. New scripts wait for start.
    auto callEach = [](HookList& list, auto hook) { list.callEach(hook); };

    clock_.fixedAccumulator += dt;
    // Runs as many whole steps as the saved-up time holds and carries the rest over: with a step
    // of 0.02, a frame of 0.05 runs two and leaves 0.01. The small slack keeps rounding from
    // putting off a step that is just due.
    for (int steps = 0; clock_.fixedAccumulator >= Time::fixedDeltaTime - 1e-7; ++steps) {
        if (steps == Clock::maximumFixedStepsPerFrame) {
            // Behind by more than a frame may run: the rest is given up, so that the next frame
            // does not start already behind.
            clock_.fixedAccumulator = std::fmod(clock_.fixedAccumulator, double(Time::fixedDeltaTime));
            break;
        }
        clock_.fixedAccumulator -= Time::fixedDeltaTime;
        clock_.inFixedStep = true;
        // Repeated in each step, so a script enabled during one step is started before the next
        // step's fixedUpdate.
        startPending();
        callEach(scripts_[FixedUpdateScripts], [](Script* s) { s->fixedUpdate(); });
        for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->physicsStep(Time::fixedDeltaTime);
        // After the physics step, so these routines see its results.
        resumeRoutines(WaitKind::FixedStep);
        clock_.inFixedStep = false;
    }

    // Needed here as well, because a short frame may run no fixed step at all.
    startPending();
    callEach(scripts_[UpdateScripts], [](Script* s) { s->update(); });
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->afterUpdate();

    runInvokes();
    // This phase also serves the waits on seconds, real seconds and conditions; readyIn sorts out
    // which of them are due.
    resumeRoutines(WaitKind::NextFrame);

    callEach(scripts_[LateUpdateScripts], [](Script* s) { s->lateUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->afterLateUpdate();

    resumeRoutines(WaitKind::EndOfFrame);
    // Comes after the late updates and the end-of-frame routines, so an object destroyed earlier
    // in the frame with destroy() stays in memory until here.
    flushDestruction();

    // Closes the gaps that unregisterScript left, once this frame's hooks and destructions are
    // over. Serials 7, 8, 9 with the middle script gone become 7, 9, and the last script's
    // listIndex_ drops from 2 to 1.
    if (scriptsHaveHoles_) {
        size_t kept = 0;
        for (size_t i = 0; i < allScripts_.size(); ++i)
            if (Script* s = allScripts_[i]) {
                allScripts_[kept] = s;
                scriptSerials_[kept] = scriptSerials_[i];
                s->listIndex_ = unsigned(kept++);
            }
        allScripts_.resize(kept);
        scriptSerials_.resize(kept);
        scriptsHaveHoles_ = false;
    }
    for (size_t i = 0; i < systems_.size(); ++i)
        if (systems_[i]) systems_[i]->endFrame();
    inFrame_ = false;
    settleSystems();
    // Gives Time back to the runtime that was current, which matters when one runtime's hook runs
    // a frame of another. With none before, this one stays current.
    makeCurrent(outer ? outer : this);
}

void Runtime::runFrames(int count, float realDeltaSeconds) {
    for (int i = 0; i < count; ++i) frame(realDeltaSeconds);
}

// ---------------------------------------------------------------- scheduled calls

void Runtime::scheduleInvoke(Script* owner, std::string_view method, float delay, float rate) {
    // The method is looked up now, so a wrong name is reported where the call is made and not when
    // it falls due.
    const TypeInfo* info = owner->typeInfo();
    const MethodInfo* m = info ? info->findMethod(method) : nullptr;
    if (!m) {
        Log::error("invoke: " + owner->typeName() + " has no method \"" + std::string(method) + "\" (on \"" +
                   owner->gameObject().path() + "\")");
        return;
    }
    if (m->arg != MethodInfo::Arg::None) {
        Log::error("invoke: method \"" + std::string(method) + "\" of " + owner->typeName() + " takes an argument");
        return;
    }
    if (!owner->isActiveAndEnabled()) return;  // a disabled script schedules nothing
    // The frame count keeps a call out of the frame that scheduled it: with delay 0 in frame 10 it
    // fires in frame 11. The sequence number identifies the entry later on and settles ties.
    invokes_.push_back(Invoke{owner, owner->lifeCell(), std::string(method), m, clock_.time + std::max(0.0f, delay),
                              rate, clock_.frameCount, invokeSeq_++});
}

// An empty method name matches all of the owner's calls.
void Runtime::cancelInvokes(Script* owner, std::string_view method) {
    std::erase_if(invokes_, [&](const Invoke& i) { return i.owner == owner && (method.empty() || i.method == method); });
}

bool Runtime::isInvoking(const Script* owner, std::string_view method) const {
    for (auto& i : invokes_)
        if (i.owner == owner && *i.cell && (method.empty() || i.method == method)) return true;
    return false;
}

// Collects due times and sequence numbers first and looks each entry up again before calling it,
// because a called method may schedule or cancel others and so move the entries of invokes_.
void Runtime::runInvokes() {
    if (invokes_.empty()) return;
    struct Due {
        double due;
        unsigned long long seq;
    };
    std::vector<Due> due;
    for (auto& i : invokes_)
        if (*i.cell && i.due <= clock_.time + 1e-9 && i.frameScheduled < clock_.frameCount) due.push_back({i.due, i.seq});
    std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& d : due) {
        // An earlier call may have cancelled this one.
        auto it = std::find_if(invokes_.begin(), invokes_.end(), [&](auto& i) { return i.seq == d.seq; });
        if (it == invokes_.end() || !*it->cell) continue;
        Script* owner = it->owner;
        const MethodInfo* m = it->info;
        // The entry is moved on or erased before the call, since the iterator may be invalid
        // afterwards. Due at 1.0 with rate 0.5, it is next due at 1.5; if the clock already shows
        // 3.0, the missed calls are dropped and it is next due at 3.5.
        if (it->rate > 0) {
            it->due += it->rate;
            if (it->due < clock_.time) it->due = clock_.time + it->rate;  // fire at most once a frame
        } else {
            invokes_.erase(it);
        }
        m->call(*owner, Value());
    }
    std::erase_if(invokes_, [](const Invoke& i) { return !*i.cell; });
}

// ---------------------------------------------------------------- routines
//
// Entries are never removed while routines run (a routine may start or stop others, or destroy its
// own object): they are marked finished and swept once no walk is under way.

void Runtime::startRoutine(Script* owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    if (!owner->isActiveAndEnabled()) {
        Log::error("routine \"" + name + "\" cannot start: " + owner->typeName() + " on \"" + owner->gameObject().path() +
                   "\" is disabled or inactive");
        // The routine still belongs to the parameter here, so its frame is destroyed on return
        // without having run.
        return;
    }
    Routine::Handle h = routine.release();
    routines_.push_back(RoutineEntry{owner, owner->lifeCell(), std::move(name), h});
    // An index, not a reference: the routine may start others and make the vector reallocate. The
    // raised walk count keeps entries from being removed, so the index stays right.
    size_t index = routines_.size() - 1;
    routines_[index].running = true;
    // Run at once to the first wait, timed by this runtime's clock even when called from outside
    // its frame while another runtime is the current one.
    Runtime* outer = current_;
    makeCurrent(this);
    ++routineWalks_;
    h.resume();
    --routineWalks_;
    makeCurrent(outer);
    RoutineEntry& e = routines_[index];
    e.running = false;
    // It may have ended without waiting, or have been stopped by its own code during this first
    // run.
    if (h.done() || e.stopped) retireRoutine(e);
    compactRoutines();
}

// Stops the owner's routines of that name, or all of them for an empty name. A coroutine may only
// be destroyed while suspended, so one that is running is marked and left to the code that resumed
// it.
void Runtime::stopRoutines(Script* owner, std::string_view name) {
    ++routineWalks_;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.owner != owner || !(name.empty() || e.name == name)) continue;
        if (e.running) e.stopped = true;  // finished off once it yields
        else retireRoutine(e);
    }
    --routineWalks_;
    compactRoutines();
}

bool Runtime::isRoutineRunning(const Script* owner, std::string_view name) const {
    for (auto& e : routines_)
        if (e.handle && e.owner == owner && e.name == name && !e.stopped && *e.cell) return true;
    return false;
}

// The handle is taken out of the entry first, so a nested stop finds nothing to destroy a second
// time. Destroying the outer frame also ends a nested routine awaited as a temporary, because that
// frame owns it.
void Runtime::retireRoutine(RoutineEntry& e) {
    Routine::Handle h = std::exchange(e.handle, {});
    e.stopped = true;
    ++finishedRoutines_;
    if (h) h.destroy();  // last: the frame's destructors may start or stop routines themselves
}

// Removes entries only when the outermost walk has ended; in a nested call the indices of the
// walks outside would shift.
void Runtime::compactRoutines() {
    if (routineWalks_ > 0 || finishedRoutines_ == 0) return;
    std::erase_if(routines_, [](const RoutineEntry& e) { return !e.handle; });
    finishedRoutines_ = 0;
}

namespace {
// Follows the chain of awaited routines to the innermost unfinished one, which holds the actual
// wait. If A awaits B and B awaits C, the result is C.
Routine::Handle leafOf(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}

// Tells whether a wait is over in the given phase. Waits on frames, time and conditions are all
// served in the NextFrame phase.
bool readyIn(const Routine::promise_type& p, WaitKind phase, const Clock& clock) {
    switch (p.wait) {
        case WaitKind::FixedStep: return phase == WaitKind::FixedStep;
        case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame;
        // A routine that suspends during update() in frame 10 would otherwise be resumed later in
        // that same frame; the comparison makes it wait for frame 11.
        case WaitKind::NextFrame: return phase == WaitKind::NextFrame && clock.frameCount > p.frame;
        case WaitKind::Seconds:
            // A wait of 2 seconds begun at time 5 ends in the first frame whose time reaches 7.
            // The frame check makes a wait of 0 seconds last until the next frame too.
            return phase == WaitKind::NextFrame && clock.frameCount > p.frame && clock.time >= p.until - 1e-9;
        case WaitKind::RealSeconds:
            // Measured on the unscaled clock, so it runs out even at time scale 0.
            return phase == WaitKind::NextFrame && clock.frameCount > p.frame && clock.unscaledTime >= p.until - 1e-9;
        // There is no frame check here, so a condition can be met in the frame where the wait
        // began. An empty predicate counts as met.
        case WaitKind::Until: return phase == WaitKind::NextFrame && (!p.predicate || p.predicate());
        case WaitKind::None:
        case WaitKind::Child: return false;
    }
    return false;
}
}  // namespace

bool Runtime::resumeEntry(Routine::Handle root) {
    Routine::Handle leaf = leafOf(root);
    // Cleared before resuming, since the routine sets its next wait while it runs; clearing it
    // afterwards would wipe that out.
    leaf.promise().wait = WaitKind::None;
    leaf.resume();
    // A finished nested routine hands control back to the one awaiting it.
    while (leaf.done() && leaf != root) {
        Routine::Handle parent = leaf.promise().parent;
        // The link is cut before the parent resumes, because the parent may then free the finished
        // child and leafOf would follow a dangling handle. The loop goes on upwards until a
        // routine waits again or the outermost one is reached.
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        leaf = parent;
        leaf.resume();
    }
    return !root.done();
}

void Runtime::resumeRoutines(WaitKind phase) {
    if (routines_.empty()) return;
    ++routineWalks_;
    // Routines started meanwhile have just run to their first wait; they are not visited this time.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = routines_[i];
        if (!e.handle || e.stopped) continue;
        // The entry outlived its owner, so it is ended here without running any more of its code.
        if (!*e.cell) {  // started by a script in its own onDestroy, after its routines were stopped
            retireRoutine(e);
            continue;
        }
        Routine::Handle h = e.handle;
        if (!readyIn(leafOf(h).promise(), phase, clock_)) continue;
        // While this is set, stopRoutines only marks the entry; destroying a coroutine that is
        // executing is undefined behaviour.
        e.running = true;
        bool alive = resumeEntry(h);
        RoutineEntry& after = routines_[i];  // the list may have grown meanwhile
        after.running = false;
        if (!alive || after.stopped) retireRoutine(after);
    }
    --routineWalks_;
    compactRoutines();
}

// ---------------------------------------------------------------- finding and messages

const std::vector<GameObject*>& Runtime::taggedObjects(std::string_view tag) const {
    // Answers repeated searches from a cache that holds until findChanges_ moves. The reference
    // leads into that cache, so use it before the next tag search, which may refill or move it.
    auto it = std::find_if(tagSearches_.begin(), tagSearches_.end(), [&](const TagSearch& s) { return s.tag == tag; });
    if (it == tagSearches_.end()) {
        tagSearches_.push_back(TagSearch{std::string(tag), 0, {}});
        it = tagSearches_.end() - 1;
    } else if (it->at == findChanges_ + 1) {
        return it->found;
    }
    it->found.clear();
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->isDestroyed() && o->tag_ == tag) it->found.push_back(o.get());
    // With findChanges_ at 4 the entry stores 5 and stays good; the next change makes it 5, the
    // expected value becomes 6, and the objects are searched again.
    it->at = findChanges_ + 1;  // 0 stands for never searched
    return it->found;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    const std::vector<GameObject*>& found = taggedObjects(tag);
    return found.empty() ? nullptr : found.front();
}

// Returns a copy, so the caller may create or destroy objects while going through it.
std::vector<GameObject*> Runtime::findGameObjectsWithTag(std::string_view tag) const { return taggedObjects(tag); }

// Splits the path at the first slash: "Level/Door/Handle" looks for a root "Level" and, from
// there, "Door/Handle". Scenes are searched in loading order and the survivors last; the prefab
// store is left out.
GameObject* Runtime::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto searchScene = [&](const Scene* s) -> GameObject* {
        for (GameObject* root : s->roots_) {
            if (root->name_ != first || root->isDestroyed()) continue;
            Transform* t = rest.empty() ? root->transform_ : root->transform_->find(rest);
            // An inactive match does not end the search, as another root of the same name may lead
            // to an active one.
            if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
        }
        return nullptr;
    };
    for (auto& s : scenes_)
        if (GameObject* g = searchScene(s.get())) return g;
    return searchScene(survivors_.get());
}

// Returns how many components have the method, counting those whose call failed and was logged. A
// null target gives 0.
int Runtime::sendMessage(GameObject* target, std::string_view method, const Value& argument) {
    if (!target) return 0;
    int receivers = 0;
    // Held weakly: a receiver may destroy the others outright.
    std::vector<std::shared_ptr<Object*>> comps;
    for (auto& c : target->components_) comps.push_back(c->lifeCell());
    for (auto& cell : comps) {
        auto* c = static_cast<Component*>(*cell);
        if (!c || c->isDestroyed() || !c->typeInfo()) continue;
        if (!c->typeInfo()->findMethod(method)) continue;
        std::string error;
        if (!TypeRegistry::call(*c, method, argument, error)) Log::error("sendMessage: " + error);
        ++receivers;
    }
    return receivers;
}

void Runtime::setApplicationPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    auto& all = allScripts_;  // holes, not erasures, while this walks it
    // The size is read again each time, so a script that one of these hooks registers is told as
    // well.
    for (size_t i = 0; i < all.size(); ++i)
        if (Script* s = all[i]; s && !s->isDestroyed() && s->isActiveAndEnabled()) s->onApplicationPause(paused);
}

// ---------------------------------------------------------------- game-facing shortcuts

GameObject* instantiate(GameObject* original, Transform* parent) {
    // This and the shortcuts below act on whichever runtime is current and use it unchecked, so
    // one must exist. Inside a frame it is the runtime that is running that frame.
    return Runtime::current()->instantiate(original, parent);
}
GameObject* instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
    return Runtime::current()->instantiate(original, position, rotation, parent);
}
void destroy(GameObject* target, float delay) { Runtime::current()->destroy(target, delay); }
void destroy(Component* target, float delay) { Runtime::current()->destroy(target, delay); }
void dontDestroyOnLoad(GameObject* target) { Runtime::current()->dontDestroyOnLoad(target); }
GameObject* findWithTag(std::string_view tag) { return Runtime::current()->findWithTag(tag); }
std::vector<GameObject*> findGameObjectsWithTag(std::string_view tag) {
    return Runtime::current()->findGameObjectsWithTag(tag);
}
int sendMessage(GameObject* target, std::string_view method, const Value& argument) {
    return Runtime::current()->sendMessage(target, method, argument);
}
SceneManager& scenes() { return Runtime::current()->scenes(); }

}  // namespace gw
