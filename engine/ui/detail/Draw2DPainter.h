#pragma once
// The UI's painter on the renderer's 2D drawing. Small pictures drawn at their size or larger
// share one atlas texture, so that a canvas of panels, icons and texts is a few draw calls
// rather than one a picture; larger ones, and pictures drawn smaller than they are (which want
// their texture's smaller levels), get a texture each. A texture is kept while its picture lives.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "engine/render/Draw2D.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/detail/ShelfPacker.h"

namespace fw {

class Texture2D;

class Draw2DPainter : public UiPainter {
  public:
    // Half as tall as wide: 2 MiB of texture rather than 4. A ride's UI at 1080p still fills it
    // only every second or so (its counters make a new picture each time they change), and
    // starting it afresh costs the pictures shown one upload each.
    static constexpr int kAtlasWidth = 1024, kAtlasHeight = 512;
    static constexpr int kAtlasMaxWidth = 512, kAtlasMaxHeight = 128; // a picture the atlas takes

    /// Points the painter at this frame's 2D drawing (the renderer's, valid during the UI pass);
    /// scale maps the UI's screen pixels to the drawing's pixels.
    void begin(Draw2D& draw, Vec2 scale = {1, 1});
    /// Drops the textures of pictures that no longer exist.
    void end();

    void triangles(const std::shared_ptr<const UiBitmap>& picture, std::span<const UiVertex> vertices,
                   Color tint) override;
    std::size_t textureCount() const { return textures_.size(); }

  private:
    struct Uploaded {
        std::weak_ptr<const UiBitmap> picture;
        std::shared_ptr<Texture2D> texture; // its own, made when first drawn without the atlas
        bool plain = false;                 // white: drawn as the tint alone
        std::optional<Rect2D> atlasUv;      // where it lies in the atlas (texture coordinates)
        std::uint64_t atlasRound = 0;       // the atlas's filling it was placed in
    };
    const Rect2D* inAtlas(Uploaded& u, const UiBitmap& picture);
    bool overWholeTarget(std::span<const UiVertex> vertices) const; // a dim, for the renderer's cover
    const UiBitmap* whitePicture();

    Draw2D* draw_ = nullptr;
    Vec2 scale_{1, 1};
    std::map<const UiBitmap*, Uploaded> textures_;
    std::shared_ptr<Texture2D> atlas_;
    ShelfPacker packer_{kAtlasWidth, kAtlasHeight};
    std::uint64_t atlasRound_ = 1;
    std::shared_ptr<const UiBitmap> whitePicture_; // plain shapes read its middle
    Uploaded white_;
    bool atlasFull_ = false; // start the next frame with an empty atlas
};

} // namespace fw
