/*
 * Compiles two GLSL sources, links them into one program and sends values to its uniforms. build()
 * is the way to get an object and returns one only after a successful link, so program_ names a
 * usable program. The setters find their uniform through location(), which remembers each answer.
 * glUniform* writes to the program in use, so use() must come before any setter.
 */
#include "render/shader_program.h"

#include <GL/glcorearb.h>

#include <vector>

namespace gw::render {

namespace {

// An object without a log reports length 0; the buffer still gets one zero byte, so the result is
// an empty string.
std::string infoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(std::max(length, 1)), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, text.data())
              : glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

// Returns 0, which GL never gives to a shader, after deleting the failed object; the log must be
// read before that.
GLuint compile(GLenum kind, const char* source, std::string& error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = infoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::build(const std::string& name, const char* vertexSource,
                                                    const char* fragmentSource, std::string& error) {
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, why);
    if (!vs) {
        error = "the " + name + " vertex shader does not compile: " + why;
        return nullptr;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, why);
    if (!fs) {
        glDeleteShader(vs);
        error = "the " + name + " fragment shader does not compile: " + why;
        return nullptr;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program no longer needs the shader objects. While attached they are only marked
    // for deletion, and they go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "the " + name + " shaders do not link: " + infoLog(p, true);
        glDeleteProgram(p);
        return nullptr;
    }
    auto program = std::unique_ptr<ShaderProgram>(new ShaderProgram());
    program->program_ = p;
    return program;
}

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

void ShaderProgram::use() const { glUseProgram(program_); }

// A missing uniform is cached as -1 too, so GL is asked once per name even for those the compiler
// dropped.
int ShaderProgram::location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    int loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

void ShaderProgram::set(const char* u, float v) {
    if (int l = location(u); l >= 0) glUniform1f(l, v);
}
void ShaderProgram::set(const char* u, int v) {
    if (int l = location(u); l >= 0) glUniform1i(l, v);
}
void ShaderProgram::set(const char* u, Vec2 v) {
    if (int l = location(u); l >= 0) glUniform2f(l, v.x, v.y);
}
void ShaderProgram::set(const char* u, Vec3 v) {
    if (int l = location(u); l >= 0) glUniform3f(l, v.x, v.y, v.z);
}
void ShaderProgram::set(const char* u, Color c) {
    if (int l = location(u); l >= 0) glUniform4f(l, c.r, c.g, c.b, c.a);
}
void ShaderProgram::set(const char* u, const Mat4& m) {
    // GL_FALSE: the matrix is already column-major, as GL expects.
    if (int l = location(u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, m.m);
}
void ShaderProgram::setMat3(const char* u, const float* m) {
    if (int l = location(u); l >= 0) glUniformMatrix3fv(l, 1, GL_FALSE, m);
}
// count is the number of array elements, not of floats: 4 elements of 3 components read 12 floats
// from values. Component counts other than 1, 3 and 4 send nothing.
void ShaderProgram::setArray(const char* u, const float* values, int count, int components) {
    int l = location(u);
    if (l < 0 || count <= 0) return;
    if (components == 3)
        glUniform3fv(l, count, values);
    else if (components == 4)
        glUniform4fv(l, count, values);
    else if (components == 1)
        glUniform1fv(l, count, values);
}

}  // namespace gw::render
