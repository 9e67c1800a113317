/*
 * Generates unit-sized triangle meshes with normals and texture coordinates. Box, plane and
 * cylinder lay out their own quads and cap fans, while sphere and capsule describe a profile of
 * rings that one shared routine spins about y. Either way vertices are appended first, and their
 * indices then go to a helper that settles the winding.
 */
#include "render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace gw::render {

namespace {

constexpr int roundSegments = 24;  // around a cylinder, sphere or capsule
constexpr int sphereRings = 16;

// Never reuses an equal vertex, so faces that meet at an edge keep their own normals and the edge
// stays sharp.
uint32_t add(MeshData& m, Vec3 p, Vec3 n, Vec2 uv) {
    m.vertices.push_back(MeshVertex{p, n, uv});
    return uint32_t(m.vertices.size() - 1);
}

// Adds a triangle, turned if needed so that it winds round `outward`.
void triangle(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    Vec3 pa = m.vertices[a].position, pb = m.vertices[b].position, pc = m.vertices[c].position;
    if (Vec3::dot(Vec3::cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must follow the outline in order, in either direction, because both triangles share
// the diagonal a-c.
void quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vec3 outward) {
    triangle(m, a, b, c, outward);
    triangle(m, a, c, d, outward);
}

MeshData box() {
    MeshData m;
    // Each face: its normal and two axes along it.
    struct Face {
        Vec3 n, u, v;
    };
    // u and v decide how the texture lies, not the winding: on the +x face u x v points to -x, and
    // triangle() swaps two corners to correct it.
    const Face faces[] = {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                          {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
                          {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    for (const Face& f : faces) {
        Vec3 c = f.n * 0.5f;
        uint32_t i0 = add(m, c - f.u * 0.5f - f.v * 0.5f, f.n, {0, 0});
        uint32_t i1 = add(m, c + f.u * 0.5f - f.v * 0.5f, f.n, {1, 0});
        uint32_t i2 = add(m, c + f.u * 0.5f + f.v * 0.5f, f.n, {1, 1});
        uint32_t i3 = add(m, c - f.u * 0.5f + f.v * 0.5f, f.n, {0, 1});
        quad(m, i0, i1, i2, i3, f.n);
    }
    return m;
}

MeshData plane() {
    MeshData m;
    Vec3 up{0, 1, 0};
    uint32_t a = add(m, {-0.5f, 0, -0.5f}, up, {0, 0});
    uint32_t b = add(m, {0.5f, 0, -0.5f}, up, {1, 0});
    uint32_t c = add(m, {0.5f, 0, 0.5f}, up, {1, 1});
    uint32_t d = add(m, {-0.5f, 0, 0.5f}, up, {0, 1});
    quad(m, a, b, c, d, up);
    return m;
}

Vec3 around(int i, float radius, float y) {
    float a = 2 * math::pi * float(i) / roundSegments;
    return {std::cos(a) * radius, y, std::sin(a) * radius};
}

MeshData cylinder() {
    MeshData m;
    for (int i = 0; i < roundSegments; ++i) {
        Vec3 n0 = around(i, 1, 0), n1 = around(i + 1, 1, 0);
        // The last segment ends at u = 24/24 = 1, not back at 0, which would squeeze the whole
        // texture backwards into that one segment.
        float u0 = float(i) / roundSegments, u1 = float(i + 1) / roundSegments;
        uint32_t a = add(m, around(i, 0.5f, -0.5f), n0, {u0, 0});
        uint32_t b = add(m, around(i + 1, 0.5f, -0.5f), n1, {u1, 0});
        uint32_t c = add(m, around(i + 1, 0.5f, 0.5f), n1, {u1, 1});
        uint32_t d = add(m, around(i, 0.5f, 0.5f), n0, {u0, 1});
        quad(m, a, b, c, d, (n0 + n1) * 0.5f);
    }
    for (float y : {0.5f, -0.5f}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        // The caps get vertices of their own: the wall's normals point sideways and would round
        // off the light at the rim.
        uint32_t centre = add(m, {0, y, 0}, n, {0.5f, 0.5f});
        for (int i = 0; i < roundSegments; ++i) {
            Vec3 p0 = around(i, 0.5f, y), p1 = around(i + 1, 0.5f, y);
            uint32_t a = add(m, p0, n, {p0.x + 0.5f, p0.z + 0.5f});
            uint32_t b = add(m, p1, n, {p1.x + 0.5f, p1.z + 0.5f});
            triangle(m, centre, a, b, n);
        }
    }
    return m;
}

// A surface of revolution about y: rings from the bottom pole to the top one, each ring at
// (radius, y) with its normal (nr, ny) in the meridian plane.
struct Ring {
    float radius, y, nr, ny, v;
};
// Each ring takes 25 vertices, the last repeating the first one's place with u = 1. Vertex i of
// ring k is therefore first + k * 25 + i.
void revolve(MeshData& m, const std::vector<Ring>& rings) {
    uint32_t first = uint32_t(m.vertices.size());
    for (const Ring& r : rings)
        for (int i = 0; i <= roundSegments; ++i) {
            Vec3 dir = around(i, 1, 0);
            Vec3 n = Vec3{dir.x * r.nr, r.ny, dir.z * r.nr}.normalized();
            add(m, {dir.x * r.radius, r.y, dir.z * r.radius}, n, {float(i) / roundSegments, r.v});
        }
    const uint32_t stride = roundSegments + 1;
    for (size_t k = 0; k + 1 < rings.size(); ++k)
        for (uint32_t i = 0; i < uint32_t(roundSegments); ++i) {
            uint32_t a = first + uint32_t(k) * stride + i, b = a + 1;
            uint32_t d = a + stride, c = d + 1;
            Vec3 mid = (m.vertices[a].position + m.vertices[c].position) * 0.5f;
            Vec3 outward = (m.vertices[a].normal + m.vertices[c].normal) * 0.5f;
            // Opposite normals can cancel out; the quad's middle then gives the direction, which
            // works for shapes centred on the origin.
            if (outward.sqrLength() < 1e-8f) outward = mid;
            // Rings that shrink to a pole make one of the two triangles vanish; skip it.
            if (rings[k].radius > 1e-6f) triangle(m, a, b, c, outward);
            if (rings[k + 1].radius > 1e-6f) triangle(m, a, c, d, outward);
        }
}

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings;
    for (int k = 0; k <= sphereRings; ++k) {
        float t = float(k) / sphereRings;
        float a = -math::pi / 2 + math::pi * t;
        rings.push_back({0.5f * std::cos(a), 0.5f * std::sin(a), std::cos(a), std::sin(a), t});
    }
    revolve(m, rings);
    return m;
}

MeshData capsule(float cap) {
    // Above 0.5 the two ends would overlap. At 0 the normal where an end meets the wall, (cap, 0)
    // there, would have no length to normalize.
    cap = math::clamp(cap, 0.01f, 0.5f);
    MeshData m;
    std::vector<Ring> rings;
    const int capRings = sphereRings / 2;
    // The ends are squashed half-spheres of height `cap` in the unit cube; scaled to the
    // renderer's size they come out round. Normals follow the squashed shape.
    for (int k = 0; k <= capRings; ++k) {
        float a = -math::pi / 2 + (math::pi / 2) * float(k) / capRings;
        float y = -0.5f + cap + cap * std::sin(a);
        // An ellipse's normal swaps the half-axes: (cos a / 0.5, sin a / cap) has the same
        // direction as (cos a * cap, sin a * 0.5).
        rings.push_back({0.5f * std::cos(a), y, std::cos(a) * cap, std::sin(a) * 0.5f, y + 0.5f});
    }
    // The straight wall has no rings of its own: it is the band revolve() draws between the two
    // ends, from y = -0.25 to 0.25 for a cap of 0.25.
    for (int k = 0; k <= capRings; ++k) {
        float a = (math::pi / 2) * float(k) / capRings;
        float y = 0.5f - cap + cap * std::sin(a);
        rings.push_back({0.5f * std::cos(a), y, std::cos(a) * cap, std::sin(a) * 0.5f, y + 0.5f});
    }
    revolve(m, rings);
    return m;
}

}  // namespace

MeshData buildMesh(MeshShape shape, float capsuleCap) {
    switch (shape) {
        case MeshShape::Box:
            return box();
        case MeshShape::Cylinder:
            return cylinder();
        case MeshShape::Sphere:
            return sphere();
        case MeshShape::Plane:
            return plane();
        case MeshShape::Capsule:
            return capsule(capsuleCap);
    }
    // A value that no case names is drawn as a box.
    return box();
}

float capsuleCapFor(Vec3 size) {
    float height = std::fabs(size.y);
    float radius = 0.5f * std::min(std::fabs(size.x), std::fabs(size.z));
    // A flat capsule would divide by zero below, so it gets the largest cap.
    if (height < math::epsilon) return 0.5f;
    float cap = math::clamp(radius / height, 0.02f, 0.5f);
    // Steps of 1/40: a size of (1, 3, 1) gives 0.5 / 3 = 0.167, times 40 is 6.67, rounded to 7, so
    // 0.175. The lower clamp of 0.02 rounds up to 0.025, never down to 0.
    return std::round(cap * 40.0f) / 40.0f;
}

}  // namespace gw::render
