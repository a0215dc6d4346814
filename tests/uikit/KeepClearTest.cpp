// A notice line keeps clear of the buttons as they come, go and move: it takes the first of its
// spots that covers none, comes back when the first is free again, and stands exactly where the
// spot puts it.
#include <gtest/gtest.h>

#include "game/uikit/KeepClear.h"
#include "ui/UiFixture.h"

namespace {

using fw::ScreenRect;
using fw::Vec2;

class KeepClearTest : public uitest::UiTest {
  protected:
    KeepClearTest() {
        fw::Canvas& c = canvas(); // 1280x720: a unit is a pixel
        notice = &image("Notice", c.gameObject(), {0, 0}, {100, 30}).gameObject();
        bottom = &image("Bottom", c.gameObject(), {0, -320}, {200, 60}).gameObject();
        moving = &image("Moving", c.gameObject(), {0, 0}, {200, 60}).gameObject();
        recorder(*bottom);
        recorder(*moving);
        keeper = rt.createObject("Keeper").addComponent<KeepClear>();
        keeper->lines = {notice};
        keeper->spots = {{{0.5f, 0}, {0.5f, 0}, {0, 8}}, // bottom centre
                         {{1, 1}, {1, 1}, {-8, -8}},     // top right
                         {{0, 1}, {0, 1}, {8, -8}}};     // top left
    }
    fw::GameObject* notice = nullptr;
    fw::GameObject* bottom = nullptr;
    fw::GameObject* moving = nullptr;
    KeepClear* keeper = nullptr;
};

TEST_F(KeepClearTest, TakesTheFirstFreeSpotAndStandsWhereItPutsTheLine) {
    const ScreenRect at[] = {{590, 8, 100, 30}, {1172, 682, 100, 30}, {8, 682, 100, 30}};
    const struct {
        const char* what;
        std::function<void()> change;
        int spot;
    } steps[] = {
        {"a button at the bottom", [] {}, 1},
        {"another moves to the top right",
         [&] {
             moving->getComponent<fw::UiRect>()->anchoredPosition = {560, 320};
         },
         2},
        {"it goes", [&] { moving->setActive(false); }, 1},
        {"the bottom one goes", [&] { bottom->setActive(false); }, 0},
        {"the other comes back over the bottom centre",
         [&] {
             moving->getComponent<fw::UiRect>()->anchoredPosition = {0, -330};
             moving->setActive(true);
         },
         1},
        {"nothing changes", [] {}, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frame();
        ASSERT_EQ(keeper->spot(), s.spot);
        const KeepClearSpot& spot = keeper->spots[static_cast<std::size_t>(s.spot)];
        auto* r = notice->getComponent<fw::UiRect>();
        EXPECT_EQ(r->anchorMin, spot.anchor);
        EXPECT_EQ(r->anchorMax, spot.anchor);
        EXPECT_EQ(r->pivot, spot.pivot);
        EXPECT_EQ(r->anchoredPosition, spot.position);
        EXPECT_EQ(r->screenRect(), at[s.spot]);
        // The transform mirrors the spot taken, not the last one tried.
        const fw::Vec3 pivotPixel = notice->transform().position();
        EXPECT_NEAR(pivotPixel.x, at[s.spot].x + spot.pivot.x * 100, 1e-3f);
        EXPECT_NEAR(pivotPixel.y, at[s.spot].y + spot.pivot.y * 30, 1e-3f);
    }
}

TEST_F(KeepClearTest, WithNoSpotFreeTakesTheOneThatCoversLeast) {
    // A wide bar over the top covers both top spots; the bottom button covers the first.
    auto* bar = moving->getComponent<fw::UiRect>();
    bar->sizeDelta = {1280, 100};
    bar->anchoredPosition = {0, 320};
    bottom->getComponent<fw::UiRect>()->sizeDelta = {60, 60}; // covers a part of the first spot
    frame();
    EXPECT_EQ(keeper->spot(), 0);
    EXPECT_EQ(notice->getComponent<fw::UiRect>()->screenRect(), (ScreenRect{590, 8, 100, 30}));
}

} // namespace
