#pragma once
// A GLSL program (vertex and fragment shader), with its uniforms looked up by name once.
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/math.h"

namespace gw::render {

class ShaderProgram {
public:
    // Null with the compiler's or linker's message, and the program's name, when it does not build.
    static std::unique_ptr<ShaderProgram> build(const std::string& name, const char* vertexSource,
                                                const char* fragmentSource, std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const;
    // A uniform the program does not have (the compiler may drop unused ones) is ignored.
    void set(const char* uniform, float v);
    void set(const char* uniform, int v);
    void set(const char* uniform, Vec2 v);
    void set(const char* uniform, Vec3 v);
    void set(const char* uniform, Color c);
    void set(const char* uniform, const Mat4& m);
    void setMat3(const char* uniform, const float* columnMajor9);
    void setArray(const char* uniform, const float* values, int count, int components);

private:
    ShaderProgram() = default;
    int location(const char* uniform);
    unsigned program_ = 0;
    std::unordered_map<std::string, int> locations_;
};

}  // namespace gw::render
