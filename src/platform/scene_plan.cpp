/*
 * Turns a checked plan into live objects in two passes: createObjects makes the objects and their
 * components, then setFields writes the values. The split is needed because a field may refer to
 * an object later in the list or to a prefab copy, so resolve must find every pointer in place.
 * BuiltObjects carries those pointers under the same indices as the plan. The indices are used
 * without range checks, so a plan has to be right before it gets here.
 */
#include "platform/scene_plan.h"

#include "platform/log.h"
#include "platform/runtime.h"
#include "platform/type_info.h"

namespace gw {

namespace {

struct BuiltObjects {
    std::vector<GameObject*> objects;
    std::vector<std::vector<Component*>> components;  // parallel to each plan object's components
};

// Relies on parents standing before their children: the parent pointer is read from the objects
// this loop has already made. With parents -1, 0, 0 the second and third objects both attach to
// objects[0].
BuiltObjects createObjects(Runtime& rt, Scene* scene, const std::vector<PlanObject>& plan) {
    BuiltObjects out;
    out.objects.reserve(plan.size());
    out.components.resize(plan.size());
    for (size_t i = 0; i < plan.size(); ++i) {
        const PlanObject& p = plan[i];
        GameObject* go = p.parent < 0 ? rt.createObject(p.name, scene)
                                      : rt.createObject(p.name, &out.objects[size_t(p.parent)]->transform());
        // Switched off before anything is added, so that its components wait for activation.
        if (!p.active) go->setActive(false);
        go->setTag(p.tag);
        go->setLayer(p.layer);
        go->setFileId(p.fileId);
        Transform& t = go->transform();
        t.setLocalPosition(p.position);
        t.setLocalRotation(p.rotation);
        t.setLocalScale(p.scale);
        out.objects.push_back(go);
    }
    // Components go on in a second walk, so each addComponent call finds the plan's whole
    // hierarchy already made and placed.
    for (size_t i = 0; i < plan.size(); ++i) {
        auto& built = out.components[i];
        built.reserve(plan[i].components.size());
        for (const PlanComponent& pc : plan[i].components) {
            std::unique_ptr<Component> c = pc.type->factory();
            // Switched off before it is attached, so the object never holds it enabled.
            if (!pc.enabled) c->setEnabled(false);
            built.push_back(out.objects[i]->addComponent(std::move(c)));
        }
    }
    return out;
}

// Target 2 with component -1 gives objects[2]; with component 1 it gives components[2][1]. Lists
// and maps recurse, so references nested in them resolve too.
Value resolve(const PlanValue& v, const BuiltObjects& built, const std::vector<GameObject*>& assetRoots) {
    switch (v.kind) {
        case PlanValue::Kind::Plain:
            return v.plain;
        case PlanValue::Kind::Object: {
            size_t t = size_t(v.target);
            if (v.component < 0) return Value(static_cast<Object*>(built.objects[t]));
            return Value(static_cast<Object*>(built.components[t][size_t(v.component)]));
        }
        case PlanValue::Kind::Asset:
            return Value(static_cast<Object*>(assetRoots[size_t(v.target)]));
        case PlanValue::Kind::List: {
            ValueList out;
            out.reserve(v.items.size());
            for (auto& item : v.items) out.push_back(resolve(item, built, assetRoots));
            return Value(std::move(out));
        }
        case PlanValue::Kind::Map: {
            ValueMap out;
            out.reserve(v.items.size());
            for (size_t i = 0; i < v.items.size(); ++i)
                out.emplace_back(v.keys[i], resolve(v.items[i], built, assetRoots));
            return Value(std::move(out));
        }
    }
    return {};
}

// Walks the plan and the built pointers in step. A refused field is logged and the rest are still
// set.
void setFields(const std::string& file, const std::vector<PlanObject>& plan, const BuiltObjects& built,
               const std::vector<GameObject*>& assetRoots) {
    for (size_t i = 0; i < plan.size(); ++i) {
        for (size_t c = 0; c < plan[i].components.size(); ++c) {
            const PlanComponent& pc = plan[i].components[c];
            Component* target = built.components[i][c];
            for (auto& [field, value] : pc.fields) {
                std::string error;
                // The checks at load time mirror the field codecs, so a refusal here is a bug in
                // one of the two; say so plainly rather than lose the value silently.
                if (!field->set(static_cast<void*>(target), resolve(value, built, assetRoots), error))
                    Log::error(file + ": \"" + built.objects[i]->path() + "\": " + pc.type->name + "." + field->name +
                               ": " + error);
            }
        }
    }
}

}  // namespace

void ScenePlan::build(Runtime& rt, Scene& scene) const {
    rt.beginCreation();
    std::vector<BuiltObjects> builtAssets;
    builtAssets.reserve(assets.size());
    std::vector<GameObject*> assetRoots;
    for (auto& asset : assets) {
        builtAssets.push_back(createObjects(rt, rt.assetScene(), asset->objects));
        // An asset needs at least one object; its root is at index 0.
        assetRoots.push_back(builtAssets.back().objects.front());
        rt.keepAssetFor(&scene, assetRoots.back());
    }
    BuiltObjects built = createObjects(rt, &scene, this->scene.objects);
    // Each prefab copy resolves object references among its own objects, but all share assetRoots,
    // so prefabs may refer to one another in any order.
    for (size_t i = 0; i < assets.size(); ++i) setFields(file, assets[i]->objects, builtAssets[i], assetRoots);
    setFields(file, this->scene.objects, built, assetRoots);
    // Must follow the last setFields, or awake would see unset fields.
    rt.endCreation();
}

}  // namespace gw
