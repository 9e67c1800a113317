/*
 * Keeps a vertex array and its buffers behind two factories: one fills vertex and index buffers
 * once from a MeshData, the other leaves the vertex buffer empty for the member upload() to fill.
 * Both record the attribute layout in the vertex array while it is bound, so draw() has only to
 * bind that and issue the call. All of it, the destructor included, needs the GL context current.
 */
#include "render/gpu_mesh.h"

#include <GL/glcorearb.h>

#include <algorithm>
#include <cstddef>

namespace gw::render {

namespace {
// The vertex array and its vertex buffer must be bound already: glVertexAttribPointer records
// whichever buffer is on GL_ARRAY_BUFFER when it is called.
void applyLayout(size_t stride, const std::vector<VertexAttribute>& layout) {
    for (const VertexAttribute& a : layout) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, GLsizei(stride),
                              reinterpret_cast<const void*>(a.offset));
    }
}
}  // namespace

std::unique_ptr<GpuMesh> GpuMesh::upload(const MeshData& mesh) {
    auto m = std::unique_ptr<GpuMesh>(new GpuMesh());
    glGenVertexArrays(1, &m->vao_);
    glGenBuffers(1, &m->vbo_);
    glGenBuffers(1, &m->ibo_);
    glBindVertexArray(m->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it has to be made while vao_ is
    // bound; draw() binds nothing else.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m->ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
                 GL_STATIC_DRAW);
    applyLayout(sizeof(MeshVertex), {{0, 3, offsetof(MeshVertex, position)},
                                     {1, 3, offsetof(MeshVertex, normal)},
                                     {2, 2, offsetof(MeshVertex, uv)}});
    glBindVertexArray(0);
    m->vertexBytes_ = sizeof(MeshVertex);
    m->vertexCount_ = mesh.vertices.size();
    m->indexCount_ = mesh.indices.size();
    return m;
}

std::unique_ptr<GpuMesh> GpuMesh::stream(size_t vertexBytes, std::vector<VertexAttribute> layout) {
    auto m = std::unique_ptr<GpuMesh>(new GpuMesh());
    glGenVertexArrays(1, &m->vao_);
    glGenBuffers(1, &m->vbo_);
    glBindVertexArray(m->vao_);
    glBindBuffer(GL_ARRAY_BUFFER, m->vbo_);
    applyLayout(vertexBytes, layout);
    glBindVertexArray(0);
    m->vertexBytes_ = vertexBytes;
    return m;
}

GpuMesh::~GpuMesh() {
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GpuMesh::upload(const void* vertices, size_t vertexCount) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    size_t bytes = vertexCount * vertexBytes_;
    // Storage at least doubles when outgrown and is kept when less is asked: from 1000 bytes, a
    // need of 1200 allocates 2000, and one of 2500 allocates 2500.
    if (bytes > capacity_) {
        capacity_ = std::max(bytes, capacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), vertices);
    vertexCount_ = vertexCount;
}

void GpuMesh::draw(Primitive primitive) const {
    GLenum mode = primitive == Primitive::Lines ? GL_LINES : GL_TRIANGLES;
    glBindVertexArray(vao_);
    // Streams have no indices and draw by vertex count; with both counts zero no call is issued.
    if (indexCount_)
        glDrawElements(mode, GLsizei(indexCount_), GL_UNSIGNED_INT, nullptr);
    else if (vertexCount_)
        glDrawArrays(mode, 0, GLsizei(vertexCount_));
    glBindVertexArray(0);
}

}  // namespace gw::render
