/*
 * Compiles a vertex and a fragment shader, links them into a program and turns a failure at either
 * step into an exception carrying the driver's log. GL objects made before a failure are deleted
 * by hand, since a constructor that throws never reaches its destructor.
 */
#include "platform/desktop/GlProgram.h"

#include <vector>

#include "platform/exceptions/Exceptions.h"

namespace engine {

namespace {
GLuint CompileStage(GLenum kind, const char* source, const std::string& name) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // With no log the length is 0; one zeroed byte still gives the message a terminated
        // string.
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, text.data());
        glDeleteShader(shader);
        throw InvalidOperationException("Shader '" + name + "' does not compile: " + text.data());
    }
    return shader;
}
}  // namespace

GlProgram::GlProgram(const char* vertexSource, const char* fragmentSource, const std::string& name) {
    GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource, name);
    GLuint fs = 0;
    try {
        fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, name);
    } catch (...) {
        glDeleteShader(vs);
        throw;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Shaders attached to a program are just marked for deletion here and go when the program
    // does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1));
        glGetProgramInfoLog(id_, length, nullptr, text.data());
        glDeleteProgram(id_);
        id_ = 0;
        throw InvalidOperationException("Shader '" + name + "' does not link: " + text.data());
    }
}

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

}  // namespace engine
