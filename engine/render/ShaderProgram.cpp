/*
 * Compiles a vertex and a fragment shader from source text, links them and owns the resulting GL
 * program name. build() sends both stages through compile(); a failure in either stage or in the
 * link leaves id_ at 0 and puts the driver's log in error_. An id of 0 means "no program", and
 * release(), uniform() and the move operations rely on that. Building, using and releasing need
 * the GL context to be current.
 */
#include "engine/render/ShaderProgram.h"

#include <utility>
#include <vector>

#include <epoxy/gl.h>

namespace fw {
namespace {

GLuint compile(GLenum kind, std::string_view defines, std::string_view body, std::string& error) {
    const std::string source = "#version 330 core\n" + std::string(defines) + "\n#line 1\n" + std::string(body);
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char keeps log.data() a terminated string even when the driver has
        // no log.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

ShaderProgram::~ShaderProgram() { release(); }

ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept : id_(std::exchange(o.id_, 0)), error_(std::move(o.error_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        release();
        id_ = std::exchange(o.id_, 0);
        error_ = std::move(o.error_);
    }
    return *this;
}

bool ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                          std::string_view defines) {
    // The old program goes first, so a failed build leaves id_ at 0 and not at the previous
    // program.
    release();
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex, why);
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, defines, fragment, why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error_ = std::string(name) + ": " + why;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion here; they go when the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetProgramInfoLog(p, length, nullptr, log.data());
        error_ = std::string(name) + ": link: " + log.data();
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    error_.clear();
    return true;
}

void ShaderProgram::use() const { glUseProgram(id_); }

int ShaderProgram::uniform(const char* name) const { return id_ ? glGetUniformLocation(id_, name) : -1; }

void ShaderProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

} // namespace fw
