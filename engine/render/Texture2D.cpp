#include "engine/render/Texture2D.h"

#include <cstring>
#include <vector>

#include <epoxy/gl.h>

namespace fw {

Texture2D::Texture2D(const std::uint8_t* rgba, int w, int h, bool smooth, std::weak_ptr<const void> context)
    : width_(w), height_(h), context_(std::move(context)) {
    if (context_.expired()) return;
    GLuint name = 0;
    glGenTextures(1, &name);
    name_ = name;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    update(rgba);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // One mipmap level per sample: blending two levels doubles the cost in software for little gain.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

Texture2D::~Texture2D() {
    if (name_ && !context_.expired()) {
        GLuint name = name_;
        glDeleteTextures(1, &name);
    }
}

void Texture2D::update(const std::uint8_t* rgba) {
    if (!name_ || context_.expired() || !rgba) return;
    glBindTexture(GL_TEXTURE_2D, name_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GL's first row is the bottom one; flipping while uploading keeps v = 0 at the bottom.
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height_));
    for (int y = 0; y < height_; ++y)
        std::memcpy(flipped.data() + row * static_cast<std::size_t>(height_ - 1 - y),
                    rgba + row * static_cast<std::size_t>(y), row);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    glGenerateMipmap(GL_TEXTURE_2D);
}

unsigned Texture2D::glName() const { return context_.expired() ? 0 : name_; }

} // namespace fw
