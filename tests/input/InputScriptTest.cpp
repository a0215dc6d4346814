/*
 * Checks how script text becomes a list of events, and how mistakes in it are reported. Single
 * lines are parsed and compared field by field with events built by hand, then whole sources show
 * which line number an event or an error carries. Problems come as an InputScriptError whose text
 * begins with the source name and, for a bad line, its number counted from 1. Loading from disk
 * follows the same rules and adds a size limit and an error for a file that cannot be read.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace fw {
namespace {

using T = ScriptEvent::Type;

// Throws when the line gives no event or several, so a wrong count fails the test and front() is
// not called on an empty list.
ScriptEvent only(std::string_view line) {
    const auto events = parseInputScript(line, "t.txt");
    if (events.size() != 1) throw std::runtime_error("expected one event from: " + std::string(line));
    return events.front();
}

TEST(InputScript, ReadsEveryKindOfEvent) {
    struct Case {
        const char* line;
        ScriptEvent expected;
    };
    // These helpers start from a default event and fill in what a case needs. They take the event
    // by value, so the calls can be nested. Fields left alone keep their defaults, and the
    // comparison below covers those too.
    auto ev = [](double t, T type) {
        ScriptEvent e;
        e.time = t;
        e.type = type;
        return e;
    };
    auto at = [](ScriptEvent e, Vec2 p) { return e.position = p, e; };
    auto withKey = [](ScriptEvent e, Key k, double dur = 0) { return e.key = k, e.duration = dur, e; };
    auto named = [](ScriptEvent e, std::string name, std::string text = {}) {
        return e.name = std::move(name), e.text = std::move(text), e;
    };
    auto hostCall = [](ScriptEvent e, std::string obj, std::string method, std::optional<std::string> arg) {
        return e.name = std::move(obj), e.method = std::move(method), e.arg = std::move(arg), e;
    };
    // The swipe is built by hand because it has an end point, for which there is no helper.
    ScriptEvent swipe = at(ev(1, T::Swipe), {100, 200});
    swipe.end = {300.5f, 200};
    swipe.duration = 0.25;

    // Blanks and tabs both separate words, and key names ignore case, so w is W. A # starts a
    // comment after move or host but belongs to the content in text. The last part of text, type
    // and host runs to the end of the line, losing outer blanks and keeping inner ones. Quotes
    // allow blanks in names, with backslash escapes inside them; outside quotes a backslash is an
    // ordinary character.
    const Case cases[] = {
        {"0.50 tap 640 360", at(ev(0.5, T::Tap), {640, 360})},
        {"  0.5\ttap  -3   7.25  ", at(ev(0.5, T::Tap), {-3, 7.25f})},
        {"0.50 down 1 2", at(ev(0.5, T::Down), {1, 2})},
        {"0.50 up 1 2", at(ev(0.5, T::Up), {1, 2})},
        {"0.50 move 1 2 # drag on", at(ev(0.5, T::Move), {1, 2})},
        {"1 swipe 100 200 300.5 200 0.25", swipe},
        {"1.00 key Space", withKey(ev(1, T::Key), Key::Space)},
        {"1.00 keydown w", withKey(ev(1, T::KeyDown), Key::W)},
        {"1.00 keyup Up", withKey(ev(1, T::KeyUp), Key::Up)},
        {"5.00 hold Down 1.5", withKey(ev(5, T::Hold), Key::Down, 1.5)},
        {"2.00 button PlayButton", named(ev(2, T::Button), "PlayButton")},
        {"3.00 text NameField 张三", named(ev(3, T::Text), "NameField", "张三")},
        {"3.00 text IdField   11010519491231002X  ", named(ev(3, T::Text), "IdField", "11010519491231002X")},
        {"3.00 text Chat a # b", named(ev(3, T::Text), "Chat", "a # b")},
        {"3.00 text Empty", named(ev(3, T::Text), "Empty", "")},
        {"3.50 type 张三 丰 ", named(ev(3.5, T::Type), "", "张三 丰")},
        {"4.00 host Ingame_UI Revive", hostCall(ev(4, T::Host), "Ingame_UI", "Revive", std::nullopt)},
        {"4.00 host Menu SetCoins 500", hostCall(ev(4, T::Host), "Menu", "SetCoins", "500")},
        {"4.00 host Menu Say hello world # note", hostCall(ev(4, T::Host), "Menu", "Say", "hello world")},
        {"7 tap 1 1\r", at(ev(7, T::Tap), {1, 1})},
        {"2 button \"Play Button\"", named(ev(2, T::Button), "Play Button")},
        {"2 button \"say \\\"hi\\\" \\\\\"", named(ev(2, T::Button), "say \"hi\" \\")},
        {"3 text \"Name Field\" \"quoted\" text", named(ev(3, T::Text), "Name Field", "\"quoted\" text")},
        {"4 host \"Ingame UI\" \"Set Coins\" 5", hostCall(ev(4, T::Host), "Ingame UI", "Set Coins", "5")},
        {"4 host Menu\\ Say x", hostCall(ev(4, T::Host), "Menu\\", "Say", "x")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ScriptEvent e = only(c.line);
        EXPECT_EQ(e.type, c.expected.type);
        EXPECT_DOUBLE_EQ(e.time, c.expected.time);
        EXPECT_EQ(e.position, c.expected.position);
        EXPECT_EQ(e.end, c.expected.end);
        EXPECT_DOUBLE_EQ(e.duration, c.expected.duration);
        EXPECT_EQ(e.key, c.expected.key);
        EXPECT_EQ(e.name, c.expected.name);
        EXPECT_EQ(e.text, c.expected.text);
        EXPECT_EQ(e.method, c.expected.method);
        // An absent argument is an empty optional, which differs from an argument that is an empty
        // string.
        EXPECT_EQ(e.arg, c.expected.arg);
    }
}

TEST(InputScript, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    // The first three bytes are the UTF-8 byte order mark, which must be skipped for the # after
    // it to open a comment. The source also mixes both kinds of line ending and has none after its
    // last line.
    const auto events = parseInputScript("\xEF\xBB\xBF# a ride\n"
                                         "\n"
                                         "   \t\n"
                                         "0.5 tap 1 1\r\n"
                                         "   # indented comment\n"
                                         "2 key Space",
                                         "ride.txt");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].line, 6);
    EXPECT_TRUE(parseInputScript("", "empty.txt").empty());
}

TEST(InputScript, ErrorsNameTheFileTheLineAndTheProblem) {
    struct Case {
        const char* line;
        const char* problem;
    };
    // Event words are case-sensitive, unlike key names, so TAP is unknown. A # before the method
    // leaves host with too few words. "text" alone is an error, whereas a field name with nothing
    // after it is accepted and means empty text.
    const Case cases[] = {
        {"0.5 jump", "unknown event 'jump'"},
        {"0.5", "missing event after the time"},
        {"soon tap 1 1", "bad number 'soon' for the time"},
        {"-1 tap 1 1", "the time must not be negative"},
        {"0.5s tap 1 1", "bad number '0.5s'"},
        {"inf tap 1 1", "bad number 'inf'"},
        {"0.5 tap 1", "tap needs X Y"},
        {"0.5 tap 1 y", "bad number 'y' for Y"},
        {"0.5 tap 1 2 3", "unexpected '3'"},
        {"0.5 TAP 1 2", "unknown event 'TAP'"},
        {"1 swipe 0 0 10 10", "swipe needs X1 Y1 X2 Y2 DUR"},
        {"1 swipe 0 0 10 10 -1", "DUR must not be negative"},
        {"1 key", "key needs KEY"},
        {"1 key Spacebar", "unknown key 'Spacebar'"},
        {"1 hold W", "hold needs KEY DUR"},
        {"1 button", "button needs NAME"},
        {"1 button A B", "unexpected 'B'"},
        {"1 text", "text needs NAME STRING"},
        {"1 type", "type needs STRING"},
        {"1 host Menu", "host needs OBJECT METHOD [ARG]"},
        {"1 host Menu #Revive", "host needs OBJECT METHOD [ARG]"},
        {"1 button \"Play", "closing quote"},
        {"1 button \"\"", "button needs NAME"},
        {"1 button \"A\"B", "a blank must follow the closing quote"},
        {"1 host \"Menu\" \"Re vive", "closing quote"},
    };
    for (const auto& c : cases) {
        const std::string source = "# header\n0 key Space\n" + std::string(c.line) + "\n";
        try {
            parseInputScript(source, "scripts/bad.txt");
            ADD_FAILURE() << "no error for: " << c.line;
        } catch (const InputScriptError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.starts_with("scripts/bad.txt:3: ")) << what;
            // Only part of the message is compared, so a case may name just the words that matter
            // to it.
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST(InputScript, LoadsFilesAndReportsMissingOnes) {
    const std::string path = ::testing::TempDir() + "fw_input_script.txt";
    {
        // The block closes the stream, which writes the text out before the file is loaded.
        std::ofstream out(path);
        out << "0.1 tap 5 5\n0.2 bogus\n";
    }
    try {
        loadInputScript(path);
        ADD_FAILURE() << "no error";
    } catch (const InputScriptError& e) {
        EXPECT_EQ(std::string(e.what()), path + ":2: unknown event 'bogus'");
    }
    {
        std::ofstream out(path);
        out << "0.1 tap 5 5\n";
    }
    EXPECT_EQ(loadInputScript(path).size(), 1u);
    // Up to 8 MiB is read whole, whatever piece of it the end falls in; a byte more is refused.
    for (const std::size_t size : {std::size_t{8} << 20, (std::size_t{8} << 20) + 1}) {
        SCOPED_TRACE(size);
        {
            // Binary mode keeps each newline a single byte on Windows too, so the file has exactly
            // the wanted size.
            std::ofstream out(path, std::ios::binary);
            const std::string line = "0.1 tap 5 5\n";
            // The sizes add up to the total: 2 for "# ", then the filler, 1 for its newline and 12
            // for the event line. The event stands at the very end, so a read that stopped short
            // would lose it.
            std::string text = "# " + std::string(size - 2 - line.size() - 1, 'x') + "\n" + line;
            out << text;
        }
        if (size == std::size_t{8} << 20) {
            EXPECT_EQ(loadInputScript(path).size(), 1u);
        } else {
            try {
                loadInputScript(path);
                ADD_FAILURE() << "no error";
            } catch (const InputScriptError& e) {
                EXPECT_EQ(std::string(e.what()), path + ": longer than 8 MiB");
            }
        }
    }
    std::remove(path.c_str());
    // The file has just been removed, so this load has nothing to open; it must throw and not
    // return an empty list.
    EXPECT_THROW(loadInputScript(path), InputScriptError);
}

} // namespace
} // namespace fw
