#pragma once
// The UI's painter on the renderer's 2D drawing: uploads each picture once and keeps its
// texture while the picture lives.
#include <map>
#include <memory>

#include "engine/ui/UiPainter.h"

namespace fw {

class Draw2D;
class Texture2D;

class Draw2DPainter : public UiPainter {
  public:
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
        std::shared_ptr<Texture2D> texture; // none for a plain white picture
        bool plain = false;                 // drawn as the tint alone
    };
    Draw2D* draw_ = nullptr;
    Vec2 scale_{1, 1};
    std::map<const UiBitmap*, Uploaded> textures_;
};

} // namespace fw
