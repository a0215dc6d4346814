/*
 * Turns vertex and fragment source into a linked GL program, using a copy kept on disk when there
 * is one. build gets a path from binaryFile, tries loadBinary, and only when that gives 0 compiles
 * and links, then passes the result to storeBinary for the next run. An empty path switches the
 * disk copy off: both helpers return at once. id_ is 0 whenever no program is held, and release,
 * uniform and the moves rely on that.
 */
#include "engine/render/detail/ShaderProgram.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <epoxy/gl.h>

#include "engine/app/CacheFolder.h"

namespace fw {
namespace {

// The version line has to come first in GLSL, so the defines go after it, and the #line makes log
// messages count from the first line of body. Returns 0 with error set on failure; otherwise the
// caller owns the shader.
GLuint compile(GLenum kind, std::string_view defines, std::string_view body, std::string& error) {
    const std::string source =
        "#version 330 core\n" + std::string(defines) + "\n#line 1\n" + std::string(body);
    GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed byte, so that log.data() is a valid empty string when the driver
        // reports no log.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1));
        glGetShaderInfoLog(s, length, nullptr, log.data());
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// ---- linked programs kept across runs ----------------------------------------------------------
// Drivers that can hand out a linked program as bytes get it back next run instead of compiling
// and linking again. The key holds the sources and the driver, so a new driver or an edited
// shader simply misses; a binary the driver refuses is compiled afresh and replaced.

std::filesystem::path binaryFile(std::string_view vertex, std::string_view fragment,
                                 std::string_view defines) {
    // Asked once per process, so the first call needs a current context.
    static const bool supported = [] {
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        return formats > 0;
    }();
    const std::filesystem::path folder = userCacheFolder();
    if (!supported || folder.empty()) return {};
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and the product wraps at 64 bits. Without the separator "ab" then "c"
    // would hash like "a" then "bc".
    auto mix = [&h](std::string_view text) {
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        h = (h ^ 0xffu) * 1099511628211ull; // separates the parts
    };
    for (GLenum e : {GL_VENDOR, GL_RENDERER, GL_VERSION})
        if (const auto* t = reinterpret_cast<const char*>(glGetString(e))) mix(t);
    mix(vertex);
    mix(fragment);
    mix(defines);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return folder / "shaders" / name;
}

// The file is the driver's format number followed by the program bytes. Each kind of miss gives 0,
// which sends build on to compiling.
GLuint loadBinary(const std::filesystem::path& file) {
    if (file.empty()) return 0;
    std::ifstream in(file, std::ios::binary);
    GLenum format = 0;
    if (!in || !in.read(reinterpret_cast<char*>(&format), sizeof format)) return 0;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return 0;
    GLuint p = glCreateProgram();
    glProgramBinary(p, format, bytes.data(), static_cast<GLsizei>(bytes.size()));
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (ok) return p;
    glDeleteProgram(p);
    // A refused binary can leave GL errors behind; they are drained here so that the check in
    // storeBinary does not take them for its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    return 0;
}

void storeBinary(const std::filesystem::path& file, GLuint p) {
    if (file.empty()) return;
    GLint length = 0;
    glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> bytes(static_cast<std::size_t>(length));
    GLenum format = 0;
    glGetProgramBinary(p, length, nullptr, &format, bytes.data());
    // On an error the buffer may not hold a program, so nothing is written.
    if (glGetError() != GL_NO_ERROR) return;
    writeCacheFile(file, {std::string_view(reinterpret_cast<const char*>(&format), sizeof format),
                          std::string_view(bytes.data(), bytes.size())});
}

} // namespace

// A program still held is deleted here, so the context must be current unless release ran before.
ShaderProgram::~ShaderProgram() {
    release();
}

// The source is left with id 0, so just one object deletes the program.
ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept
    : id_(std::exchange(o.id_, 0)), error_(std::move(o.error_)) {}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        release();
        id_ = std::exchange(o.id_, 0);
        error_ = std::move(o.error_);
    }
    return *this;
}

// The old program goes first: after a failed build the object is invalid, not still holding the
// previous program.
bool ShaderProgram::build(std::string_view name, std::string_view vertex, std::string_view fragment,
                          std::string_view defines) {
    release();
    const std::filesystem::path cached = binaryFile(vertex, fragment, defines);
    if (GLuint p = loadBinary(cached)) {
        id_ = p;
        error_.clear();
        return true;
    }
    std::string why;
    GLuint vs = compile(GL_VERTEX_SHADER, defines, vertex, why);
    // Skipped when the vertex shader failed, so that why keeps the first message.
    GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, defines, fragment, why) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        error_ = std::string(name) + ": " + why;
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // The hint only counts for a link that comes after it.
    if (!cached.empty()) glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(p);
    // Attached shaders are merely marked here and go away with the program, whether the link
    // worked or not.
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
    storeBinary(cached, p);
    return true;
}

void ShaderProgram::use() const {
    glUseProgram(id_);
}

int ShaderProgram::uniform(const char* name) const {
    return id_ ? glGetUniformLocation(id_, name) : -1;
}

void ShaderProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
}

} // namespace fw
