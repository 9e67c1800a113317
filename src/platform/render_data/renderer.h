#pragma once
// What a scene object looks like: a primitive mesh of a given size and the materials it is drawn
// with. The materials are shared by name (material_library.h): sharedMaterial() is the library's
// material itself, and a change to it shows on every renderer that uses it; material() gives this
// renderer its own copy the first time it is asked for, so that one renderer can change alone.
//
// The mesh is a unit primitive (it fits the cube from -0.5 to 0.5) scaled by `size` and moved by
// `center`, in the object's local space: a box of size (2, 1, 4), a cylinder with its axis along y,
// a sphere (an ellipsoid when the size is uneven), a capsule along y, a flat plane in x and z.
#include <span>
#include <vector>

#include "platform/component.h"
#include "platform/describe.h"
#include "platform/math.h"
#include "platform/render_data/material.h"

namespace gw {

enum class MeshShape { Box, Cylinder, Sphere, Plane, Capsule };
inline std::span<const EnumName<MeshShape>> enumNames(MeshShape) {
    static constexpr EnumName<MeshShape> names[]{{MeshShape::Box, "box"},
                                                 {MeshShape::Cylinder, "cylinder"},
                                                 {MeshShape::Sphere, "sphere"},
                                                 {MeshShape::Plane, "plane"},
                                                 {MeshShape::Capsule, "capsule"}};
    return names;
}

// An axis-aligned box.
struct MeshBounds {
    Vec3 center;
    Vec3 size;
    Vec3 min() const { return center - size * 0.5f; }
    Vec3 max() const { return center + size * 0.5f; }
    bool contains(Vec3 p) const;
};

class Renderer final : public Component {
public:
    MeshShape mesh = MeshShape::Box;
    Vec3 size = Vec3::one();
    Vec3 center;

    // The first material; null when there is none.
    MaterialPtr sharedMaterial() const;
    void setSharedMaterial(MaterialPtr material);
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void setSharedMaterials(std::vector<MaterialPtr> materials);

    // This renderer's own copy of the first material, made on first use (later calls give the
    // same copy); null, with a logged error, when the renderer has no material.
    MaterialPtr material();
    // Puts the material in the first slot as it is (shared); a later material() copies it.
    void setMaterial(MaterialPtr material) { setSharedMaterial(std::move(material)); }
    // Own copies of every slot.
    std::vector<MaterialPtr> materials();
    void setMaterials(std::vector<MaterialPtr> materials) { setSharedMaterials(std::move(materials)); }

    // Drawn: enabled, its object active, with at least one material.
    bool isVisible() const;
    MeshBounds localBounds() const { return {center, size}; }
    MeshBounds worldBounds() const;  // the local box through the object's transform

    static void describe(Describe<Renderer>& d);

private:
    bool owns(const MaterialPtr& m) const;
    MaterialPtr ownCopy(size_t slot);

    std::vector<MaterialPtr> materials_;
    std::vector<MaterialPtr> instances_;  // copies made by this renderer, whichever slots still hold them
};

}  // namespace gw
