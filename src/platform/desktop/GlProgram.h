// A compiled and linked GLSL program with its uniform locations looked up once by name.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace engine {

class GlProgram {
public:
    // Throws InvalidOperationException with the compiler's log when a stage fails.
    GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void Use() const { glUseProgram(id_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace engine
