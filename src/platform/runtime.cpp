#include "platform/runtime.h"

#include <algorithm>
#include <unordered_map>

#include "platform/log.h"
#include "platform/type_info.h"

namespace gw {

namespace {
Runtime* currentRuntime = nullptr;
}

Runtime::Runtime() : sceneManager_(*this) {
    previous_ = currentRuntime;
    currentRuntime = this;
    survivors_ = std::make_unique<Scene>();
    survivors_->name_ = "DontDestroyOnLoad";
    survivors_->special_ = true;
    survivors_->handle_ = -1;
    assets_ = std::make_unique<Scene>();
    assets_->name_ = "Prefabs";
    assets_->special_ = true;
    assets_->handle_ = -2;
}

Runtime::~Runtime() {
    // Tear down without hooks: scripts must not run against a runtime that is going away.
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    invokes_.clear();
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->markDestroyed();
        o->markDestroyed();
    }
    objects_.clear();
    if (currentRuntime == this) currentRuntime = previous_;
}

Runtime* Runtime::current() { return currentRuntime; }

// ---------------------------------------------------------------- objects

GameObject* Runtime::createObject(std::string name, Scene* scene) {
    if (!scene) scene = activeScene_;
    if (!scene) scene = createScene("Untitled");
    auto go = std::unique_ptr<GameObject>(new GameObject());
    GameObject* g = go.get();
    g->name_ = std::move(name);
    g->runtime_ = this;
    g->scene_ = scene;
    g->registryIndex_ = objects_.size();
    objects_.push_back(std::move(go));
    scene->roots_.push_back(g);
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = g;
    t->type_ = TypeRegistry::of<Transform>();
    t->awoken_ = true;
    g->transform_ = t.get();
    g->components_.push_back(std::move(t));
    g->refreshActiveInHierarchy(true);
    return g;
}

GameObject* Runtime::createObject(std::string name, Transform* parent) {
    GameObject* g = createObject(std::move(name), parent ? parent->gameObject().scene() : nullptr);
    if (parent) g->transform().setParent(parent, false);
    return g;
}

void Runtime::registerComponent(Component* c) {
    if (auto* s = dynamic_cast<Script*>(c)) {
        s->scriptIndex_ = scripts_.size();
        scripts_.push_back(s);
    }
}

void Runtime::onComponentAdded(Component* c) {
    registerComponent(c);
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_) return;  // woken when the object is first activated
    if (creationDepth_ > 0) {
        awaitingAwake_.push_back(c);
        return;
    }
    c->awoken_ = true;
    c->awake();
    enableComponent(c);
}

void Runtime::beginCreation() { ++creationDepth_; }

void Runtime::endCreation() {
    if (creationDepth_ == 0 || --creationDepth_ > 0) return;
    // Awake and onEnable per component, in creation order; a hook may create more.
    for (size_t i = 0; i < awaitingAwake_.size(); ++i) {
        Component* c = awaitingAwake_[i];
        if (c->isDestroyed() || c->awoken_ || !c->gameObject_->activeInHierarchy_) continue;
        c->awoken_ = true;
        c->awake();
        if (!c->isDestroyed()) enableComponent(c);
    }
    awaitingAwake_.clear();
}

void Runtime::activate(GameObject* go) {
    auto& comps = go->components_;
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->isDestroyed()) continue;
        if (!c->awoken_) {
            if (creationDepth_ > 0) {
                if (std::find(awaitingAwake_.begin(), awaitingAwake_.end(), c) == awaitingAwake_.end())
                    awaitingAwake_.push_back(c);
                continue;
            }
            c->awoken_ = true;
            c->awake();
            if (!go->activeInHierarchy_) return;  // awake switched its own object off
        }
        enableComponent(c);
    }
}

void Runtime::deactivate(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) disableComponent(go->components_[i].get());
}

void Runtime::enableComponent(Component* c) {
    if (c->enabledCalled_ || !c->enabled_ || !c->awoken_ || !c->gameObject_->activeInHierarchy_) return;
    c->enabledCalled_ = true;
    c->onEnable();
    if (auto* s = dynamic_cast<Script*>(c); s && !s->started_ && !s->pendingStart_) {
        s->pendingStart_ = true;
        pendingStart_.push_back(s);
    }
}

void Runtime::disableComponent(Component* c) {
    if (!c->enabledCalled_) return;
    c->enabledCalled_ = false;
    c->onDisable();
    if (auto* s = dynamic_cast<Script*>(c)) stopEverythingOf(s);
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
    return instantiate(original, t.position(), t.rotation(), parent);
}

GameObject* Runtime::instantiate(GameObject* original, Vec3 position, Quat rotation, Transform* parent) {
    if (!original || original->isDestroyed()) {
        Log::error("instantiate: the object to clone is null or destroyed");
        return nullptr;
    }
    beginCreation();
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<Component*, Component*>> pairs;
    Scene* target = parent ? parent->gameObject().scene() : activeScene_;
    if (!target || target->special_) target = activeScene_ ? activeScene_ : createScene("Untitled");

    // First the objects and empty components, so that every reference has somewhere to point.
    auto cloneTree = [&](auto& self, GameObject* src, Transform* cloneParent) -> GameObject* {
        GameObject* dst = createObject(src->name_, target);
        dst->activeSelf_ = src->activeSelf_;
        dst->refreshActiveInHierarchy(cloneParent ? cloneParent->gameObject().activeInHierarchy_ : true);
        dst->tag_ = src->tag_;
        dst->layer_ = src->layer_;
        dst->fileId_ = src->fileId_;
        map[src] = dst;
        map[src->transform_] = dst->transform_;
        if (cloneParent) dst->transform_->setParent(cloneParent, false);
        dst->transform_->localPosition_ = src->transform_->localPosition_;
        dst->transform_->localRotation_ = src->transform_->localRotation_;
        dst->transform_->localScale_ = src->transform_->localScale_;
        for (auto& c : src->components_) {
            if (c.get() == src->transform_ || c->isDestroyed()) continue;
            const TypeInfo* info = c->typeInfo();
            if (!info || !info->factory) {
                Log::error("instantiate: component " + c->typeName() + " of \"" + src->path() + "\" cannot be cloned");
                continue;
            }
            std::unique_ptr<Component> copy = info->factory();
            copy->type_ = info;
            copy->enabled_ = c->enabled_;
            Component* raw = copy.get();
            copy->gameObject_ = dst;
            dst->components_.push_back(std::move(copy));
            map[c.get()] = raw;
            pairs.emplace_back(c.get(), raw);
        }
        for (Transform* child : src->transform_->children_)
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
                return it == map.end() ? v : Value(it->second);
            }
            case Value::Kind::List: {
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
        registerComponent(dst);
    }

    if (parent) root->transform_->setParent(parent, false);
    root->transform_->setPosition(position);
    root->transform_->setRotation(rotation);
    // The objects were made inactive-in-hierarchy aware above; wake the active ones now.
    for (auto& [src, dst] : pairs)
        if (dst->gameObject_->activeInHierarchy_ &&
            std::find(awaitingAwake_.begin(), awaitingAwake_.end(), dst) == awaitingAwake_.end())
            awaitingAwake_.push_back(dst);
    endCreation();
    return root;
}

void Runtime::destroy(GameObject* target, float delay) {
    if (!target || target->isDestroyed()) return;
    if (delay > 0) {
        delayedDestroy_.push_back({target->lifeCell(), clock_.time + delay});
        return;
    }
    target->markDestroyed();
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
    toDestroy_.push_back(target->lifeCell());
}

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
    std::erase(target->scene_->roots_, target);
    std::vector<Transform*> stack{target->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = survivors_.get();
        for (Transform* c : t->children_) stack.push_back(c);
    }
    survivors_->roots_.push_back(target);
}

void Runtime::destroyNow(GameObject* go) {
    if (go->beingDestroyed_) return;
    // The subtree in pre-order: parents are disabled and destroyed before their children.
    std::vector<GameObject*> all;
    std::vector<Transform*> stack{go->transform_};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        all.push_back(&t->gameObject());
        for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* g : all) {
        g->beingDestroyed_ = true;
        g->markDestroyed();
    }
    for (GameObject* g : all)
        if (g->activeInHierarchy_) {
            g->activeInHierarchy_ = false;
            deactivate(g);
        }
    for (GameObject* g : all)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            bool wasAwake = c->awoken_;
            c->markDestroyed();
            if (auto* s = dynamic_cast<Script*>(c)) stopEverythingOf(s);
            if (wasAwake) c->onDestroy();
        }
    // Detach the root, then free bottom-up.
    Transform* t = go->transform_;
    if (t->parent_) std::erase(t->parent_->children_, t);
    else if (go->scene_) std::erase(go->scene_->roots_, go);
    t->parent_ = nullptr;
    for (auto it = all.rbegin(); it != all.rend(); ++it) eraseObject(*it);
}

void Runtime::destroyComponentNow(Component* c) {
    GameObject* go = c->gameObject_;
    disableComponent(c);
    c->markDestroyed();
    if (auto* s = dynamic_cast<Script*>(c)) stopEverythingOf(s);
    if (c->awoken_) c->onDestroy();
    if (auto* s = dynamic_cast<Script*>(c)) {
        if (s->scriptIndex_ < scripts_.size() && scripts_[s->scriptIndex_] == s) {
            scripts_[s->scriptIndex_] = nullptr;
            scriptsHaveHoles_ = true;
        }
        std::erase(pendingStart_, s);
    }
    std::erase(awaitingAwake_, c);
    auto& comps = go->components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);
}

void Runtime::eraseObject(GameObject* go) {
    for (auto& c : go->components_) {
        if (auto* s = dynamic_cast<Script*>(c.get())) {
            if (s->scriptIndex_ < scripts_.size() && scripts_[s->scriptIndex_] == s) {
                scripts_[s->scriptIndex_] = nullptr;
                scriptsHaveHoles_ = true;
            }
            std::erase(pendingStart_, s);
        }
        std::erase(awaitingAwake_, c.get());
    }
    size_t i = go->registryIndex_;
    if (i >= objects_.size() || objects_[i].get() != go) return;
    std::swap(objects_[i], objects_.back());
    objects_[i]->registryIndex_ = i;
    objects_.pop_back();
}

void Runtime::flushDestruction() {
    for (size_t i = 0; i < delayedDestroy_.size();) {
        auto& d = delayedDestroy_[i];
        if (!d.cell || !*d.cell) {
            delayedDestroy_.erase(delayedDestroy_.begin() + long(i));
        } else if (clock_.time >= d.due) {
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
        auto batch = std::move(toDestroy_);
        toDestroy_.clear();
        for (auto& cell : batch) {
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

void Runtime::unloadScene(Scene* scene) {
    if (!scene || scene->special_) return;
    auto roots = scene->roots_;
    for (GameObject* g : roots) destroyNow(g);
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    if (it == scenes_.end()) return;
    scenes_.erase(it);
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

std::vector<Scene*> Runtime::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

// ---------------------------------------------------------------- the frame

void Runtime::addSystem(FrameSystem* system) {
    systems_.push_back(system);
    sortSystems();
}
void Runtime::removeSystem(FrameSystem* system) { std::erase(systems_, system); }
void Runtime::sortSystems() {
    std::stable_sort(systems_.begin(), systems_.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
}

void Runtime::startPending() {
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Script* s = pendingStart_[i];
        s->pendingStart_ = false;
        if (s->started_ || s->isDestroyed() || !s->isActiveAndEnabled()) continue;
        s->started_ = true;
        s->start();
    }
    pendingStart_.clear();
}

void Runtime::frame(float realDeltaSeconds) {
    Runtime* outer = currentRuntime;
    currentRuntime = this;
    ++clock_.frameCount;

    sceneManager_.processPending();

    clock_.unscaledDeltaTime = realDeltaSeconds;
    clock_.unscaledTime += realDeltaSeconds;
    float dt = std::min(realDeltaSeconds, Clock::maximumDeltaTime) * clock_.timeScale;
    clock_.deltaTime = dt;
    clock_.time += dt;

    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beginFrame();

    clock_.fixedAccumulator += dt;
    while (clock_.fixedAccumulator >= Time::fixedDeltaTime - 1e-7) {
        clock_.fixedAccumulator -= Time::fixedDeltaTime;
        clock_.inFixedStep = true;
        startPending();
        for (size_t i = 0; i < scripts_.size(); ++i) {
            Script* s = scripts_[i];
            if (s && s->started_ && s->enabled_ && s->gameObject_->activeInHierarchy_) s->fixedUpdate();
        }
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(Time::fixedDeltaTime);
        resumeRoutines(WaitKind::FixedStep);
        clock_.inFixedStep = false;
    }

    startPending();
    for (size_t i = 0; i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (s && s->started_ && s->enabled_ && s->gameObject_->activeInHierarchy_) s->update();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterUpdate();

    runInvokes();
    resumeRoutines(WaitKind::NextFrame);

    for (size_t i = 0; i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (s && s->started_ && s->enabled_ && s->gameObject_->activeInHierarchy_) s->lateUpdate();
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->afterLateUpdate();

    resumeRoutines(WaitKind::EndOfFrame);
    flushDestruction();

    if (scriptsHaveHoles_) {
        std::erase(scripts_, nullptr);
        for (size_t i = 0; i < scripts_.size(); ++i) scripts_[i]->scriptIndex_ = i;
        scriptsHaveHoles_ = false;
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endFrame();
    currentRuntime = outer ? outer : this;
}

void Runtime::runFrames(int count, float realDeltaSeconds) {
    for (int i = 0; i < count; ++i) frame(realDeltaSeconds);
}

// ---------------------------------------------------------------- scheduled calls

void Runtime::scheduleInvoke(Script* owner, std::string_view method, float delay, float rate) {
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
    invokes_.push_back(Invoke{owner, owner->lifeCell(), std::string(method), m, clock_.time + std::max(0.0f, delay),
                              rate, clock_.frameCount, invokeSeq_++});
}

void Runtime::cancelInvokes(Script* owner, std::string_view method) {
    std::erase_if(invokes_, [&](const Invoke& i) { return i.owner == owner && (method.empty() || i.method == method); });
}

bool Runtime::isInvoking(const Script* owner, std::string_view method) const {
    for (auto& i : invokes_)
        if (i.owner == owner && *i.cell && (method.empty() || i.method == method)) return true;
    return false;
}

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

void Runtime::startRoutine(Script* owner, std::string name, Routine routine) {
    if (!routine.valid()) return;
    if (!owner->isActiveAndEnabled()) {
        Log::error("routine \"" + name + "\" cannot start: " + owner->typeName() + " on \"" + owner->gameObject().path() +
                   "\" is disabled or inactive");
        return;
    }
    routines_.push_back(RoutineEntry{owner, owner->lifeCell(), std::move(name), routine.release()});
    // Run at once to the first wait. The vector may grow meanwhile, so work on a copy of the
    // handle and find the entry again afterwards.
    Routine::Handle h = routines_.back().handle;
    size_t index = routines_.size() - 1;
    routines_[index].running = true;
    h.resume();
    auto it = std::find_if(routines_.begin(), routines_.end(), [h](auto& e) { return e.handle == h; });
    if (it == routines_.end()) return;
    it->running = false;
    if (h.done() || it->stopped) {
        h.destroy();
        routines_.erase(it);
    }
}

void Runtime::stopRoutines(Script* owner, std::string_view name) {
    for (size_t i = 0; i < routines_.size();) {
        auto& e = routines_[i];
        if (e.owner == owner && (name.empty() || e.name == name)) {
            if (e.running) {
                e.stopped = true;  // finished off once it yields
                ++i;
            } else {
                e.handle.destroy();
                routines_.erase(routines_.begin() + long(i));
            }
        } else {
            ++i;
        }
    }
}

bool Runtime::isRoutineRunning(const Script* owner, std::string_view name) const {
    for (auto& e : routines_)
        if (e.owner == owner && e.name == name && !e.stopped && *e.cell) return true;
    return false;
}

namespace {
Routine::Handle leafOf(Routine::Handle h) {
    while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
    return h;
}
}  // namespace

bool Runtime::resumeEntry(RoutineEntry& e) {
    Routine::Handle leaf = leafOf(e.handle);
    auto& p = leaf.promise();
    p.wait = WaitKind::None;
    leaf.resume();
    // A finished nested routine hands control back to the one awaiting it.
    while (leaf.done() && leaf != e.handle) {
        Routine::Handle parent = leaf.promise().parent;
        parent.promise().child = {};
        parent.promise().wait = WaitKind::None;
        leaf = parent;
        leaf.resume();
    }
    return !e.handle.done();
}

void Runtime::resumeRoutines(WaitKind phase) {
    size_t count = routines_.size();
    std::vector<Routine::Handle> visit;
    visit.reserve(count);
    for (size_t i = 0; i < count; ++i) visit.push_back(routines_[i].handle);
    for (Routine::Handle h : visit) {
        auto it = std::find_if(routines_.begin(), routines_.end(), [h](auto& e) { return e.handle == h; });
        if (it == routines_.end() || it->stopped) continue;
        if (!*it->cell) continue;
        auto& p = leafOf(h).promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::FixedStep: ready = phase == WaitKind::FixedStep; break;
            case WaitKind::EndOfFrame: ready = phase == WaitKind::EndOfFrame; break;
            case WaitKind::NextFrame: ready = phase == WaitKind::NextFrame && clock_.frameCount > p.frame; break;
            case WaitKind::Seconds:
                ready = phase == WaitKind::NextFrame && clock_.frameCount > p.frame && clock_.time >= p.until - 1e-9;
                break;
            case WaitKind::RealSeconds:
                ready = phase == WaitKind::NextFrame && clock_.frameCount > p.frame &&
                        clock_.unscaledTime >= p.until - 1e-9;
                break;
            case WaitKind::Until: ready = phase == WaitKind::NextFrame && (!p.predicate || p.predicate()); break;
            case WaitKind::None:
            case WaitKind::Child: ready = false; break;
        }
        if (!ready) continue;
        it->running = true;
        bool alive = resumeEntry(*it);
        it = std::find_if(routines_.begin(), routines_.end(), [h](auto& e) { return e.handle == h; });
        if (it == routines_.end()) continue;
        it->running = false;
        if (!alive || it->stopped) {
            h.destroy();
            routines_.erase(it);
        }
    }
    std::erase_if(routines_, [](RoutineEntry& e) {
        if (*e.cell) return false;
        if (e.handle) e.handle.destroy();
        return true;
    });
}

// ---------------------------------------------------------------- finding and messages

GameObject* Runtime::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->isDestroyed() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy_ && !o->isDestroyed() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

GameObject* Runtime::find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto searchScene = [&](const Scene* s) -> GameObject* {
        for (GameObject* root : s->roots_) {
            if (root->name_ != first || root->isDestroyed()) continue;
            Transform* t = rest.empty() ? root->transform_ : root->transform_->find(rest);
            if (t && t->gameObject().activeInHierarchy_) return &t->gameObject();
        }
        return nullptr;
    };
    for (auto& s : scenes_)
        if (GameObject* g = searchScene(s.get())) return g;
    return searchScene(survivors_.get());
}

int Runtime::sendMessage(GameObject* target, std::string_view method, const Value& argument) {
    if (!target) return 0;
    int receivers = 0;
    auto comps = std::vector<Component*>();
    for (auto& c : target->components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (c->isDestroyed() || !c->typeInfo()) continue;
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
    auto scripts = scripts_;
    for (Script* s : scripts)
        if (s && !s->isDestroyed() && s->isActiveAndEnabled()) s->onApplicationPause(paused);
}

// ---------------------------------------------------------------- game-facing shortcuts

GameObject* instantiate(GameObject* original, Transform* parent) {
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
