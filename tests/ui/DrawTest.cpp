// What the UI pass hands to the painter: order, tint, geometry.
#include <gmock/gmock.h>

#include <algorithm>
#include <functional>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiPainter.h"

using namespace uitest;

namespace {

// Stands in for a real painter and keeps the calls in the order they come. The vertices are copied
// because a span does not own what it points to; the shared pointer keeps the picture alive and
// lets a test compare it by identity.
class RecordingPainter : public fw::UiPainter {
  public:
    struct Call {
        std::shared_ptr<const fw::UiBitmap> picture;
        std::vector<fw::UiVertex> vertices;
        fw::Color tint;
    };
    void triangles(const std::shared_ptr<const fw::UiBitmap>& picture, std::span<const fw::UiVertex> v,
                   fw::Color tint) override {
        calls.push_back({picture, {v.begin(), v.end()}, tint});
    }
    std::vector<Call> calls;
};

TEST_F(UiTest, ElementsDrawBackToFrontWithGroupAndDisplayAlpha) {
    // Top is made first but has the higher order, so its blue image coming last shows that the
    // order decides, not the time of creation.
    auto& top = canvas("Top", 2);
    image("OnTop", top.gameObject(), {0, 0}, {10, 10}).color = {0, 0, 1, 1};
    auto& main = canvas("Main");
    auto& panel = element("Panel", main.gameObject(), {0, 0}, {400, 400});
    panel.addComponent<fw::CanvasGroup>()->alpha = 0.5f;
    auto& back = image("Back", panel, {0, 0}, {400, 400});
    back.color = {1, 0, 0, 0.8f};
    back.setDisplayAlpha(0.5f);
    auto& hidden = image("Hidden", panel, {0, 0}, {10, 10});
    hidden.gameObject().setActive(false);
    frame();

    RecordingPainter painter;
    ui().draw(rt, painter);
    // Two images draw; the inactive one adds no call. The first alpha is the image's 0.8 times the
    // group's 0.5 times the display alpha 0.5, which is 0.2.
    ASSERT_EQ(painter.calls.size(), 2u);
    EXPECT_FLOAT_EQ(painter.calls[0].tint.r, 1);
    EXPECT_FLOAT_EQ(painter.calls[0].tint.a, 0.8f * 0.5f * 0.5f);
    EXPECT_FLOAT_EQ(painter.calls[1].tint.b, 1) << "the higher canvas draws last";
}

TEST_F(UiTest, RadialHalfFillDrawsTheLeftHalfOfTheSprite) {
    auto& c = canvas();
    auto& img = image("Timer", c.gameObject(), {0, 0}, {200, 200});
    img.sprite.name = "Circle";
    img.fillMethod = fw::FillMethod::Radial360;
    img.fillAmount = 0.5f;
    frame();
    RecordingPainter painter;
    ui().draw(rt, painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    const auto& call = painter.calls[0];
    EXPECT_EQ(call.picture, ui().sprites().find("Circle")->picture);
    // The full image would span x 540 to 740 and y 260 to 460. Half of it ends at x 640, and
    // position stays tied to uv, with uv 0.5 at 640, which shows that the sprite is cut and not
    // squeezed.
    for (const auto& v : call.vertices) {
        EXPECT_LE(v.position.x, 640 + 1e-3f);
        EXPECT_NEAR(v.position.x, 540 + 200 * v.uv.x, 1e-3f);
        EXPECT_NEAR(v.position.y, 260 + 200 * v.uv.y, 1e-3f);
    }
}

TEST_F(UiTest, SlicedSpriteKeepsItsCornersAtAnySize) {
    auto& c = canvas();
    auto& img = image("Button", c.gameObject(), {0, 0}, {300, 100});
    img.sprite.name = "RoundedRect";
    frame();
    RecordingPainter painter;
    ui().draw(rt, painter);
    ASSERT_EQ(painter.calls.size(), 1u);
    const auto& v = painter.calls[0].vertices;
    // Nine patches of two triangles, three vertices each: 54.
    ASSERT_EQ(v.size(), 9u * 6);
    // The bottom-left corner quad is the sprite's 20-pixel border, unstretched.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, 20, 1e-3f);
    // The sprite is 64 wide, so its 20-pixel border ends at 0.3125 in uv.
    EXPECT_NEAR(v[2].uv.x, 20.0f / 64, 1e-5f);
}

TEST_F(UiTest, FocusedEmptyFieldShowsPlaceholderAndCaret) {
    auto& c = canvas();
    auto& o = element("Name", c.gameObject(), {0, 0}, {400, 60});
    auto* field = o.addComponent<fw::UiInputField>();
    field->placeholder = "请输入姓名";
    frame();
    field->focus();
    RecordingPainter painter;
    ui().draw(rt, painter);
    // Where text cannot be drawn the placeholder gives no call, which leaves the caret alone.
    ASSERT_EQ(painter.calls.size(), ui().text().available() ? 2u : 1u);
    EXPECT_FLOAT_EQ(painter.calls.front().tint.r, field->placeholderColor.r);
    EXPECT_EQ(painter.calls.back().picture, ui().sprites().white().picture) << "the caret";
}

// An outlined text (here by its canvas's choice) draws its outline first, in the outline's
// colour faded with the text, on the same quad as the glyphs; the outline covers every glyph
// pixel and reaches past them. A text may say no outline whatever its canvas says.
TEST_F(UiTest, AnOutlinedTextDrawsItsOutlineUnderTheGlyphs) {
    if (!ui().text().available()) GTEST_SKIP() << ui().text().problem();
    auto& c = canvas();
    auto& o = element("Title", c.gameObject(), {0, 0}, {600, 100});
    auto* t = o.addComponent<fw::UiText>();
    t->text = "自由骑行";
    t->fontSize = 40;
    t->color = {1, 1, 1, 0.5f};
    frame();
    // The baseline is drawn before the canvas asks for an outline; both drawings use the same
    // frame, so the outline is the single difference.
    RecordingPainter plain;
    ui().draw(rt, plain);
    ASSERT_EQ(plain.calls.size(), 1u);

    c.textOutline = 3;
    RecordingPainter outlined;
    ui().draw(rt, outlined);
    ASSERT_EQ(outlined.calls.size(), 2u);
    const auto& edge = outlined.calls[0];
    const auto& glyphs = outlined.calls[1];
    EXPECT_FLOAT_EQ(edge.tint.r, t->outlineColor.r);
    EXPECT_FLOAT_EQ(edge.tint.a, t->outlineColor.a * 0.5f);
    EXPECT_EQ(edge.vertices.size(), glyphs.vertices.size());
    for (std::size_t i = 0; i < edge.vertices.size(); ++i)
        EXPECT_EQ(edge.vertices[i].position, glyphs.vertices[i].position);
    // The glyphs stay where they were without the outline: the quad only grew by the margin.
    EXPECT_NEAR(glyphs.vertices[0].position.x, plain.calls[0].vertices[0].position.x - 3, 1e-3f);
    // Equal sizes let one index address the same pixel in both pictures in the loop below.
    ASSERT_EQ(edge.picture->alpha.size(), glyphs.picture->alpha.size());
    ASSERT_EQ(glyphs.picture->alpha.size(), static_cast<std::size_t>(glyphs.picture->width) *
                                                static_cast<std::size_t>(glyphs.picture->height));
    int glyphPixels = 0, edgePixels = 0;
    for (std::size_t i = 0; i < glyphs.picture->alpha.size(); ++i) {
        if (glyphs.picture->alpha[i] > 0) {
            ++glyphPixels;
            EXPECT_GE(edge.picture->alpha[i], glyphs.picture->alpha[i]);
        }
        edgePixels += edge.picture->alpha[i] > 0;
    }
    // The outline must cover over a quarter more pixels: 1000 glyph pixels call for at least 1251.
    EXPECT_GT(edgePixels, glyphPixels + glyphPixels / 4);

    // The text's own 0 wins over the canvas's 3, so a single call is left.
    t->outline = 0;
    RecordingPainter none;
    ui().draw(rt, none);
    EXPECT_EQ(none.calls.size(), 1u);
}

} // namespace

// The UI keeps its element tree between frames; every way of changing what is drawn where must
// still show in the very next drawing.
TEST_F(UiTest, ChangesBetweenFramesAreDrawnWhereTheyNowAre) {
    auto& c = canvas();
    auto& img = image("Moving", c.gameObject(), {0, 0}, {100, 100});
    auto& other = element("Other", c.gameObject(), {300, 0}, {10, 10});
    auto* rect = img.gameObject().getComponent<fw::UiRect>();
    // The lowest x of the first quad drawn, or -1 when nothing is drawn.
    auto drawnLeft = [&]() {
        RecordingPainter painter;
        ui().draw(rt, painter);
        if (painter.calls.empty()) return -1.0f;
        float lo = 1e9f;
        for (const auto& v : painter.calls[0].vertices)
            lo = std::min(lo, v.position.x);
        return lo;
    };
    frame();
    EXPECT_NEAR(drawnLeft(), 590, 1e-3f);

    struct Step {
        const char* what;
        std::function<void()> change;
        float left;
    };
    // The steps build on each other, so their order matters. The image starts centred on x 640:
    // moved 100 right its left edge is 690, widened to 200 it is 640, put back at the centre it is
    // 540. The hiding steps keep that place. Under Other, centred 300 further right at 940, it is
    // 840.
    const Step steps[] = {
        {"through the setter",
         [&] {
             rect->setAnchoredPosition({100, 0});
         },
         690},
        {"a direct field write",
         [&] {
             // Written past the setter, so the change has to be noticed without its help.
             rect->sizeDelta = {200, 100};
         },
         640},
        {"a transform move",
         [&] {
             img.transform().setLocalPosition({0, 0, 0});
         },
         540},
        {"hidden", [&] { img.gameObject().setActive(false); }, -1},
        {"shown again", [&] { img.gameObject().setActive(true); }, 540},
        {"disabled", [&] { img.setEnabled(false); }, -1},
        {"enabled", [&] { img.setEnabled(true); }, 540},
        {"moved under another parent", [&] { img.transform().setParent(&other.transform(), false); }, 840},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        // One frame runs between change and drawing, so a change that took longer to show fails
        // its step.
        frame();
        EXPECT_NEAR(drawnLeft(), s.left, 1e-3f);
    }
}
