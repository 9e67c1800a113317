#pragma once
// Vertices (and optional indices) on the GPU with their attribute layout: the primitive meshes,
// uploaded once, and the streams rebuilt every frame (UI quads, particles, lines).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/mesh_builder.h"

namespace gw::render {

struct VertexAttribute {
    unsigned location;
    int components;  // floats
    size_t offset;   // bytes into the vertex
};

enum class Primitive { Triangles, Lines };

class GpuMesh {
public:
    // A static mesh: position (0), normal (1), uv (2).
    static std::unique_ptr<GpuMesh> upload(const MeshData& mesh);
    // A stream to fill with upload() every time it changes.
    static std::unique_ptr<GpuMesh> stream(size_t vertexBytes, std::vector<VertexAttribute> layout);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    void upload(const void* vertices, size_t vertexCount);
    void draw(Primitive primitive = Primitive::Triangles) const;
    size_t count() const { return indexCount_ ? indexCount_ : vertexCount_; }

private:
    GpuMesh() = default;
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    size_t vertexBytes_ = 0, vertexCount_ = 0, indexCount_ = 0, capacity_ = 0;
};

}  // namespace gw::render
