#pragma once
// Places rectangles on shelves across a picture of a fixed size (the UI's atlas): each shelf is
// a row as high as the first rectangle that opened it, filled from the left.
#include <optional>
#include <vector>

namespace fw {

class ShelfPacker {
  public:
    ShelfPacker(int width, int height) : width_(width), height_(height) {}

    struct Place {
        int x = 0, y = 0; // the top-left corner, counted from the picture's top-left
    };
    /// A free place of w x h, or nothing when none is left.
    std::optional<Place> place(int w, int h);
    /// Forgets every place given out.
    void clear() { shelves_.clear(); }

  private:
    struct Shelf {
        int y = 0, height = 0, usedWidth = 0;
    };
    int width_, height_;
    std::vector<Shelf> shelves_;
};

} // namespace fw
