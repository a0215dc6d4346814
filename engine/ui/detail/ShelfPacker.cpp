#include "engine/ui/detail/ShelfPacker.h"

namespace fw {

std::optional<ShelfPacker::Place> ShelfPacker::place(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
    // The lowest shelf that takes it without wasting more than half its height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.height >= h && s.height <= 2 * h && width_ - s.usedWidth >= w &&
            (!best || s.height < best->height))
            best = &s;
    if (!best) {
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        const int height = (h + 3) / 4 * 4; // rows of similar heights share a shelf
        if (top + height > height_) return std::nullopt;
        shelves_.push_back({top, height, 0});
        best = &shelves_.back();
    }
    const Place p{best->usedWidth, best->y};
    best->usedWidth += w;
    return p;
}

} // namespace fw
