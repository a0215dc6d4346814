// Typing into input fields: focus by press, UTF-8 text, limits, Backspace, Enter.
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/ui/UiInputField.h"

using namespace uitest;
using ::testing::ElementsAre;

namespace {

// Drives two input fields with simulated taps, text and keys, and checks their text and focus. The
// fixture builds the fields one above the other and runs a frame, so they are laid out before the
// first tap. Typed text reaches a field only through the focus, which a tap gives; the content
// type test is the exception and inserts text directly. The first field also has a recorder, whose
// entries land in the journal.
class InputFieldTest : public UiTest {
  protected:
    InputFieldTest() {
        auto& c = canvas();
        auto& o = element("Name", c.gameObject(), {0, 100}, {400, 60});
        field = o.addComponent<fw::UiInputField>();
        recorder(o);
        auto& p = element("Id", c.gameObject(), {0, -100}, {400, 60});
        other = p.addComponent<fw::UiInputField>();
        frame();
    }
    void type(const std::string& s) {
        frame([s](fw::Input& in) { in.typeText(s); });
    }
    // Press and release get a frame each, so calling this four times makes four separate strokes
    // rather than one held key.
    void key(fw::Key k) {
        frame([k](fw::Input& in) { in.pressKey(k); });
        frame([k](fw::Input& in) { in.releaseKey(k); });
    }
    // Screen points for the taps: the canvas centre (640, 360) of a 1280x720 screen, moved by the
    // fields' offsets of 100 up and 100 down.
    static constexpr fw::Vec2 kNameCentre{640, 460};
    static constexpr fw::Vec2 kIdCentre{640, 260};
    fw::UiInputField* field = nullptr;
    fw::UiInputField* other = nullptr;
};

TEST_F(InputFieldTest, TypingGoesIntoTheFocusedFieldWithinItsLimit) {
    field->characterLimit = 6;
    type("ignored");
    EXPECT_EQ(field->text, "");

    tapAt(kNameCentre);
    EXPECT_TRUE(field->isFocused());
    type("你好");
    type("ab");
    EXPECT_EQ(field->text, "你好ab");
    // Four characters are in the field and the limit is 6, so only the first two of these five
    // fit.
    type("骑手XYZ");
    EXPECT_EQ(field->text, "你好ab骑手") << "the limit counts characters, not bytes";
    key(fw::Key::Backspace);
    EXPECT_EQ(field->text, "你好ab骑");
    // Backspace removes whole characters, not bytes: 骑, b, a and 好 go, one a stroke.
    for (int i = 0; i < 4; ++i)
        key(fw::Key::Backspace);
    EXPECT_EQ(field->text, "你");

    // Pressing the other field moves the focus; pressing nothing takes it away.
    tapAt(kIdCentre);
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(other->isFocused());
    type("42");
    // This point lies outside both fields, so the focus goes and the 7 typed below lands nowhere.
    tapAt({10, 10});
    EXPECT_FALSE(other->isFocused());
    type("7");
    EXPECT_EQ(field->text, "你");
    EXPECT_EQ(other->text, "42");
}

TEST_F(InputFieldTest, EnterSubmitsTheTextAndEndsEditing) {
    std::vector<std::string> heard;
    field->addSubmitListener([&](std::string_view t) { heard.emplace_back(t); });
    tapAt(kNameCentre);
    // Drops what the tap recorded, so that the journal holds only what typing and Enter cause.
    journal.clear();
    type("张三 Zhang");
    key(fw::Key::Enter);
    EXPECT_THAT(journal, ElementsAre("Name.submit:张三 Zhang"));
    EXPECT_THAT(heard, ElementsAre("张三 Zhang"));
    EXPECT_FALSE(field->isFocused());
    type("more");
    EXPECT_EQ(field->text, "张三 Zhang");
}

TEST_F(InputFieldTest, FocusSelectsTheTextSoThatTypingReplacesIt) {
    field->text = "张三";
    tapAt(kNameCentre);
    EXPECT_TRUE(field->allSelected());
    type("李四");
    EXPECT_EQ(field->text, "李四");

    // Pressing the field that has the focus keeps its text.
    tapAt(kIdCentre);
    tapAt(kNameCentre);
    EXPECT_TRUE(field->allSelected());
    tapAt(kNameCentre);
    EXPECT_FALSE(field->allSelected());
    // With the selection gone, Backspace takes just the last character.
    key(fw::Key::Backspace);
    EXPECT_EQ(field->text, "李");

    // Backspace on a selected text clears it.
    tapAt(kIdCentre);
    tapAt(kNameCentre);
    key(fw::Key::Backspace);
    EXPECT_EQ(field->text, "");
}

TEST_F(InputFieldTest, HidingTheFocusedFieldDropsTheFocus) {
    tapAt(kNameCentre);
    field->gameObject().setActive(false);
    EXPECT_EQ(ui().focusedField(), nullptr);
    // Showing the field again does not give the focus back, so the typed x is lost.
    field->gameObject().setActive(true);
    type("x");
    EXPECT_EQ(field->text, "");
}

TEST_F(InputFieldTest, ContentTypeKeepsOnlyItsCharacters) {
    struct Case {
        fw::ContentType type;
        std::string typed, kept;
    };
    // A minus is kept only at the start of an integer, and Alphanumeric drops 中 along with the
    // signs. The literal with raw bytes is split because a hex escape takes in all hex digits that
    // follow, so the letter b would become part of it.
    const Case cases[] = {
        {fw::ContentType::Standard, "a1-中 !", "a1-中 !"},
        {fw::ContentType::Standard, "line\nbreak\ttab", "linebreaktab"},
        {fw::ContentType::Standard,
         "a\xFF"
         "b\xE4\xBD",
         "ab"}, // broken UTF-8 bytes are dropped
        {fw::ContentType::IntegerNumber, "-12a3", "-123"},
        {fw::ContentType::IntegerNumber, "5-6", "56"},
        {fw::ContentType::Alphanumeric, "ab-1_中C", "ab1C"},
    };
    for (const Case& c : cases) {
        // The cases share one field, and text left over from the last case would put the next
        // one's minus past the start.
        field->text.clear();
        field->contentType = c.type;
        field->insertText(c.typed);
        EXPECT_EQ(field->text, c.kept) << c.typed;
    }
}

} // namespace
