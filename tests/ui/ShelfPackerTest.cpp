// The atlas's shelves: places that never overlap and stay inside, and the end of the room.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/detail/ShelfPacker.h"

namespace {

// Asks a 256 by 128 packer for rectangles of mixed sizes until it has to refuse some, and compares
// each place it gives with the room's edges and with every box placed before. Refused sizes are
// skipped rather than ending the loop, since a smaller one may still fit. Impossible sizes and a
// cleared packer are tried last.
struct Box {
    int x, y, w, h;
};

bool overlap(const Box& a, const Box& b) {
    // The comparisons are strict, so boxes that only touch do not overlap: one at x 0 with width
    // 100 and another at x 100 are apart.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST(ShelfPacker, PlacesNeverOverlapAndStayInsideUntilTheRoomRunsOut) {
    fw::ShelfPacker packer(256, 128);
    std::vector<Box> placed;
    const std::vector<std::pair<int, int>> sizes{{100, 30}, {60, 10}, {200, 40}, {30, 28}, {90, 9},
                                                 {256, 20}, {10, 10}, {120, 30}, {40, 17}, {70, 12}};
    for (int round = 0; round < 6; ++round)
        for (const auto& [w, h] : sizes)
            if (const auto p = packer.place(w, h)) {
                const Box b{p->x, p->y, w, h};
                EXPECT_GE(b.x, 0);
                EXPECT_GE(b.y, 0);
                EXPECT_LE(b.x + w, 256);
                EXPECT_LE(b.y + h, 128);
                for (const Box& o : placed)
                    EXPECT_FALSE(overlap(b, o)) << w << "x" << h;
                placed.push_back(b);
            }
    EXPECT_GT(placed.size(), sizes.size()) << "more than one round fits";
    EXPECT_LT(placed.size(), sizes.size() * 6) << "and then the room runs out";
    EXPECT_FALSE(packer.place(257, 1)) << "wider than the atlas";
    EXPECT_FALSE(packer.place(0, 5));
    packer.clear();
    const auto again = packer.place(256, 128);
    ASSERT_TRUE(again) << "cleared, the whole room is free";
    EXPECT_EQ(again->x, 0);
    EXPECT_EQ(again->y, 0);
}

} // namespace
