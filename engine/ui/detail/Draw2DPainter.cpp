#include "engine/ui/detail/Draw2DPainter.h"

#include <algorithm>
#include <vector>

#include "engine/render/Draw2D.h"

namespace fw {

void Draw2DPainter::begin(Draw2D& draw, Vec2 scale) {
    draw_ = &draw;
    scale_ = scale;
}

void Draw2DPainter::end() {
    std::erase_if(textures_, [](const auto& e) { return e.second.picture.expired(); });
    draw_ = nullptr;
}

void Draw2DPainter::triangles(const std::shared_ptr<const UiBitmap>& picture,
                              std::span<const UiVertex> vertices, Color tint) {
    if (!draw_ || !picture || vertices.empty()) return;
    auto it = textures_.find(picture.get());
    // A dead entry at the same address belonged to an earlier picture.
    if (it != textures_.end() && it->second.picture.expired()) {
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end()) {
        // A white picture only passes the tint on: drawn without a texture it batches with the
        // other plain shapes, and a dim over the whole screen can join the renderer's last pass.
        const bool plain = !picture->rgba.empty() && std::all_of(picture->rgba.begin(), picture->rgba.end(),
                                                                 [](std::uint8_t b) { return b == 255; });
        auto texture =
            plain ? nullptr
                  : draw_->createTexture(picture->rgba.data(), picture->width, picture->height, true);
        it = textures_.emplace(picture.get(), Uploaded{picture, std::move(texture), plain}).first;
    }
    if (!it->second.texture && !it->second.plain) return; // no graphics context: nothing to draw into
    std::vector<Vertex2D> out;
    out.reserve(vertices.size());
    for (const UiVertex& v : vertices)
        out.push_back({v.position * scale_, v.uv});
    draw_->triangles(it->second.texture.get(), out, tint);
}

} // namespace fw
