#pragma once
// The primitive meshes a Renderer names, built once on the CPU: each fits the cube from -0.5 to
// 0.5 and is scaled to the renderer's size when drawn. Triangles wind so that, seen from
// outside, cross(b - a, c - a) points along the outward normal.
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/render_data/renderer.h"

namespace gw::render {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

// capsuleCap: the height of each rounded end as a share of the capsule's height (0 .. 0.5);
// see capsuleCapFor. Ignored by the other shapes.
MeshData buildMesh(MeshShape shape, float capsuleCap = 0.25f);

// The cap share that keeps a capsule of this size round at its ends once scaled (its radius is
// half the smaller of the x and z sizes), rounded to a few steps so that meshes can be shared.
float capsuleCapFor(Vec3 size);

}  // namespace gw::render
