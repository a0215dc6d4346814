// Which element a touch reaches, and who hears the press, the release and Enter.
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/CanvasGroup.h"

using namespace uitest;
using fw::Vec2;
using ::testing::ElementsAre;

namespace {

TEST_F(UiTest, TopmostTouchCatchingElementIsHit) {
    // Created first but sorted above the main canvas.
    auto& over = canvas("Over", 1);
    image("Popup", over.gameObject(), {-250, 0}, {100, 100});

    auto& main = canvas("Main");
    image("Back", main.gameObject(), {0, 0}, {800, 400});
    image("Front", main.gameObject(), {0, 0}, {200, 200});
    element("Label", main.gameObject(), {0, 0}, {300, 300}).addComponent<fw::UiText>()->text =
        "over the front";
    image("SeeThrough", main.gameObject(), {0, 0}, {300, 300}).raycastTarget = false;
    auto& hidden = image("Hidden", main.gameObject(), {0, 0}, {300, 300});
    hidden.gameObject().setActive(false);
    image("Disabled", main.gameObject(), {0, 0}, {300, 300}).setEnabled(false);
    auto& group = element("Group", main.gameObject(), {0, 0}, {300, 300});
    group.addComponent<fw::CanvasGroup>()->blocksRaycasts = false;
    image("InGroup", group, {0, 0}, {300, 300});

    struct Case {
        Vec2 pixel;
        const char* hit; // nullptr: nothing
    };
    const Case cases[] = {
        {{640, 360}, "Front"}, // under texts, see-through, hidden, disabled and pass-through elements
        {{640 + 300, 360}, "Back"},
        {{640 - 250, 360}, "Popup"},
        {{640 - 250 + 49, 360}, "Popup"},
        {{640 - 250 + 50, 360}, "Back"}, // the max edge is outside
        {{20, 20}, nullptr},
    };
    for (const Case& c : cases) {
        fw::GameObject* hit = ui().raycast(rt, c.pixel);
        EXPECT_EQ(hit ? hit->name() : "nothing", c.hit ? c.hit : "nothing") << c.pixel.x << "," << c.pixel.y;
    }
}

TEST_F(UiTest, ReleaseGoesToThePressedElementWhereverItHappens) {
    auto& c = canvas();
    auto& a = image("A", c.gameObject(), {-200, 0}, {100, 100});
    auto& b = image("B", c.gameObject(), {200, 0}, {100, 100});
    recorder(a.gameObject());
    recorder(b.gameObject());

    pressAt({440, 360});
    EXPECT_EQ(ui().pressed(), &a.gameObject());
    frame([](fw::Input& in) { in.pointerMove({840, 360}); });
    releaseAt({840, 360});
    EXPECT_THAT(journal, ElementsAre("A.down", "A.up"));
    EXPECT_EQ(ui().pressed(), nullptr);

    // Released after the press hid its object: the release still reaches it.
    journal.clear();
    pressAt({840, 360});
    b.gameObject().setActive(false);
    releaseAt({840, 360});
    EXPECT_THAT(journal, ElementsAre("B.down", "B.up"));
}

TEST_F(UiTest, PressOnAPartReachesTheNearestAncestorWithAHandler) {
    auto& c = canvas();
    auto& button = element("Button", c.gameObject(), {0, 0}, {200, 80});
    button.addComponent<fw::UiImage>();
    recorder(button);
    auto& mute = *button.addComponent<Recorder>();
    mute.journal = &journal;
    mute.setEnabled(false); // disabled handlers hear nothing
    auto& icon = image("Icon", button, {-70, 0}, {40, 40});

    tapAt({640 - 70, 360});
    EXPECT_THAT(journal, ElementsAre("Button.down", "Button.up"));
    EXPECT_EQ(ui().selected(), &button);
    EXPECT_NE(&icon.gameObject(), ui().selected());

    // Enter submits to the selected element.
    journal.clear();
    frame([](fw::Input& in) { in.pressKey(fw::Key::Enter); });
    EXPECT_THAT(journal, ElementsAre("Button.submit:"));

    // A press on nothing clears the selection, so Enter reaches nobody.
    journal.clear();
    frame([](fw::Input& in) { in.releaseKey(fw::Key::Enter); });
    tapAt({10, 10});
    frame([](fw::Input& in) { in.pressKey(fw::Key::Enter); });
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(ui().selected(), nullptr);
}

} // namespace
