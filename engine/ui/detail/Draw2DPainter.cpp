#include "engine/ui/detail/Draw2DPainter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/render/Texture2D.h"

namespace fw {
namespace {

// The picture's RGBA bytes: its own, or a white picture's alpha made RGBA in scratch.
const std::vector<std::uint8_t>& rgbaOf(const UiBitmap& p, std::vector<std::uint8_t>& scratch) {
    if (p.alpha.empty()) return p.rgba;
    scratch = p.toRgba();
    return scratch;
}

// The picture with a border of one texel copied from its edge, so that filtered reads at its
// edge stay inside it as they do on a texture of its own.
std::vector<std::uint8_t> withBorder(const UiBitmap& p) {
    std::vector<std::uint8_t> scratch;
    const std::vector<std::uint8_t>& rgba = rgbaOf(p, scratch);
    const int w = p.width + 2, h = p.height + 2;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const int sy = std::clamp(y - 1, 0, p.height - 1);
        for (int x = 0; x < w; ++x) {
            const int sx = std::clamp(x - 1, 0, p.width - 1);
            std::memcpy(&out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                              static_cast<std::size_t>(x)) *
                             4],
                        &rgba[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(p.width) +
                               static_cast<std::size_t>(sx)) *
                              4],
                        4);
        }
    }
    return out;
}

// Whether the triangles show the picture at least at its own size (no smaller level needed).
bool notShrunk(std::span<const UiVertex> vertices, Vec2 scale, const UiBitmap& picture) {
    Vec2 lo = vertices[0].position, hi = lo, uvLo = vertices[0].uv, uvHi = uvLo;
    for (const UiVertex& v : vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        uvLo = glm::min(uvLo, v.uv);
        uvHi = glm::max(uvHi, v.uv);
    }
    const Vec2 shown = (hi - lo) * glm::abs(scale),
               texels = (uvHi - uvLo) * Vec2(picture.width, picture.height);
    constexpr float kSlack = 0.95f; // a texel or so short at the edges still reads alike
    return (texels.x <= 0 || shown.x >= texels.x * kSlack) && (texels.y <= 0 || shown.y >= texels.y * kSlack);
}

} // namespace

void Draw2DPainter::begin(Draw2D& draw, Vec2 scale) {
    draw_ = &draw;
    scale_ = scale;
    if (atlasFull_) {
        // Places of pictures that are gone are only won back by starting the atlas afresh;
        // the pictures still shown are placed again as they are drawn.
        packer_.clear();
        ++atlasRound_;
        atlasFull_ = false;
    }
}

void Draw2DPainter::end() {
    std::erase_if(textures_, [](const auto& e) { return e.second.picture.expired(); });
    draw_ = nullptr;
}

bool Draw2DPainter::overWholeTarget(std::span<const UiVertex> vertices) const {
    Vec2 lo = vertices[0].position * scale_, hi = lo;
    for (const UiVertex& v : vertices) {
        lo = glm::min(lo, v.position * scale_);
        hi = glm::max(hi, v.position * scale_);
    }
    return lo.x <= 0 && lo.y <= 0 && hi.x >= static_cast<float>(draw_->width()) &&
           hi.y >= static_cast<float>(draw_->height());
}

const UiBitmap* Draw2DPainter::whitePicture() {
    if (!whitePicture_) {
        auto p = std::make_shared<UiBitmap>();
        p->width = p->height = 4;
        p->rgba.assign(4 * 4 * 4, 255);
        whitePicture_ = std::move(p);
    }
    return whitePicture_.get();
}

const Rect2D* Draw2DPainter::inAtlas(Uploaded& u, const UiBitmap& picture) {
    if (u.atlasUv && u.atlasRound == atlasRound_) return &*u.atlasUv;
    u.atlasUv.reset();
    if (atlasFull_) return nullptr; // this frame's places stand; the next frame starts afresh
    if (!atlas_) atlas_ = draw_->createAtlasTexture(kAtlasWidth, kAtlasHeight);
    if (!atlas_) return nullptr;
    const auto place = packer_.place(picture.width + 2, picture.height + 2);
    if (!place) {
        atlasFull_ = true;
        return nullptr;
    }
    const std::vector<std::uint8_t> bordered = withBorder(picture);
    atlas_->updateRegion(place->x, place->y, picture.width + 2, picture.height + 2, bordered.data());
    const float w = kAtlasWidth, h = kAtlasHeight;
    // Texture coordinates have v upwards: the picture's bottom row lies furthest down the atlas.
    u.atlasUv = Rect2D{static_cast<float>(place->x + 1) / w,
                       static_cast<float>(kAtlasHeight - (place->y + 1 + picture.height)) / h,
                       static_cast<float>(picture.width) / w, static_cast<float>(picture.height) / h};
    u.atlasRound = atlasRound_;
    return &*u.atlasUv;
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
        const auto& bytes = picture->alpha.empty() ? picture->rgba : picture->alpha;
        const bool plain = !bytes.empty() &&
                           std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 255; });
        it = textures_.emplace(picture.get(), Uploaded{picture, nullptr, plain, std::nullopt, 0}).first;
    }
    Uploaded& u = it->second;
    const Texture2D* texture = nullptr;
    const Rect2D* uv = nullptr;
    if (u.plain && !overWholeTarget(vertices)) {
        // A white texel of the atlas keeps plain shapes in the same draw as the pictures around them.
        uv = inAtlas(white_, *whitePicture());
        if (uv) texture = atlas_.get();
    } else if (!u.plain) {
        const bool fits = picture->width > 0 && picture->height > 0 && picture->width <= kAtlasMaxWidth &&
                          picture->height <= kAtlasMaxHeight && notShrunk(vertices, scale_, *picture);
        if (fits) uv = inAtlas(u, *picture);
        if (uv) {
            texture = atlas_.get();
        } else {
            if (!u.texture) {
                std::vector<std::uint8_t> scratch;
                u.texture = draw_->createTexture(rgbaOf(*picture, scratch).data(), picture->width,
                                                 picture->height, true);
            }
            texture = u.texture.get();
        }
        if (!texture) return; // no graphics context: nothing to draw into
    }
    std::vector<Vertex2D> out;
    out.reserve(vertices.size());
    for (const UiVertex& v : vertices) {
        const Vec2 at = u.plain ? Vec2(0.5f) : v.uv; // plain: the white block's middle
        out.push_back({v.position * scale_, uv ? Vec2(uv->x + at.x * uv->w, uv->y + at.y * uv->h) : v.uv});
    }
    draw_->triangles(texture, out, tint);
}

} // namespace fw
