// Scripted `button` and `text` events take the path of a touch and of typing.
#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UiInputField.h"

using namespace uitest;
using ::testing::ElementsAre;

namespace {

// Runs written input scripts against a live UI: the script is parsed into timed events, which are
// played while the runtime reads its input and reach elements as presses, releases and typed
// characters. What happened is read back from the journal that recorders write, from the fields'
// text and from the log. A test first builds its elements or loads a scene, then attaches
// recorders and calls play(), and only then advances frames past the times in the script.
class ScriptTest : public UiTest {
  protected:
    void play(const std::string& script) {
        player = fw::InputScriptPlayer(fw::parseInputScript(script));
        player.onButtonDown = [this](const std::string& n) { fw::pressUiElement(rt, n); };
        player.onButtonUp = [this](const std::string& n) { fw::releaseUiElement(rt, n); };
        player.onText = [this](const std::string& n, const std::string& t) { fw::typeIntoField(rt, n, t); };
        // Replaces the hook set by the UiTest constructor, so input given to frame(), pressAt() or
        // tapAt() no longer arrives once a script is playing.
        rt.onInputRead = [this](fw::Runtime& r) { player.update(r.time().unscaledTime(), r.input()); };
    }
    fw::InputScriptPlayer player;
};

TEST_F(ScriptTest, ButtonPressesAndReleasesOnTheNextFrame) {
    auto& c = canvas();
    recorder(image("Play", c.gameObject(), {300, -200}, {160, 60}).gameObject());
    play("0.10 button Play\n");
    // Stops on the very frame of the press, so that the release can be seen alone in the next one;
    // the one-second limit ends the loop if no press comes.
    while (journal.empty() && rt.time().unscaledTime() < 1)
        frame();
    EXPECT_THAT(journal, ElementsAre("Play.down"));
    frame();
    EXPECT_THAT(journal, ElementsAre("Play.down", "Play.up"));
    EXPECT_FALSE(rt.input().pointerHeld());
}

TEST_F(ScriptTest, TextFocusesTheFieldTypesAndEnterSubmits) {
    auto& c = canvas();
    auto& name = element("Name", c.gameObject(), {0, 100}, {400, 60});
    auto* field = name.addComponent<fw::UiInputField>();
    recorder(name);
    // The three runs below end near 0.2, 0.4 and 0.6 s, each after one event and before the next.
    play("0.10 text Name 你好，骑手 Rider\n"
         "0.30 key Enter\n"
         "0.50 text Name 李四\n");
    rt.runFor(0.2);
    EXPECT_EQ(field->text, "你好，骑手 Rider");
    EXPECT_EQ(ui().focusedField(), field);
    rt.runFor(0.2);
    EXPECT_THAT(journal, ElementsAre("Name.down", "Name.up", "Name.submit:你好，骑手 Rider"));
    rt.runFor(0.2);
    EXPECT_EQ(field->text, "李四") << "a field taking the focus selects its text, so typing replaces it";
}

TEST_F(ScriptTest, CoveredElementLetsTheCoverHaveThePressAndSaysSo) {
    auto& c = canvas();
    recorder(image("Hidden", c.gameObject(), {0, 0}, {100, 100}).gameObject());
    // Same centre, larger and created later, so it lies over the whole of Hidden.
    recorder(image("Cover", c.gameObject(), {0, 0}, {300, 300}).gameObject());
    recorder(image("Plain", c.gameObject(), {400, 0}, {100, 100}).gameObject());
    play("0.10 button Hidden\n"
         "0.20 button Missing\n"
         "0.30 text Plain hello\n");
    rt.runFor(0.5);
    // Plain has a recorder too: its silence shows that a text event does not press an object
    // without a field.
    EXPECT_THAT(journal, ElementsAre("Cover.down", "Cover.up"));
    EXPECT_TRUE(rt.log().contains("UI: button Hidden: covered by Canvas/Cover, which gets the press"));
    EXPECT_TRUE(rt.log().contains("UI: button Missing: no active object of that name"));
    EXPECT_TRUE(rt.log().contains("UI: text Plain: the object has no input field"));
}

} // namespace

namespace {

TEST_F(ScriptTest, DemoSceneAnswersScriptedInput) {
    rt.scenes().switchNow("UiDemo");
    auto* title = rt.find("Title")->getComponent<fw::UiText>();
    EXPECT_EQ(title->text, "你好，骑手");
    auto* id = rt.find("IdField")->getComponent<fw::UiInputField>();
    recorder(*rt.find("IdField"));
    recorder(*rt.find("Play"));
    // The typed text has 24 characters, of which the field keeps the first 18.
    play("0.10 text IdField 11010519491231002X-extra\n"
         "0.30 key Enter\n"
         "0.50 button PlayLabel\n");
    rt.runFor(1);
    EXPECT_EQ(id->text, "11010519491231002X") << "18 characters, letters and digits only";
    EXPECT_THAT(journal, ElementsAre("IdField.down", "IdField.up", "IdField.submit:11010519491231002X",
                                     "Play.down", "Play.up"));
    // The label catches no touches, so its button takes the press, and the script says so.
    EXPECT_TRUE(rt.log().contains("UI: button PlayLabel: covered by Canvas/Play, which gets the press"));
}

} // namespace
