#pragma once
// Text drawn with one font that has Chinese glyphs, found through fontconfig and rendered by
// SDL2_ttf into white pictures (the element's colour tints them when drawn).
//
// Lines break at newlines and, to fit a width, after spaces or between Chinese characters
// (never before closing punctuation); a word wider than the line is cut between characters.
// A block may carry an outline: a second picture, the glyphs grown by a few pixels with soft
// edges, drawn under the text in a dark colour so that it reads over snow, sky and grass alike.
//
// Rendered blocks are cached by (text, pixel size, wrap width, alignment, outline) and forgotten
// when unused for a while, or sooner, oldest first, once their pictures pass a budget: a counter
// that changes every frame would otherwise keep a picture of every value it showed.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/ui/UiPainter.h"

typedef struct _TTF_Font TTF_Font;

namespace fw {

struct FontApi;

class TextRenderer {
  public:
    /// Finds and opens the font; without one, measuring estimates and nothing is drawn.
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;
    /// Starts looking for the font on a thread of its own (once per process), so that the first
    /// renderer, made inside a frame, finds it ready.
    static void startFontSearch();

    bool available() const { return !fontFile_.empty(); }
    const std::string& fontFile() const { return fontFile_; }
    /// What went wrong finding the font, or that it lacks Chinese glyphs; empty when all is well.
    const std::string& problem() const { return problem_; }

    struct Line {
        std::string text;
        int width = 0; // pixels
    };
    /// Breaks text into lines no wider than maxWidth pixels (0 or less: only at newlines).
    std::vector<Line> wrap(std::string_view utf8, int pixelSize, int maxWidth);
    int width(std::string_view utf8, int pixelSize); // pixels of one line
    int lineHeight(int pixelSize);                   // pixels from line to line

    struct Block {
        std::vector<Line> lines;
        int width = 0, height = 0;               // pixels, without the margin
        int margin = 0;                          // pixels the pictures add on every side
        std::shared_ptr<const UiBitmap> picture; // null when nothing to draw
        std::shared_ptr<const UiBitmap> outline; // null without an outline
    };
    /// The text laid out and drawn; hAlign 0 left, 1 centre, 2 right within the widest line;
    /// outlinePixels > 0 adds an outline that wide (and a margin for it to both pictures).
    const Block& block(std::string_view utf8, int pixelSize, int maxWidth, int hAlign, int outlinePixels = 0);
    /// Forgets blocks unused for a while, and the least recently used beyond the budget (never
    /// those of the frame that ends); call once a frame.
    void endFrame();
    /// Bytes of pictures the cached blocks hold.
    std::size_t pictureBytes() const { return pictureBytes_; }
    // As many pictures as 1 MiB held when they were RGBA; they keep only their alpha now.
    static constexpr std::size_t kPictureBudget = std::size_t{256} << 10;

  private:
    TTF_Font* font(int pixelSize);

    const FontApi* api_ = nullptr;
    std::string fontFile_;
    long fontIndex_ = 0;
    std::string problem_;
    bool ttfStarted_ = false;
    // A few faces of the font, each at the size it was last asked for: every face holds the
    // font's tables and a glyph cache, and texts that grow and shrink ask for a new size each
    // frame, so a face per size kept piling up.
    struct Face {
        TTF_Font* font = nullptr;
        int pixelSize = 0;
        std::uint64_t lastUsed = 0;
    };
    static constexpr std::size_t kFaces = 4;
    std::vector<Face> faces_;
    std::uint64_t faceClock_ = 0;
    struct Cached {
        Block block;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::tuple<std::string, int, int, int, int>, Cached, std::less<>> blocks_;
    std::uint64_t frame_ = 0;
    std::size_t pictureBytes_ = 0;
};

} // namespace fw
