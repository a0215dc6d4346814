/*
 * Lays out UTF-8 text and renders it into alpha-only pictures that are cached between frames. The
 * constructor waits for the process-wide font search, starts SDL_ttf and opens a first face; if a
 * step fails, fontFile_ stays or becomes empty, and measuring then falls back to estimates.
 * block() is the main path: on a cache miss it wraps the text, measures it through font(), copies
 * the glyph alpha into one picture and may derive an outline from it. endFrame() advances the
 * frame counter that ages the cache, so it has to run once per frame after the blocks have been
 * used.
 */
#include "engine/ui/TextRenderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>

#include "engine/app/Utf8Text.h"
#include "engine/ui/detail/FontApi.h"

namespace fw {
namespace {

constexpr std::uint64_t kKeepFrames = 120; // a block unused this long is dropped
constexpr char32_t kProbeGlyph = U'你';

// Used both when a block enters the cache and when it leaves, so pictureBytes_ balances as long as
// a cached block's pictures are not replaced.
std::size_t bytesOf(const TextRenderer::Block& b) {
    return (b.picture ? b.picture->bytes() : 0) + (b.outline ? b.outline->bytes() : 0);
}

struct FontChoice {
    std::string file;
    int index = 0;
    bool chinese = false;
};

// The first match that has Chinese glyphs, else whatever fontconfig offers for sans-serif.
FontChoice findFont() {
    // An empty file name is the sign of failure that the constructor tests for.
    FontChoice best;
    std::string error;
    const FontApi* fc = fontApi(error);
    if (!fc) return best;
    FcConfig* config = fc->fcInitLoadConfigAndFonts();
    if (!config) return best;
    // Ordered from the most wanted font to the most general; the loop ends early at the first
    // match that has the probe glyph.
    for (const char* query : {"WenQuanYi Micro Hei:lang=zh-cn", ":lang=zh-cn", "sans-serif"}) {
        FcPattern* pattern = fc->fcNameParse(reinterpret_cast<const FcChar8*>(query));
        if (!pattern) continue;
        // Fontconfig expects both substitutions on a pattern before it is matched; they apply the
        // user's configuration and fill in defaults for what the query leaves open.
        fc->fcConfigSubstitute(config, pattern, FcMatchPattern);
        fc->fcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fc->fcFontMatch(config, pattern, &result);
        fc->fcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* file = nullptr;
        int index = 0;
        FcCharSet* chars = nullptr;
        // The returned string belongs to the match, so it is copied into FontChoice before the
        // match is destroyed below.
        if (fc->fcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
            fc->fcPatternGetInteger(match, FC_INDEX, 0, &index);
            const bool chinese = fc->fcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                                 fc->fcCharSetHasChar(chars, kProbeGlyph);
            // The first usable match is kept as a fallback and gives way only to one with Chinese
            // glyphs. If no match has them, the result is the file of the earliest query that gave
            // one.
            if (best.file.empty() || (chinese && !best.chinese))
                best = FontChoice{reinterpret_cast<const char*>(file), index, chinese};
        }
        fc->fcPatternDestroy(match);
        if (best.chinese) break;
    }
    fc->fcConfigDestroy(config);
    return best;
}

// Reading fontconfig's setup and caches takes tens of milliseconds; the answer holds for the process.
const std::shared_future<FontChoice>& fontSearch() {
    // A function-local static is initialised once even when threads race here, so one search runs
    // per process. It also keeps the shared state alive, which lets callers hold a reference to
    // the result.
    static const std::shared_future<FontChoice> search = std::async(std::launch::async, findFont).share();
    return search;
}

bool isClosingPunctuation(char32_t c) {
    static constexpr std::u32string_view kClosing = U"，。、！？；：）》」』】〕…,.!?;:)]}%";
    return kClosing.find(c) != std::u32string_view::npos;
}

// Pieces that a line break may not split: a word with its trailing spaces, or one wide
// character with any closing punctuation after it.
std::vector<std::string> breakUnits(std::string_view text) {
    // Joined together, the units give back the input unchanged. For example "ab cd你好。" becomes "ab
    // ", "cd", "你" and "好。": the space stays with "ab", each wide character opens a unit, and the
    // full stop joins the one before it.
    std::vector<std::string> units;
    std::string cur;
    bool curWide = false, curSpaces = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        const char32_t c = nextCodePoint(text, at);
        const std::string_view bytes = text.substr(start, at - start);
        const bool space = c == U' ' || c == U'\t';
        const bool wide = isWideScript(c) && !isClosingPunctuation(c);
        bool startNew = false;
        if (cur.empty())
            startNew = false;
        else if (space)
            startNew = false; // spaces stay with what precedes
        else if (isClosingPunctuation(c))
            startNew = false; // never start a line with these
        else if (wide)
            startNew = true;
        else
            startNew = curWide || curSpaces;
        if (startNew) {
            units.push_back(std::move(cur));
            // A moved-from string has an unspecified value, so it is cleared before the next unit
            // is built in it.
            cur.clear();
            curSpaces = false;
        }
        // The first character decides whether the unit counts as wide. Closing punctuation added
        // later does not change that, so a Latin letter after "好。" still starts a new unit.
        if (cur.empty()) curWide = wide;
        if (space) curSpaces = true;
        cur += bytes;
    }
    if (!cur.empty()) units.push_back(std::move(cur));
    return units;
}

// The glyphs' coverage grown by `radius` pixels, with an edge half a pixel soft: each pixel takes
// the strongest coverage within reach, weakened where the reach ends.
std::shared_ptr<UiBitmap> grown(const UiBitmap& text, int radius) {
    // The result has the size of the input and growth past the border is cut off, so the caller
    // must already have left a margin of at least `radius` pixels.
    auto out = std::make_shared<UiBitmap>();
    out->width = text.width;
    out->height = text.height;
    out->alpha.assign(text.alpha.size(), 0);
    struct Tap {
        int dx, dy;
        float weight;
    };
    std::vector<Tap> taps;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            // With radius 2, a tap at distance 1 has a reach of 1.5 and is capped at weight 1, one
            // at distance 2 weighs 0.5, and the diagonal (2, 2) at about 2.83 falls outside and is
            // left out.
            const float reach =
                static_cast<float>(radius) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (reach > 0) taps.push_back({dx, dy, std::min(1.0f, reach)});
        }
    const int w = text.width, h = text.height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float a = 0;
            for (const Tap& t : taps) {
                const int sx = x + t.dx, sy = y + t.dy;
                if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                // Taking the maximum rather than a sum keeps the value within 255, so adding 0.5
                // for rounding still fits the byte.
                a = std::max(a, t.weight * text.alpha[static_cast<std::size_t>(sy * w + sx)]);
            }
            out->alpha[static_cast<std::size_t>(y * w + x)] = static_cast<std::uint8_t>(a + 0.5f);
        }
    return out;
}

std::string trimRight(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

} // namespace

// The returned future is ignored on purpose: the static inside fontSearch() holds it, so this call
// does not wait for the search.
void TextRenderer::startFontSearch() {
    fontSearch();
}

TextRenderer::TextRenderer() {
    std::string error;
    api_ = fontApi(error);
    if (!api_) {
        problem_ = "texts are not drawn: " + error;
        return;
    }
    // Blocks until the search is done; if nothing called startFontSearch() earlier, the search
    // starts here and its whole cost is paid at this point.
    const FontChoice& choice = fontSearch().get();
    if (choice.file.empty()) {
        problem_ = "no font found through fontconfig; texts are not drawn";
        return;
    }
    // SDL_ttf counts its starts, so each renderer starts and stops it once.
    if (api_->ttfInit() != 0) {
        problem_ = std::string("SDL_ttf does not start: ") + SDL_GetError();
        return;
    }
    // Set before the font is tried, so that the destructor balances the start even when the font
    // cannot be opened.
    ttfStarted_ = true;
    // font() returns null while fontFile_ is empty, so the file and index must be stored before
    // the trial below.
    fontFile_ = choice.file;
    fontIndex_ = choice.index;
    // A trial opening at an ordinary size. On success the face stays in faces_ for later use; on
    // failure the cleared file name puts the renderer into its estimating mode.
    if (!font(16)) {
        problem_ = "cannot open font " + fontFile_ + ": " + SDL_GetError();
        fontFile_.clear();
        return;
    }
    if (!choice.chinese) problem_ = "no font with Chinese glyphs found; using " + fontFile_;
}

// Faces must be closed before SDL_ttf is shut down. If the API did not load, faces_ is empty and
// ttfStarted_ is false, so the null api_ is not touched.
TextRenderer::~TextRenderer() {
    for (const Face& f : faces_)
        api_->ttfCloseFont(f.font);
    if (ttfStarted_) api_->ttfQuit();
}

// The pointer stays at the requested size only until later calls need its face for another size,
// so fetch it again rather than storing it. After sizes 16, 12, 14 and 18 fill the four faces, a
// request for 20 resizes the one that was at 16.
TTF_Font* TextRenderer::font(int pixelSize) {
    if (fontFile_.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, 1, 512);
    // Counts requests rather than frames, which gives the faces a strict order of use even within
    // one frame.
    ++faceClock_;
    for (Face& f : faces_)
        if (f.pixelSize == pixelSize) {
            f.lastUsed = faceClock_;
            return f.font;
        }
    if (faces_.size() < kFaces) {
        TTF_Font* f = api_->ttfOpenFontIndex(fontFile_.c_str(), pixelSize, fontIndex_);
        if (f) faces_.push_back({f, pixelSize, faceClock_});
        return f;
    }
    // The face used longest ago takes the new size (and drops the glyphs it had cached).
    Face& oldest = *std::min_element(faces_.begin(), faces_.end(),
                                     [](const Face& a, const Face& b) { return a.lastUsed < b.lastUsed; });
    if (api_->ttfSetFontSize(oldest.font, pixelSize) != 0) return nullptr;
    oldest.pixelSize = pixelSize;
    oldest.lastUsed = faceClock_;
    return oldest.font;
}

// The estimate without a font at 20 pixels gives "ab你" a width of 10 + 10 + 20 = 40, provided the
// last character counts as wide.
int TextRenderer::width(std::string_view utf8, int pixelSize) {
    TTF_Font* f = font(pixelSize);
    if (!f) {
        // Without a font, estimate: half an em for narrow characters, a whole one for wide ones.
        int w = 0;
        for (std::size_t at = 0; at < utf8.size();)
            w += isWideScript(nextCodePoint(utf8, at)) ? pixelSize : pixelSize / 2;
        return w;
    }
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy. A
    // failed measurement counts as width 0.
    if (utf8.empty() || api_->ttfSizeUTF8(f, std::string(utf8).c_str(), &w, &h) != 0) return 0;
    return w;
}

int TextRenderer::lineHeight(int pixelSize) {
    TTF_Font* f = font(pixelSize);
    return f ? api_->ttfFontLineSkip(f) : pixelSize + pixelSize / 5;
}

// Fills lines greedily, unit by unit. There is at least one line per paragraph, so "" gives one
// empty line and "a\n" gives "a" followed by an empty one.
std::vector<TextRenderer::Line> TextRenderer::wrap(std::string_view utf8, int pixelSize, int maxWidth) {
    std::vector<Line> lines;
    auto finish = [&](std::string text) {
        // Trailing spaces are removed before measuring, so they neither widen a line nor shift
        // centred and right-aligned text.
        text = trimRight(std::move(text));
        const int w = width(text, pixelSize);
        lines.push_back({std::move(text), w});
    };
    std::size_t from = 0;
    while (true) {
        const std::size_t nl = utf8.find('\n', from);
        const std::string_view paragraph =
            utf8.substr(from, nl == std::string_view::npos ? std::string_view::npos : nl - from);
        if (maxWidth <= 0) {
            finish(std::string(paragraph));
        } else {
            std::string line;
            for (std::string& unit : breakUnits(paragraph)) {
                std::string candidate = line + unit;
                // An empty line takes the unit whatever its width, otherwise an overlong word
                // would first produce an empty line; the loop below then cuts it down.
                if (line.empty() || width(trimRight(candidate), pixelSize) <= maxWidth) {
                    line = std::move(candidate);
                } else {
                    finish(std::move(line));
                    line = std::move(unit);
                }
                // A single piece wider than the line is cut between characters.
                while (width(trimRight(line), pixelSize) > maxWidth && codePointCount(trimRight(line)) > 1) {
                    // At least one character is taken per cut, so the loop advances even if
                    // maxWidth is narrower than a glyph. With five characters of 10 pixels each
                    // and maxWidth 25, the lines hold 2, 2 and 1 characters.
                    std::size_t keep = 1;
                    const std::size_t count = codePointCount(line);
                    while (keep + 1 < count &&
                           width(line.substr(0, prefixBytes(line, keep + 1)), pixelSize) <= maxWidth)
                        ++keep;
                    // Characters are converted to a byte offset here, so that the cut does not
                    // fall inside a UTF-8 sequence.
                    const std::size_t cut = prefixBytes(line, keep);
                    finish(line.substr(0, cut));
                    line.erase(0, cut);
                }
            }
            finish(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

// The reference points into a std::map node, so adding other blocks leaves it valid; it ends when
// endFrame() erases the entry. Without a font the block still has lines and estimated sizes, but
// no pictures.
const TextRenderer::Block& TextRenderer::block(std::string_view utf8, int pixelSize, int maxWidth, int hAlign,
                                               int outlinePixels) {
    // Clamped before the key is built, so requests for 16 and 40 outline pixels share one entry.
    outlinePixels = std::clamp(outlinePixels, 0, 16);
    auto key = std::make_tuple(std::string(utf8), pixelSize, maxWidth, hAlign, outlinePixels);
    if (auto it = blocks_.find(key); it != blocks_.end()) {
        it->second.lastUsed = frame_;
        return it->second.block;
    }
    Block b;
    b.lines = wrap(utf8, pixelSize, maxWidth);
    const int skip = lineHeight(pixelSize);
    for (const Line& l : b.lines)
        b.width = std::max(b.width, l.width);
    b.height = skip * static_cast<int>(b.lines.size());
    b.margin = outlinePixels;
    // Fetched after wrapping and measuring, and nothing in the loop below calls font() again, so
    // the face keeps this size while the lines are rendered.
    TTF_Font* f = font(pixelSize);
    if (f && b.width > 0 && b.height > 0) {
        const int m = b.margin, pw = b.width + 2 * m;
        auto picture = std::make_shared<UiBitmap>();
        picture->width = pw;
        picture->height = b.height + 2 * m;
        picture->alpha.assign(static_cast<std::size_t>(picture->width * picture->height), 0);
        for (std::size_t i = 0; i < b.lines.size(); ++i) {
            const Line& line = b.lines[i];
            if (line.text.empty()) continue;
            SDL_Surface* raw =
                api_->ttfRenderUTF8Blended(f, line.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (!raw) continue;
            // RGBA32 fixes the byte order on every platform, which puts alpha at byte 3 of each
            // pixel as the copy below expects.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(raw);
            if (!rgba) continue;
            // For a widest line of 100, a line of 60 and a margin of 2, x0 is 2, 22 or 42 for
            // left, centre and right.
            const int x0 = m + (hAlign == 0   ? 0
                                : hAlign == 1 ? (b.width - line.width) / 2
                                              : b.width - line.width);
            const int y0 = m + static_cast<int>(i) * skip;
            SDL_LockSurface(rgba);
            // A rendered surface can be taller or wider than the measured line, so rows and
            // columns are clipped to the block; this keeps writes inside the picture and out of
            // the right and bottom margins.
            for (int y = 0; y < rgba->h && y0 + y < m + b.height; ++y) {
                // Rows are stepped by pitch, because a surface row may be padded beyond its
                // pixels.
                const auto* src = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
                const int cols = std::min(rgba->w, m + b.width - x0);
                if (cols <= 0) break;
                std::uint8_t* row = &picture->alpha[static_cast<std::size_t>((y0 + y) * pw + x0)];
                for (int x = 0; x < cols; ++x)
                    row[x] = src[x * 4 + 3]; // the glyphs are white: their alpha is all there is
            }
            SDL_UnlockSurface(rgba);
            SDL_FreeSurface(rgba);
        }
        if (outlinePixels > 0) b.outline = grown(*picture, outlinePixels);
        b.picture = std::move(picture);
    }
    // Counted before the move below, which empties b's picture pointers.
    pictureBytes_ += bytesOf(b);
    auto& slot = blocks_[std::move(key)];
    slot.block = std::move(b);
    slot.lastUsed = frame_;
    return slot.block;
}

void TextRenderer::endFrame() {
    // Blocks used in the frame now ending carry this number; the counter moves on first, so their
    // age is already 1 in the test below.
    const std::uint64_t ending = frame_++;
    std::erase_if(blocks_, [this](const auto& e) {
        // A block last used in frame 10 has age 120 at the end of frame 129 and stays; at the end
        // of frame 130 its age is 121 and it goes.
        if (frame_ - e.second.lastUsed <= kKeepFrames) return false;
        pictureBytes_ -= bytesOf(e.second.block);
        return true;
    });
    if (pictureBytes_ <= kPictureBudget) return;
    std::vector<decltype(blocks_)::iterator> old;
    // Blocks of the ending frame are left out, so the total may remain over budget when one frame
    // alone needs that much.
    for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
        if (it->second.lastUsed != ending) old.push_back(it);
    std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
    // Down to three quarters, so that a counter adding a picture a frame sorts the cache every
    // so often rather than every frame.
    for (auto it : old) {
        // With the budget of 256 KiB, eviction stops at 192 KiB or below. Erasing from a map
        // leaves the other collected iterators valid.
        if (pictureBytes_ <= kPictureBudget / 4 * 3) break;
        pictureBytes_ -= bytesOf(it->second.block);
        blocks_.erase(it);
    }
}

} // namespace fw
