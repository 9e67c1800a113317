/*
 * Keeps a renderer's material slots and makes private copies of them when asked. The shared
 * accessors read and write the slots directly, while material() and materials() go through
 * ownCopy(), which swaps a slot's shared material for an instance from the library. instances_
 * records which materials are such copies, so that they are not copied twice.
 */
#include "platform/render_data/renderer.h"

#include <algorithm>

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/render_data/material_library.h"

namespace gw {

// Points on the faces count as inside.
bool MeshBounds::contains(Vec3 p) const {
    Vec3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

MaterialPtr Renderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }

// Only the first slot changes; further slots keep their materials.
void Renderer::setSharedMaterial(MaterialPtr material) {
    if (materials_.empty())
        materials_.push_back(std::move(material));
    else
        materials_.front() = std::move(material);
}

void Renderer::setSharedMaterials(std::vector<MaterialPtr> materials) { materials_ = std::move(materials); }

bool Renderer::owns(const MaterialPtr& m) const {
    return m && std::find(instances_.begin(), instances_.end(), m) != instances_.end();
}

// `slot` must be a valid index. Copying goes by slot, so if two slots hold the same shared
// material, each ends up with its own instance.
MaterialPtr Renderer::ownCopy(size_t slot) {
    MaterialPtr& m = materials_[slot];
    if (!m || owns(m)) return m;
    // `m` refers to the slot itself, so this assignment is what makes the renderer draw with the
    // copy.
    m = MaterialLibrary::instantiate(*m);
    instances_.push_back(m);
    // Copies no slot holds any more are let go.
    std::erase_if(instances_, [&](const MaterialPtr& own) {
        return std::find(materials_.begin(), materials_.end(), own) == materials_.end();
    });
    return m;
}

MaterialPtr Renderer::material() {
    if (materials_.empty() || !materials_.front()) {
        Log::error("Renderer on \"" + gameObject().path() + "\" has no material to copy");
        return nullptr;
    }
    return ownCopy(0);
}

std::vector<MaterialPtr> Renderer::materials() {
    // Empty slots stay null in the result, so the indices match the slots.
    for (size_t i = 0; i < materials_.size(); ++i) ownCopy(i);
    return materials_;
}

bool Renderer::isVisible() const {
    return isActiveAndEnabled() && std::any_of(materials_.begin(), materials_.end(), [](auto& m) { return bool(m); });
}

MeshBounds Renderer::worldBounds() const {
    Mat4 m = transform().localToWorldMatrix();
    Vec3 lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    // The three low bits of i pick the side on x, y and z: i = 5 (binary 101) is the corner at +x,
    // -y, +z. All eight are needed because a rotation can make any of them the outermost, and the
    // result is the axis-aligned box around the turned one.
    for (int i = 0; i < 8; ++i) {
        Vec3 corner = center + Vec3{(i & 1 ? 0.5f : -0.5f) * size.x, (i & 2 ? 0.5f : -0.5f) * size.y,
                                    (i & 4 ? 0.5f : -0.5f) * size.z};
        Vec3 w = m.transformPoint(corner);
        lo = Vec3::min(lo, w);
        hi = Vec3::max(hi, w);
    }
    return {(lo + hi) * 0.5f, hi - lo};
}

void Renderer::describe(Describe<Renderer>& d) {
    d.field("mesh", &Renderer::mesh);
    d.field("size", &Renderer::size);
    d.field("center", &Renderer::center);
    d.property("materials", &Renderer::sharedMaterials, &Renderer::setSharedMaterials);
    // The first slot alone, for scenes and `sim` lines that deal with one material.
    d.property("material", &Renderer::sharedMaterial, &Renderer::setSharedMaterial);
}
GW_REGISTER(Renderer);

}  // namespace gw
