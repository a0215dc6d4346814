// Canvas scaling, anchors and pivots, nesting, and the transform that mirrors the layout.
#include <gmock/gmock.h>

#include <stdexcept>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

using namespace uitest;
using fw::ScreenRect;
using fw::Vec2;

namespace {

// Checks where UI rectangles land on screen, from the scale of the canvas down to the order of the
// drawn elements. Most tests build a small tree under a canvas, change a field, a transform or the
// screen size, and compare the resulting pixel rectangle with one worked out by hand. The later
// tests change things between frames, or between two layouts in one frame, and require that the
// element list agrees with a layout computed afresh. Coordinates start at the bottom left and y
// grows upwards.
void expectRect(const ScreenRect& got, const ScreenRect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// Match 0 takes the ratio of the widths, 1 that of the heights, and values between blend the
// logarithms. For 1920x720 the ratios are 1.5 and 1, so a match of 0.5 gives sqrt(1.5), about
// 1.225, where a plain average would give 1.25.
TEST(CanvasScale, FollowsWidthHeightOrALogarithmicBlend) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 0, 1},    {{1280, 720}, 1, 1}, {{2560, 1440}, 0.5f, 2},
        {{1920, 720}, 0, 1.5f}, {{1920, 720}, 1, 1}, {{1920, 720}, 0.5f, std::sqrt(1.5f)},
        {{640, 720}, 0, 0.5f},  {{640, 720}, 1, 1},  {{640, 720}, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(fw::Canvas::scaleFor({1280, 720}, c.match, c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(UiTest, AnExpandingCanvasKeepsTheWholeReferenceOnAnyScreenShape) {
    struct Case {
        int width, height;
        float scale;
    };
    // The smaller of the two scales: portrait, wide and narrow landscape, a 16:9 match.
    const Case cases[] = {{720, 1280, 0.5625f}, {2400, 1080, 1.5f}, {800, 480, 0.625f}, {1920, 1080, 1.5f}};
    fw::Canvas& c = canvas();
    // A half-way match that expand must override: at 720x1280 the blend would give sqrt(0.5625 *
    // 1.7778) = 1, while the smaller ratio is 0.5625.
    c.matchWidthOrHeight = 0.5f;
    c.expand = true;
    for (const Case& k : cases) {
        rt.screen() = {k.width, k.height};
        // No frame runs after the screen changes, so the scale has to follow the screen at the
        // time of the call.
        EXPECT_NEAR(c.scaleFactor(), k.scale, 1e-5f) << k.width << "x" << k.height;
        // The canvas may grow past the reference but not fall below it. At 720x1280 it is 720 /
        // 0.5625 = 1280 units wide and about 2276 high.
        EXPECT_GE(c.size().x, 1280 - 1e-2f);
        EXPECT_GE(c.size().y, 720 - 1e-2f);
    }
}

// The same element on a 1280×720 screen and on a wider 1920×720 one (canvas matching height,
// so one unit stays one pixel and only the anchors move things).
TEST_F(UiTest, AnchorsAndPivotsPlaceRectanglesOnTwoScreens) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        ScreenRect narrow, wide;
    };
    // The size is the anchor span plus sizeDelta, and the pivot sits at the anchored position from
    // its place in that span. For the pivot at a corner, the anchor is at 0.25 * 1280 = 320 and
    // the pivot on the right edge, so the left edge is 320 - 100 = 220; on the wide screen it is
    // 480 - 100 = 380. Stretched with margins, the width is 1280 - 20 = 1260.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {590, 335, 100, 50},
         {910, 335, 100, 50}},
        {"bottom left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}, {10, 20, 100, 50}},
        {"top right",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1070, 610, 200, 100},
         {1710, 610, 200, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -40},
         {10, 20, 1260, 680},
         {10, 20, 1900, 680}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {0, 5, 1280, 80}, {0, 5, 1920, 80}},
        {"pivot at a corner",
         {0.25f, 0.5f},
         {0.25f, 0.5f},
         {1, 0},
         {0, 0},
         {100, 40},
         {220, 360, 100, 40},
         {380, 360, 100, 40}},
    };
    auto& c = canvas();
    c.matchWidthOrHeight = 1;
    for (const Case& k : cases) {
        auto& o = element(k.what, c.gameObject(), k.position, k.sizeDelta);
        auto* r = o.getComponent<fw::UiRect>();
        r->anchorMin = k.anchorMin;
        r->anchorMax = k.anchorMax;
        r->pivot = k.pivot;
        rt.screen() = {1280, 720};
        SCOPED_TRACE(k.what);
        expectRect(r->screenRect(), k.narrow);
        rt.screen() = {1920, 720};
        expectRect(r->screenRect(), k.wide);
    }
}

TEST_F(UiTest, NestedRectanglesScaleWithTheScreen) {
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {100, 0}, {400, 200});
    auto& child = element("Half", panel, {0, 0}, {-20, 0});
    auto* r = child.getComponent<fw::UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 0.5f};

    // The panel spans 540 to 940 across and 260 to 460 up. The child takes its full width less 20
    // and its lower half: 380x100, centred on 740, hence a left edge at 550.
    expectRect(r->screenRect(), {550, 260, 380, 100});
    EXPECT_NEAR(r->rectSize().x, 380, 1e-4f);
    rt.screen() = {2560, 1440};
    expectRect(r->screenRect(), {1100, 520, 760, 200});
    // screenRect is in pixels and doubles with the screen, while rectSize leaves the canvas scale
    // out.
    EXPECT_NEAR(r->rectSize().x, 380, 1e-4f) << "sizes stay in canvas units";
}

TEST_F(UiTest, TransformMirrorsTheLayoutInScreenPixels) {
    rt.screen() = {2560, 1440}; // two pixels a unit
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {100, 50}, {400, 200});
    auto* r = panel.getComponent<fw::UiRect>();
    // The layout writes the transform, so a frame has to run before the position can be read.
    frame();
    // The world position of an element is its pivot on screen.
    EXPECT_NEAR(panel.transform().position().x, 1280 + 200, 1e-3f);
    EXPECT_NEAR(panel.transform().position().y, 720 + 100, 1e-3f);

    // Moving the transform (as a tween does) moves the anchored position, in canvas units.
    panel.transform().setPosition(panel.transform().position() + fw::Vec3(50, -20, 0));
    expectRect(r->screenRect(), {1130, 600, 800, 400});
    EXPECT_NEAR(r->anchoredPosition.x, 125, 1e-3f);
    EXPECT_NEAR(r->anchoredPosition.y, 40, 1e-3f);

    // Writing the anchored position moves the transform at once.
    r->setAnchoredPosition({-100, 0});
    EXPECT_NEAR(panel.transform().position().x, 1280 - 200, 1e-3f);
    // ... and a plain write of the field shows at the next layout.
    r->anchoredPosition = {0, 0};
    // Asking for the rectangle is itself the layout that takes up the field; the transform is
    // checked after it for that reason.
    expectRect(r->screenRect(), {1280 - 400, 720 - 200, 800, 400});
    EXPECT_NEAR(panel.transform().position().x, 1280, 1e-3f);
}

TEST_F(UiTest, LocalScaleScalesAboutThePivotAndCarriesToChildren) {
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {0, 0}, {100, 100});
    // With the pivot in the bottom left corner, scaling leaves that corner at the screen centre
    // (640, 360) and the panel grows from there to 200x50.
    panel.getComponent<fw::UiRect>()->pivot = {0, 0};
    auto& child = element("Child", panel, {0, 0}, {10, 10});
    panel.transform().setLocalScale({2, 0.5f, 1});
    expectRect(panel.getComponent<fw::UiRect>()->screenRect(), {640, 360, 200, 50});
    // The child sits at the panel's centre, 50 units right and up of its pivot.
    expectRect(child.getComponent<fw::UiRect>()->screenRect(), {640 + 100 - 10, 360 + 25 - 2.5f, 20, 5});
}

TEST_F(UiTest, ObjectWithoutRectCoversItsParentAndOutsideACanvasHasNone) {
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {0, 0}, {300, 100});
    // Has no UiRect of its own, so its children are anchored to the panel's rectangle.
    auto& group = rt.createObject("Group", &panel.transform());
    auto& inner = element("Inner", group, {0, 0}, {10, 10});
    inner.getComponent<fw::UiRect>()->anchorMin = {0, 0};
    inner.getComponent<fw::UiRect>()->anchorMax = {1, 1};
    // The panel covers 490 to 790 and 310 to 410. Stretched over it with a sizeDelta of 10, the
    // inner rectangle sticks out by 5 on each side.
    expectRect(inner.getComponent<fw::UiRect>()->screenRect(), {485, 305, 310, 110});

    auto& loose = rt.createObject("Loose");
    auto* r = loose.addComponent<fw::UiRect>();
    // With no canvas above the object there is no layout, and screenRect answers with an empty
    // rectangle instead of failing.
    EXPECT_FALSE(fw::UiRect::layoutOf(loose).has_value());
    EXPECT_EQ(r->screenRect(), ScreenRect{});
}

} // namespace

TEST_F(UiTest, EditsBetweenFramesShowInTheLaidOutElementsAsAFreshLayoutWouldPlaceThem) {
    // A panel with a nested label; between frames one thing changes, and every element the
    // system hands out must sit where a walk down from the canvas puts it now.
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {100, 50}, {400, 200});
    panel.addComponent<fw::UiImage>();
    fw::UiImage& label = image("Label", panel, {-50, 20}, {120, 40});
    auto* p = panel.getComponent<fw::UiRect>();
    auto* l = label.gameObject().getComponent<fw::UiRect>();
    // The edits are applied in this order and none is undone, so each one starts from the state
    // the earlier ones left. The first changes nothing and shows that an unchanged tree is still
    // reported correctly.
    const struct {
        const char* what;
        std::function<void()> edit;
    } edits[] = {
        {"nothing", [] {}},
        {"the panel's anchored position",
         [&] {
             p->anchoredPosition = {-30, 10};
         }},
        {"the panel's size",
         [&] {
             p->sizeDelta = {300, 260};
         }},
        {"the panel's anchors and pivot",
         [&] {
             // Changes stretch and pivot together: the panel now spans the left half of the canvas
             // at full height, placed by its top left corner.
             p->anchorMin = {0, 0}, p->anchorMax = {0.5f, 1}, p->pivot = {0, 1};
         }},
        {"the label's anchored position",
         [&] {
             l->anchoredPosition = {5, -5};
         }},
        {"the panel's transform, as a tween moves it",
         [&] { panel.transform().setLocalPosition(panel.transform().localPosition() + fw::Vec3(40, 0, 0)); }},
        {"the panel's scale",
         [&] {
             panel.transform().setLocalScale({1.5f, 0.5f, 1});
         }},
        {"the screen",
         [&] {
             rt.screen() = {800, 1280};
         }},
        {"the label's transform",
         [&] {
             label.transform().setLocalPosition({7, 9, 0});
         }},
        {"the canvas's reference resolution",
         [&] {
             c.referenceResolution = {640, 360};
         }},
        {"the canvas's match", [&] { c.matchWidthOrHeight = 1; }},
        {"the canvas's transform (put back on the screen's centre)",
         [&] {
             // The canvas's own position is not free to choose: the next frame must return it to
             // the middle of the screen.
             c.transform().setPosition({3, 4, 0});
         }},
    };
    // Gives the system one finished layout, so that the first edit already meets results from an
    // earlier frame.
    frame();
    for (const auto& e : edits) {
        SCOPED_TRACE(e.what);
        e.edit();
        frame();
        // Worked out anew for each edit, because one of them changes the screen size.
        const fw::Vec3 centre(float(rt.screen().width) / 2, float(rt.screen().height) / 2, 0);
        EXPECT_LT(glm::length(c.transform().position() - centre), 1e-3f);
        for (const fw::UiElement& el : ui().elements(rt)) {
            SCOPED_TRACE(el.object->name());
            // Computed from the object itself and not from the element list, which makes it an
            // independent answer to compare with.
            const std::optional<fw::UiLayout> fresh = fw::UiRect::layoutOf(*el.object);
            ASSERT_TRUE(fresh);
            expectRect(el.rect, fresh->screenRect());
        }
    }
}

TEST_F(UiTest, ALayoutAskedForAgainInTheSameFrameShowsTheFieldsWrittenSinceTheLastOne) {
    // Notices lay the UI out again late in a frame, after game code wrote fields directly; an
    // answer kept from the frame's first layout must not hide those writes.
    fw::Canvas& back = canvas("Back");
    fw::Canvas& front = canvas("Front");
    auto& panel = element("Panel", back.gameObject(), {0, 0}, {400, 400});
    auto* group = panel.addComponent<fw::CanvasGroup>();
    fw::UiImage& inside = image("Inside", panel, {0, 0}, {100, 100});
    image("Ahead", front.gameObject(), {0, 0}, {100, 100});
    auto* insideRect = inside.gameObject().getComponent<fw::UiRect>();
    // The reference points into the vector passed in, so it is good only as long as that vector. A
    // missing name throws, which fails the test with the name in the message.
    auto find = [](const std::vector<fw::UiElement>& els, const std::string& name) -> const fw::UiElement& {
        for (const fw::UiElement& e : els)
            if (e.object->name() == name) return e;
        throw std::runtime_error("no element " + name);
    };
    // Each step pairs a plain field write with the one thing it must change in the next layout.
    // Writes stay in force for later steps.
    const struct {
        const char* what;
        std::function<void()> write;
        std::function<void(const std::vector<fw::UiElement>&)> expect;
    } steps[] = {
        {"the group fades", [&] { group->alpha = 0.25f; },
         [&](const auto& els) { EXPECT_FLOAT_EQ(find(els, "Inside").groupAlpha, 0.25f); }},
        {"the group lets touches through", [&] { group->blocksRaycasts = false; },
         [&](const auto& els) { EXPECT_FALSE(find(els, "Inside").catchesTouches); }},
        {"the group blocks again but the image catches nothing",
         [&] {
             // Blocking is turned on again first, so that only the image's own flag can be what
             // stops the touches.
             group->blocksRaycasts = true;
             inside.raycastTarget = false;
         },
         [&](const auto& els) { EXPECT_FALSE(find(els, "Inside").catchesTouches); }},
        {"the image catches again", [&] { inside.raycastTarget = true; },
         [&](const auto& els) { EXPECT_TRUE(find(els, "Inside").catchesTouches); }},
        {"the back canvas goes in front", [&] { back.sortOrder = 3; },
         [&](const auto& els) { EXPECT_EQ(els.back().object->name(), "Inside"); }},
        {"the image moves",
         [&] {
             insideRect->anchoredPosition = {60, -20};
         },
         [&](const auto& els) {
             expectRect(find(els, "Inside").rect, fw::UiRect::layoutOf(inside.gameObject())->screenRect());
         }},
        {"the panel's transform moves",
         [&] {
             panel.transform().setLocalPosition({-80, 30, 0});
         },
         [&](const auto& els) {
             expectRect(find(els, "Inside").rect, fw::UiRect::layoutOf(inside.gameObject())->screenRect());
         }},
    };
    frame();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        // This first layout gives the system a result to keep. The write then follows without a
        // frame in between, so the second call has to notice it unaided.
        ui().layout(rt);
        s.write();
        s.expect(ui().layout(rt));
    }
}

TEST_F(UiTest, DrawOrderFollowsTheCanvasesSortOrdersAsTheyChangeBetweenFrames) {
    fw::Canvas& back = canvas("Back");
    fw::Canvas& front = canvas("Front");
    image("BackImage", back.gameObject(), {0, 0}, {200, 200});
    image("FrontImage", front.gameObject(), {0, 0}, {200, 200});
    // Made after the front image, yet it must stay beside BackImage: elements are grouped by
    // canvas before their own order counts.
    image("BackImage2", back.gameObject(), {50, 0}, {200, 200});
    // A lower sort order is drawn first, and on a tie the canvas made first goes first. At 5 and 0
    // the front canvas is therefore behind, and at 5 and 5 the first order returns. The pair 2 and
    // 1 comes twice to cover a frame without a change.
    const struct {
        int back, front;
        std::vector<std::string> order; // back to front
    } cases[] = {
        {0, 0, {"BackImage", "BackImage2", "FrontImage"}}, {5, 0, {"FrontImage", "BackImage", "BackImage2"}},
        {5, 5, {"BackImage", "BackImage2", "FrontImage"}}, {-1, 3, {"BackImage", "BackImage2", "FrontImage"}},
        {2, 1, {"FrontImage", "BackImage", "BackImage2"}}, {2, 1, {"FrontImage", "BackImage", "BackImage2"}},
        {0, 0, {"BackImage", "BackImage2", "FrontImage"}},
    };
    for (const auto& k : cases) {
        back.sortOrder = k.back;
        front.sortOrder = k.front;
        frame();
        std::vector<std::string> order;
        for (const fw::UiElement& e : ui().elements(rt))
            order.push_back(e.object->name());
        EXPECT_EQ(order, k.order) << "back " << k.back << ", front " << k.front;
        // The topmost under the centre is the last drawn there.
        EXPECT_EQ(ui().raycast(rt, {640, 360})->name(), k.order.back());
    }
}

// A press goes to the nearest object, from the element upwards, that has an enabled handler, or to
// the element itself if there is none. The steps add, disable and remove handlers on a button and
// its parent to move that target about.
TEST_F(UiTest, EachElementCarriesTheObjectWhoseHandlersHearAPressOnItAsHandlersComeAndGo) {
    auto& c = canvas();
    auto& panel = element("Panel", c.gameObject(), {0, 0}, {400, 400});
    fw::UiImage& button = image("Button", panel, {0, 0}, {100, 100});
    // Lies outside the panel, so its target must not change with the panel's handlers.
    image("Beside", c.gameObject(), {300, 0}, {100, 100});
    Recorder& onPanel = recorder(panel);
    onPanel.setEnabled(false);
    // Set by the third step and used by the fourth, so the steps must run in their listed order.
    Recorder* onButton = nullptr;
    const struct {
        const char* what;
        std::function<void()> change;
        const char* buttonHeardBy; // itself too when none above it handles presses
    } steps[] = {
        {"no handlers", [] {}, "Button"},
        {"the panel handles", [&] { onPanel.setEnabled(true); }, "Panel"},
        {"the button handles too", [&] { onButton = &recorder(button.gameObject()); }, "Button"},
        {"the button stops", [&] { onButton->setEnabled(false); }, "Panel"},
        {"the panel is a handler no more", [&] { panel.removeComponent(onPanel); }, "Button"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        frame();
        for (const fw::UiElement& e : ui().elements(rt)) {
            SCOPED_TRACE(e.object->name());
            // Holds for each listed element: the target stored in the list must equal one looked
            // up now.
            EXPECT_EQ(e.handler, fw::UiSystem::handlerTarget(e.object));
            if (e.object == &button.gameObject()) {
                EXPECT_EQ(e.handler->name(), s.buttonHeardBy);
            }
        }
    }
}
