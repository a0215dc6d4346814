#pragma once
// The pictures UI images show, by name: shapes and icons drawn in code, and PNG files in the
// asset folder's sprites/ (NAME.png).
//
// Built-in names: White, RoundedRect, Frame, Circle, Ring, Coin, Star, Pause, Play, Speaker,
// SpeakerOff, Back, Close. Shapes and icons are white, to be tinted by the image's colour;
// the coin keeps its gold. RoundedRect has borders, so it stretches without bending its
// corners; so has Frame, its outline.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/UiPainter.h"

namespace fw {

struct Sprite {
    std::shared_ptr<const UiBitmap> picture;
    Vec4 border{0, 0, 0, 0}; // left, bottom, right, top, in picture pixels; kept unstretched
};

class SpriteLibrary {
  public:
    /// spriteDir: where NAME.png files live (may be empty or missing).
    explicit SpriteLibrary(std::filesystem::path spriteDir = {});

    /// The sprite of that name, made or loaded on first use; nullptr when there is none.
    const Sprite* find(std::string_view name);
    bool exists(std::string_view name) const;
    /// Paints the built-in sprites on a thread of its own, so that the first frame that shows
    /// them finds them painted; find() takes them over, waiting if they are not ready.
    void prepareBuiltIns();
    /// The plain white picture that images without a sprite show.
    const Sprite& white();
    static const std::vector<std::string>& builtInNames();
    /// The last error while loading a file (for the log), empty when none.
    const std::string& lastError() const { return error_; }

  private:
    std::filesystem::path dir_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::string error_;
    std::future<std::vector<std::pair<std::string, Sprite>>> prepared_;
};

} // namespace fw
