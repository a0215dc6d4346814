// Line breaking, best fit, and the font found through fontconfig.
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/TextRenderer.h"
#include "engine/ui/detail/FontApi.h"

using namespace uitest;

namespace {

// Checks text measuring, wrapping, best fit and picture caching through the UI's own text
// renderer, and the loading of the font libraries on its own. Expected values are mostly measured
// with the same renderer rather than written as pixel counts, so the tests do not depend on which
// font is found. Apart from the test that requires a font, those that draw or measure text skip
// themselves when none is available.
class TextTest : public UiTest {
  protected:
    fw::TextRenderer& text() { return ui().text(); }
    std::vector<std::string> lines(const std::string& s, int size, int width) {
        std::vector<std::string> out;
        // Each line's width is checked here, so every test that wraps through this helper also
        // proves that no line exceeds the limit.
        for (const auto& l : text().wrap(s, size, width)) {
            EXPECT_LE(l.width, width) << l.text;
            out.push_back(l.text);
        }
        return out;
    }
};

TEST_F(TextTest, FontWithChineseGlyphsIsFound) {
    ASSERT_TRUE(text().available()) << text().problem();
    EXPECT_EQ(text().problem(), "");
    const auto& block = text().block("你好，骑手", 32, 0, 0);
    ASSERT_TRUE(block.picture);
    // Five characters at size 32 must come out wider than 112 pixels.
    EXPECT_GT(block.width, 4 * 28);
    int inked = 0;
    // Adds one for each pixel more than half opaque, so a picture that exists but is blank fails
    // below.
    for (std::uint8_t a : block.picture->alpha)
        inked += a > 128;
    EXPECT_GT(inked, 100);
}

TEST_F(TextTest, ManySizesInTurnMeasureAsEachSizeAlone) {
    if (!text().available()) GTEST_SKIP() << text().problem();
    // More sizes than the renderer keeps faces for, asked in turn and again: a face that
    // takes another size must measure and draw at that size.
    const std::string s = "骑行 Ride 123";
    std::vector<int> first;
    for (int size = 10; size <= 80; size += 7)
        first.push_back(text().width(s, size));
    // Widths must grow strictly with the size; a face stuck at an earlier size would repeat a
    // width.
    for (std::size_t i = 1; i < first.size(); ++i)
        EXPECT_GT(first[i], first[i - 1]);
    for (int round = 0; round < 2; ++round)
        for (int size = 80, i = static_cast<int>(first.size()) - 1; size >= 10; size -= 7, --i) {
            EXPECT_EQ(text().width(s, size), first[static_cast<std::size_t>(i)]) << size;
            EXPECT_EQ(text().block(s, size, 0, 0).width, first[static_cast<std::size_t>(i)]) << size;
        }
}

TEST(FontApi, LibrariesThatAreMissingOrAreNotTheFontOnesAreRefusedWithTheReason) {
    const struct {
        const char* ttf;
        const char* fontconfig;
        const char* says; // empty: loads
    } cases[] = {
        {"libSDL2_ttf-2.0.so.0", "libfontconfig.so.1", ""},
        {"libfreewheel-no-such-library.so", "libfontconfig.so.1",
         "libfreewheel-no-such-library.so could not be loaded"},
        {"libSDL2_ttf-2.0.so.0", "libz.so.1", "libz.so.1 lacks FcInitLoadConfigAndFonts"},
        {"libz.so.1", "libfontconfig.so.1", "libz.so.1 lacks TTF_Init"},
    };
    // The last two cases name a library that loads but has none of the wanted functions, so the
    // refusal must come from the symbol lookup and name the missing function.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::string error;
        const std::optional<fw::FontApi> api = fw::loadFontApi(c.ttf, c.fontconfig, error);
        if (!*c.says) {
            ASSERT_TRUE(api) << error;
            EXPECT_TRUE(api->ttfInit && api->ttfRenderUTF8Blended && api->fcFontMatch &&
                        api->fcCharSetHasChar);
        } else {
            EXPECT_FALSE(api);
            EXPECT_THAT(error, testing::HasSubstr(c.says));
        }
    }
}

TEST_F(TextTest, LinesBreakBetweenWordsAndChineseCharacters) {
    if (!text().available()) GTEST_SKIP() << text().problem();
    const int size = 32;
    const int twoWide = text().width("骑手", size);
    // The limit holds two characters, yet "你" stands alone: with "你好" on the first line the comma
    // would have to open the second, so "好" moves down with it.
    EXPECT_THAT(lines("你好，骑手们", size, twoWide + 1), ::testing::ElementsAre("你", "好，", "骑手", "们"))
        << "closing punctuation stays with the character before it";
    const int words = text().width("Hello world", size);
    // The space at the break belongs to neither line: "again" starts without it and "Hello world"
    // ends without it.
    EXPECT_THAT(lines("Hello world again", size, words + 2), ::testing::ElementsAre("Hello world", "again"));
    EXPECT_THAT(lines("Ride 骑手", size, text().width("Ride 骑", size) + 1),
                ::testing::ElementsAre("Ride 骑", "手"));
    // At 1000 pixels both words would fit on one line, so only the newline can split them.
    EXPECT_THAT(lines("one\ntwo", size, 1000), ::testing::ElementsAre("one", "two"));
    // A word longer than the line is cut between its characters.
    const auto cut = lines("Freewheeling", size, text().width("Free", size) + 1);
    EXPECT_EQ(cut.front(), "Free");
    std::string joined;
    // Joining the pieces shows that cutting neither loses a character nor adds a hyphen.
    for (const auto& l : cut)
        joined += l;
    EXPECT_EQ(joined, "Freewheeling");
}

TEST_F(TextTest, BestFitShrinksLongTextsToTheirRectangle) {
    if (!text().available()) GTEST_SKIP() << text().problem();
    auto& c = canvas();
    auto& o = element("Label", c.gameObject(), {0, 0}, {200, 60});
    auto* t = o.addComponent<fw::UiText>();
    t->bestFit = true;
    t->minFontSize = 8;
    t->maxFontSize = 40;
    // Taken once and used for every text below, since the rectangle's size is fixed and does not
    // follow its text.
    const auto layout = *fw::UiRect::layoutOf(o);

    t->text = "OK";
    EXPECT_EQ(t->shownFontSize(text(), layout), 40);
    t->text = "您是未成年人，按照有关规定，您每天只能在线90分钟游戏";
    const int shown = t->shownFontSize(text(), layout);
    EXPECT_LT(shown, 40);
    EXPECT_GE(shown, 8);
    // Whole lines must fit the height of 60: with a line height of 20, three lines fit and four do
    // not.
    auto fits = [&](int size) {
        const auto ls = text().wrap(t->text, size, 200);
        return static_cast<int>(ls.size()) * text().lineHeight(size) <= 60;
    };
    EXPECT_TRUE(fits(shown));
    // Together with the line above, this pins the result to the largest size that fits, not just
    // one that does. It needs the earlier check that the size is below 40, as at the maximum the
    // next size could fit too.
    EXPECT_FALSE(fits(shown + 1));
    t->bestFit = false;
    EXPECT_EQ(t->shownFontSize(text(), layout), t->fontSize);
    EXPECT_EQ(*t->displayedText(), t->text);
}

TEST_F(TextTest, CachedPicturesStayWithinTheirBudgetWhileTextsInUseKeepTheirs) {
    if (!text().available()) GTEST_SKIP() << text().problem();
    // A title drawn every frame beside a counter whose value changes every frame (each value a
    // new outlined picture), and a label last drawn long before, all under the keep time.
    const auto* label = text().block("Best distance", 40, 0, 0, 3).picture.get();
    text().endFrame();
    const fw::UiBitmap* title = nullptr;
    std::size_t most = 0;
    for (int frame = 0; frame < 100; ++frame) {
        const auto& t = text().block("骑手 Freewheel", 48, 0, 1, 3);
        if (!title) title = t.picture.get();
        EXPECT_EQ(t.picture.get(), title) << "the title was drawn again in frame " << frame;
        // The step keeps each value distinct and seven digits long, from 1000000 to 1783981, so
        // each frame needs a new picture of much the same size.
        ASSERT_TRUE(text().block(std::to_string(1000000 + frame * 7919) + " m", 64, 0, 0, 3).picture);
        text().endFrame();
        most = std::max(most, text().pictureBytes());
    }
    EXPECT_LE(most, fw::TextRenderer::kPictureBudget);
    // Without this lower bound the check above could pass on a nearly empty cache that never had
    // to drop anything.
    EXPECT_GT(most, fw::TextRenderer::kPictureBudget / 2) << "the counter's pictures should fill the budget";
    // The label, least recently used, went first; the title is still the same picture.
    EXPECT_NE(text().block("Best distance", 40, 0, 0, 3).picture.get(), label);
    EXPECT_EQ(text().block("骑手 Freewheel", 48, 0, 1, 3).picture.get(), title);

    // Under the budget nothing is drawn again before the keep time.
    text().endFrame();
    const auto* kept = text().block("Pause", 40, 0, 0).picture.get();
    // Nothing asks for "Pause" during these 60 frames, so its picture has to survive unused.
    for (int frame = 0; frame < 60; ++frame)
        text().endFrame();
    EXPECT_EQ(text().block("Pause", 40, 0, 0).picture.get(), kept);
}

} // namespace
