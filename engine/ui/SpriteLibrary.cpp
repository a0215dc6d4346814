/*
 * Supplies sprites by name, either painted from shape functions or read from PNG files, and keeps
 * each one in a map after its first use. A built-in starts as a function over the unit square,
 * which paint() samples into a bitmap; the small geometry helpers answer whether a point lies in a
 * shape. Painting may run ahead on another thread, but only find() moves those results into the
 * map. Lookups therefore go through the finished batch first, then the map, then the built-in
 * shapes and finally the sprite folder.
 */
#include "engine/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/Image.h"

namespace fw {
namespace {

// A shape as a function from a point of the unit square (y up) to a straight RGBA colour.
using Shade = std::function<Vec4(Vec2)>;

constexpr Vec4 kClear{0, 0, 0, 0};
constexpr Vec4 kWhite{1, 1, 1, 1};

// Averages 4×4 samples a pixel, weighting colours by their alpha, so edges are smooth.
std::shared_ptr<const UiBitmap> paint(int width, int height, const Shade& shade) {
    auto out = std::make_shared<UiBitmap>();
    out->width = width;
    out->height = height;
    out->rgba.resize(static_cast<std::size_t>(width * height * 4));
    constexpr int kSub = 4;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            Vec4 sum(0);
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    // Samples sit at the centres of a 4x4 grid within the pixel. Row 0 is the top
                    // of the bitmap while y points up, hence the subtraction from 1: in a bitmap 4
                    // pixels high, the first sample has y = 1 - 0.125 / 4 = 0.96875.
                    const Vec2 p((static_cast<float>(col) + (sx + 0.5f) / kSub) / static_cast<float>(width),
                                 1.0f - (static_cast<float>(row) + (sy + 0.5f) / kSub) /
                                            static_cast<float>(height));
                    const Vec4 c = shade(p);
                    sum += Vec4(Vec3(c) * c.w, c.w);
                }
            sum /= static_cast<float>(kSub * kSub);
            // Dividing by the summed alpha restores a straight colour. A white shape covering 8 of
            // 16 samples ends as rgb 255 with alpha 128, not as grey; a pixel with no coverage
            // skips the division and stays black and transparent.
            const Vec3 rgb = sum.w > 0 ? Vec3(sum) / sum.w : Vec3(0);
            auto* px = &out->rgba[static_cast<std::size_t>((row * width + col) * 4)];
            for (int i = 0; i < 3; ++i)
                px[i] = static_cast<std::uint8_t>(std::lround(clamp01(rgb[i]) * 255));
            px[3] = static_cast<std::uint8_t>(std::lround(clamp01(sum.w) * 255));
        }
    return out;
}

// Distance to the nearest point of the segment, found by projecting p onto the line and clamping
// to the ends. Comparing it with a radius gives a stroke with round caps. The ends must differ, or
// the projection divides by zero.
float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = clamp01(glm::dot(p - a, ab) / glm::dot(ab, ab));
    return glm::length(p - (a + ab * t));
}

float cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Each cross product tells which side of an edge p lies on. Mixed signs mean outside, so either
// winding order works, and a point exactly on an edge counts as inside.
bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const float d1 = cross(b - a, p - a), d2 = cross(c - b, p - b), d3 = cross(a - c, p - c);
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Even-odd test: counts the edges crossed by a ray going right from p. An edge is considered only
// when its ends lie on different sides of p.y, which also rules out horizontal edges and so a zero
// divisor.
bool inPolygon(Vec2 p, const std::vector<Vec2>& poly) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            inside = !inside;
    return inside;
}

bool inBox(Vec2 p, Vec2 lo, Vec2 hi) {
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

std::vector<Vec2> starPolygon(Vec2 centre, float outer, float inner) {
    std::vector<Vec2> poly;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and steps 36 degrees, alternating outer tips with inner notches, so
        // ten points give five tips.
        const float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        poly.push_back(centre + r * Vec2(std::cos(a), std::sin(a)));
    }
    return poly;
}

bool inSpeaker(Vec2 p) {
    if (inBox(p, {0.12f, 0.36f}, {0.32f, 0.64f})) return true;
    // The cone widens from the body to the mouth.
    if (p.x >= 0.32f && p.x <= 0.55f) {
        // The half height grows linearly from 0.14 at x = 0.32, matching the body's edge, to 0.38
        // at x = 0.55.
        const float half = 0.14f + (p.x - 0.32f) / 0.23f * 0.24f;
        if (std::abs(p.y - 0.5f) <= half) return true;
    }
    return false;
}

// Paints the named shape afresh on each call and touches no library state, so it can run on the
// painting thread. A name it does not know gives a sprite without a picture, which find() takes as
// the cue to look for a file.
Sprite makeBuiltIn(std::string_view name) {
    const Vec2 c(0.5f, 0.5f);
    auto shape = [](std::function<bool(Vec2)> inside) {
        return [inside = std::move(inside)](Vec2 p) { return inside(p) ? kWhite : kClear; };
    };
    if (name == "White") return {paint(4, 4, [](Vec2) { return kWhite; }), {}};
    if (name == "RoundedRect")
        return {paint(64, 64, shape([c](Vec2 p) {
                          const float r = 0.25f;
                          // Signed distance to a rounded square: q measures from the inner square
                          // whose corners are the arc centres. At the edge's middle (1, 0.5), q is
                          // (0.25, -0.25) and the distance is 0, just inside; at the corner (1, 1)
                          // it is about 0.35 - 0.25 = 0.10, outside. The radius is 16 of the 64
                          // pixels, so the 20 pixel borders contain the whole curve.
                          const Vec2 q = glm::abs(p - c) - Vec2(0.5f - r);
                          return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r <=
                                 0;
                      })),
                Vec4(20, 20, 20, 20)};
    if (name == "Frame") // the rounded rectangle's outline: the keys' focus mark
        return {paint(64, 64, shape([c](Vec2 p) {
                          const float r = 0.25f;
                          const Vec2 q = glm::abs(p - c) - Vec2(0.5f - r);
                          const float d =
                              glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
                          // Keeps a band reaching 0.09 inwards from the edge, about 6 of the 64
                          // pixels, which the 20 pixel borders also cover.
                          return d <= 0 && d >= -0.09f;
                      })),
                Vec4(20, 20, 20, 20)};
    if (name == "Circle")
        return {paint(128, 128, shape([c](Vec2 p) { return glm::distance(p, c) <= 0.5f; })), {}};
    if (name == "Ring")
        return {paint(128, 128, shape([c](Vec2 p) {
                          const float d = glm::distance(p, c);
                          return d <= 0.5f && d >= 0.41f;
                      })),
                {}};
    if (name == "Coin") {
        const auto star = starPolygon(c, 0.22f, 0.09f);
        return {paint(128, 128,
                      [c, star](Vec2 p) {
                          const float d = glm::distance(p, c);
                          if (d > 0.5f) return kClear;
                          const Vec4 rim(0.78f, 0.52f, 0.05f, 1), face(1.0f, 0.80f, 0.18f, 1),
                              mark(0.85f, 0.6f, 0.08f, 1);
                          // The tests run from the outside in, so the rim wins before the star and
                          // the thin ring are tried, and only what remains gets the shaded face.
                          if (d > 0.42f) return rim;
                          if (inPolygon(p, star) || (d > 0.33f && d < 0.36f)) return mark;
                          // A little light from the top left.
                          const float light = 0.12f * glm::dot(glm::normalize(Vec2(-1, 1)), (p - c) / 0.42f);
                          return Vec4(glm::min(Vec3(face) + light, Vec3(1)), 1);
                      }),
                {}};
    }
    if (name == "Star") {
        const auto star = starPolygon(c, 0.5f, 0.2f);
        return {paint(128, 128, shape([star](Vec2 p) { return inPolygon(p, star); })), {}};
    }
    if (name == "Pause")
        return {
            paint(64, 64, shape([](Vec2 p) {
                      return inBox(p, {0.2f, 0.15f}, {0.4f, 0.85f}) || inBox(p, {0.6f, 0.15f}, {0.8f, 0.85f});
                  })),
            {}};
    if (name == "Play")
        return {paint(64, 64, shape([](Vec2 p) {
                          return inTriangle(p, {0.25f, 0.15f}, {0.85f, 0.5f}, {0.25f, 0.85f});
                      })),
                {}};
    if (name == "Speaker")
        return {paint(64, 64, shape([](Vec2 p) {
                          if (inSpeaker(p)) return true;
                          const Vec2 d = p - Vec2(0.55f, 0.5f);
                          const float r = glm::length(d);
                          // Limits the sound waves to a wedge of 45 degrees above and below the
                          // axis, so the two rings show as arcs in front of the mouth.
                          const bool ahead = d.x > 0 && std::abs(d.y) < d.x;
                          return ahead && ((r > 0.15f && r < 0.21f) || (r > 0.28f && r < 0.34f));
                      })),
                {}};
    if (name == "SpeakerOff")
        return {paint(64, 64, shape([](Vec2 p) {
                          return inSpeaker(p) || segmentDistance(p, {0.64f, 0.36f}, {0.9f, 0.64f}) < 0.05f ||
                                 segmentDistance(p, {0.64f, 0.64f}, {0.9f, 0.36f}) < 0.05f;
                      })),
                {}};
    if (name == "Back")
        return {paint(64, 64, shape([](Vec2 p) {
                          return inBox(p, {0.35f, 0.43f}, {0.88f, 0.57f}) ||
                                 inTriangle(p, {0.1f, 0.5f}, {0.42f, 0.18f}, {0.42f, 0.82f});
                      })),
                {}};
    if (name == "Close")
        return {paint(64, 64, shape([](Vec2 p) {
                          return segmentDistance(p, {0.2f, 0.2f}, {0.8f, 0.8f}) < 0.09f ||
                                 segmentDistance(p, {0.2f, 0.8f}, {0.8f, 0.2f}) < 0.09f;
                      })),
                {}};
    return {};
}

} // namespace

SpriteLibrary::SpriteLibrary(std::filesystem::path spriteDir) : dir_(std::move(spriteDir)) {}

const std::vector<std::string>& SpriteLibrary::builtInNames() {
    static const std::vector<std::string> names{"White",      "RoundedRect", "Frame", "Circle", "Ring",
                                                "Coin",       "Star",        "Pause", "Play",   "Speaker",
                                                "SpeakerOff", "Back",        "Close"};
    return names;
}

bool SpriteLibrary::exists(std::string_view name) const {
    const auto& b = builtInNames();
    if (std::find(b.begin(), b.end(), name) != b.end()) return true;
    // The error_code overload makes a failed file query answer false instead of throwing.
    std::error_code ec;
    return !dir_.empty() && !name.empty() &&
           std::filesystem::is_regular_file(dir_ / (std::string(name) + ".png"), ec);
}

const Sprite& SpriteLibrary::white() {
    // Dereferencing is sound because this name is a built-in, so find() paints it if it is not in
    // the map yet.
    return *find("White");
}

void SpriteLibrary::prepareBuiltIns() {
    // A batch still waiting to be collected makes a second call do nothing.
    if (prepared_.valid()) return;
    // The task captures nothing and returns its sprites by value, so it shares neither the map nor
    // this object with the caller's thread. The future from std::async also makes the library's
    // destructor wait for an uncollected batch.
    prepared_ = std::async(std::launch::async, [] {
        std::vector<std::pair<std::string, Sprite>> painted;
        for (const std::string& name : builtInNames())
            painted.emplace_back(name, makeBuiltIn(name));
        return painted;
    });
}

const Sprite* SpriteLibrary::find(std::string_view name) {
    // get() blocks until the painting is done and leaves the future invalid, so a batch is
    // collected once. emplace keeps an entry that already exists, so pointers handed out earlier
    // still refer to the same sprite.
    if (prepared_.valid())
        for (auto& [painted, sprite] : prepared_.get())
            sprites_.emplace(painted, std::move(sprite));
    if (auto it = sprites_.find(name); it != sprites_.end()) return &it->second;
    Sprite s = makeBuiltIn(name);
    // Files are tried only when no built-in has the name, so a PNG called Circle.png is not used.
    if (!s.picture && !dir_.empty() && !name.empty()) {
        const std::filesystem::path path = dir_ / (std::string(name) + ".png");
        // A missing file returns quietly, while an unreadable one also sets error_. Neither result
        // is remembered, so the next call for that name tries the disk again.
        if (!std::filesystem::exists(path)) return nullptr;
        std::string problem;
        Image image = readPng(path, &problem);
        if (image.empty()) {
            error_ = "cannot read sprite " + problem;
            return nullptr;
        }
        auto picture = std::make_shared<UiBitmap>();
        picture->width = image.width;
        picture->height = image.height;
        picture->rgba = std::move(image.rgba);
        s.picture = std::move(picture);
    }
    if (!s.picture) return nullptr;
    // Map nodes do not move when others are added, so the returned pointer stays good as long as
    // the library lives.
    return &sprites_.emplace(std::string(name), std::move(s)).first->second;
}

} // namespace fw
