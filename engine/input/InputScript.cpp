/*
 * Turns the text of an input script into timed events and plays them into an Input frame by frame.
 * loadInputScript() reads a bounded file and hands it to parseInputScript(), which gives each line
 * with content its own LineParser; parseEvent() then takes the fields off the front in order. The
 * player sorts the events by time, and each update() first finishes what earlier frames began,
 * then starts what has come due. start() leaves the second half of a press or swipe with add(),
 * which queues it in pending_ or holds_ for advance() to complete on a later frame.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/app/ReadLimited.h"

namespace fw {
namespace {

// Headless frame times are sums of float steps; an event written for 0.5 s must not slip a
// frame because the clock reads 0.4999999.
constexpr double kTimeSlack = 1e-4;

// Scripts are written by hand or by tools for rides of minutes; anything far longer is a mistake
// (or /dev/zero).
constexpr std::size_t kMaxScriptBytes = 8u << 20;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// A view into s, not a copy. Carriage returns count as blanks here, though not in isBlank().
std::string_view trim(std::string_view s) {
    while (!s.empty() && (isBlank(s.front()) || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Cuts a comment: `#` at the start or after a blank.
std::string_view withoutComment(std::string_view s) {
    // In `button Gate#2 # note` the first # follows a letter and stays; the second follows a
    // blank, so `button Gate#2 ` is left.
    for (std::size_t i = 0; i < s.size(); ++i)
        if (s[i] == '#' && (i == 0 || isBlank(s[i - 1]))) return s.substr(0, i);
    return s;
}

// The next blank-separated word of rest, taken off its front; "" at the end of the line.
std::string_view takeWord(std::string_view& rest) {
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !isBlank(rest[n]))
        ++n;
    // Taken before rest moves on. The blank behind the word stays in rest for the next call to
    // skip.
    const std::string_view word = rest.substr(0, n);
    rest.remove_prefix(n);
    return word;
}

// Reads one line from left to right: each reading method takes its field off the front of rest_,
// so calls must follow the order of the fields. It holds only views, so the file name and the line
// must outlive it.
class LineParser {
  public:
    LineParser(std::string_view file, int line, std::string_view rest)
        : file_(file), line_(line), rest_(rest) {}

    [[noreturn]] void fail(const std::string& problem) const {
        throw InputScriptError(std::string(file_) + ":" + std::to_string(line_) + ": " + problem);
    }

    // usage doubles as the error message when the line has run out of words.
    std::string_view word(std::string_view usage) {
        const std::string_view w = takeWord(rest_);
        if (w.empty()) fail(std::string(usage));
        return w;
    }

    // An object's or method's name: a word, or text in double quotes for names with blanks, in
    // which \" stands for a quote and \\ for a backslash.
    std::string name(std::string_view usage) {
        while (!rest_.empty() && isBlank(rest_.front()))
            rest_.remove_prefix(1);
        if (rest_.empty() || rest_.front() != '"') return std::string(word(usage));
        std::string out;
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            const char c = rest_[i];
            if (c == '\\' && i + 1 < rest_.size() && (rest_[i + 1] == '"' || rest_[i + 1] == '\\')) {
                out += rest_[++i];
            } else if (c == '"') {
                // `"Play"x` is refused instead of being split into a name and a stray word.
                if (i + 1 < rest_.size() && !isBlank(rest_[i + 1]))
                    fail("a blank must follow the closing quote");
                // i is the index of the closing quote, so i + 1 takes that quote off as well.
                rest_.remove_prefix(i + 1);
                if (out.empty()) fail(std::string(usage));
                return out;
            } else {
                out += c;
            }
        }
        fail("a quoted name without its closing quote");
    }

    double number(std::string_view usage, std::string_view what) {
        const std::string_view w = word(usage);
        double v = 0;
        const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
        // from_chars stops at the first character it cannot use, so the end test is what refuses
        // `1.5s`. It also accepts `inf` and `nan`, which isfinite() turns away.
        if (ec != std::errc{} || end != w.data() + w.size() || !std::isfinite(v))
            fail("bad number '" + std::string(w) + "' for " + std::string(what));
        return v;
    }

    double duration(std::string_view usage) {
        const double d = number(usage, "DUR");
        if (d < 0) fail("DUR must not be negative");
        return d;
    }

    Key key(std::string_view usage) {
        const std::string_view w = word(usage);
        const auto k = keyFromName(w);
        if (!k) fail("unknown key '" + std::string(w) + "'");
        return *k;
    }

    Vec2 point(std::string_view usage, std::string_view x, std::string_view y) {
        // Two statements, so that X is taken off the line before Y.
        const double px = number(usage, x);
        const double py = number(usage, y);
        return {static_cast<float>(px), static_cast<float>(py)};
    }

    // What is left, verbatim but for the blanks around it.
    std::string rest() { return std::string(trim(rest_)); }

    // For events with a fixed number of fields: called after the last one, so that a surplus word
    // is an error and not silently dropped.
    void end() {
        const std::string_view w = takeWord(rest_);
        if (!w.empty()) fail("unexpected '" + std::string(w) + "' at the end of the line");
    }

    void cutComment() { rest_ = withoutComment(rest_); }

  private:
    std::string_view file_;
    int line_;
    std::string_view rest_;
};

struct EventName {
    std::string_view name;
    ScriptEvent::Type type;
};

// Matched exactly, letter case included: `Tap` is an unknown event.
constexpr EventName kEventNames[] = {
    {"tap", ScriptEvent::Type::Tap},         {"down", ScriptEvent::Type::Down},
    {"up", ScriptEvent::Type::Up},           {"move", ScriptEvent::Type::Move},
    {"swipe", ScriptEvent::Type::Swipe},     {"key", ScriptEvent::Type::Key},
    {"keydown", ScriptEvent::Type::KeyDown}, {"keyup", ScriptEvent::Type::KeyUp},
    {"hold", ScriptEvent::Type::Hold},       {"button", ScriptEvent::Type::Button},
    {"text", ScriptEvent::Type::Text},       {"host", ScriptEvent::Type::Host},
    {"type", ScriptEvent::Type::Type},
};

// One line that holds an event (not blank, not a comment).
ScriptEvent parseEvent(LineParser& p) {
    ScriptEvent e;
    using T = ScriptEvent::Type;
    const double time = p.number("missing time", "the time");
    if (time < 0) p.fail("the time must not be negative");
    e.time = time;

    const std::string_view kind = p.word("missing event after the time");
    // The comment has not been cut yet at this point, so `0.5 # note` delivers the # as the event
    // word. word() never returns an empty view, so front() has a character to read.
    if (kind.front() == '#') p.fail("missing event after the time");
    const auto* found = std::find_if(std::begin(kEventNames), std::end(kEventNames),
                                     [&](const EventName& n) { return n.name == kind; });
    if (found == std::end(kEventNames)) p.fail("unknown event '" + std::string(kind) + "'");
    e.type = found->type;

    // Text and type return before cutComment(), so a # in their string is kept. Text may have an
    // empty string; type may not.
    if (e.type == T::Text) {
        e.name = p.name("text needs NAME STRING");
        e.text = p.rest();
        return e;
    }
    if (e.type == T::Type) {
        e.text = p.rest();
        if (e.text.empty()) p.fail("type needs STRING");
        return e;
    }
    p.cutComment();
    switch (e.type) {
    case T::Tap:
        e.position = p.point("tap needs X Y", "X", "Y");
        break;
    case T::Down:
        e.position = p.point("down needs X Y", "X", "Y");
        break;
    case T::Up:
        e.position = p.point("up needs X Y", "X", "Y");
        break;
    case T::Move:
        e.position = p.point("move needs X Y", "X", "Y");
        break;
    case T::Swipe:
        e.position = p.point("swipe needs X1 Y1 X2 Y2 DUR", "X1", "Y1");
        e.end = p.point("swipe needs X1 Y1 X2 Y2 DUR", "X2", "Y2");
        e.duration = p.duration("swipe needs X1 Y1 X2 Y2 DUR");
        break;
    case T::Key:
        e.key = p.key("key needs KEY");
        break;
    case T::KeyDown:
        e.key = p.key("keydown needs KEY");
        break;
    case T::KeyUp:
        e.key = p.key("keyup needs KEY");
        break;
    case T::Hold:
        e.key = p.key("hold needs KEY DUR");
        e.duration = p.duration("hold needs KEY DUR");
        break;
    case T::Button:
        e.name = p.name("button needs NAME");
        break;
    case T::Host: {
        e.name = p.name("host needs OBJECT METHOD [ARG]");
        e.method = p.name("host needs OBJECT METHOD [ARG]");
        // The rest of the line is the argument, hence the return before end(). With nothing left,
        // as in `host Door open`, arg stays unset instead of holding an empty string.
        std::string arg = p.rest();
        if (!arg.empty()) e.arg = std::move(arg);
        return e;
    }
    // Both have returned above; they are listed so that the switch names every type.
    case T::Text:
    case T::Type:
        break;
    }
    p.end();
    return e;
}

} // namespace

// Stops at the first bad line by throwing, so a caller gets either all events or none. The events
// come back in file order; sorting is left to the player.
std::vector<ScriptEvent> parseInputScript(std::string_view source, std::string_view fileName) {
    std::vector<ScriptEvent> events;
    // A UTF-8 byte order mark would otherwise stick to the first time and make it a bad number.
    if (source.starts_with("\xEF\xBB\xBF")) source.remove_prefix(3);
    int lineNumber = 0;
    while (!source.empty() || lineNumber == 0) {
        ++lineNumber;
        const std::size_t eol = source.find('\n');
        std::string_view line = source.substr(0, eol);
        // The last line may lack a newline. npos + 1 would wrap to 0, remove nothing and keep the
        // loop running for ever.
        source.remove_prefix(eol == std::string_view::npos ? source.size() : eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        const std::string_view content = trim(line);
        // Skipped lines have already been counted, so line numbers in errors and in e.line match
        // the file.
        if (content.empty() || content.front() == '#') continue;
        LineParser p(fileName, lineNumber, content);
        ScriptEvent e = parseEvent(p);
        e.line = lineNumber;
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<ScriptEvent> loadInputScript(const std::string& path) {
    std::error_code ec;
    // With ec the test does not throw; a path that does not exist gives false and is reported by
    // the open below.
    if (std::filesystem::is_directory(path, ec))
        throw InputScriptError(path + ": a folder, not an input script");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputScriptError(path + ": cannot open the input script");
    const std::string text = readLimited(in, kMaxScriptBytes);
    if (in.bad()) throw InputScriptError(path + ": cannot read the input script");
    // Exactly 8 MiB still passes. The test relies on readLimited() returning more than the limit
    // when the file is longer.
    if (text.size() > kMaxScriptBytes)
        throw InputScriptError(path + ": longer than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
    return parseInputScript(text, path);
}

// ---- InputScriptPlayer ---------------------------------------------------------------------

InputScriptPlayer::InputScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
    // Stable, so that a `down` and an `up` written for the same time keep their file order.
    // update() walks the list only forwards and needs it sorted.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
}

void InputScriptPlayer::update(double now, Input& input) {
    // Finish what earlier frames started before anything new goes down, so a tap's release
    // and the next press of the same frame arrive in that order.
    std::vector<Pending> due;
    // Holds leave the queue by release time, but must finish in the order they started. If number
    // 3 was due at 1.0 and number 1 at 1.2, a frame at 1.3 pops 3 first, and the sort below puts 1
    // back in front.
    while (!holds_.empty() && holds_.top().until <= now + kTimeSlack) {
        due.push_back(holds_.top());
        holds_.pop();
    }
    std::ranges::sort(due, {}, &Pending::order);
    std::vector<Pending> carried;
    // Emptying pending_ first lets the loop below put unfinished entries back. They return in
    // ascending order, and later additions get higher numbers, so pending_ stays sorted as the
    // merge requires.
    carried.swap(pending_);
    std::vector<Pending> inOrder;
    inOrder.reserve(carried.size() + due.size());
    std::ranges::merge(carried, due, std::back_inserter(inOrder), {}, &Pending::order, &Pending::order);
    for (auto& p : inOrder)
        if (!advance(p, now, input)) pending_.push_back(std::move(p));

    // Runs after the releases, so what starts here is finished on the next update() at the
    // earliest. After a jump from 0.2 to 0.9, events at 0.5 and 0.8 both start on this frame.
    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlack)
        start(events_[next_++], now, input);
}

void InputScriptPlayer::start(const ScriptEvent& e, double now, Input& input) {
    using T = ScriptEvent::Type;
    switch (e.type) {
    case T::Tap:
        input.pointerPress(e.position);
        add({.kind = Pending::Kind::PointerUp, .to = e.position});
        break;
    case T::Down:
        input.pointerPress(e.position);
        break;
    case T::Up:
        input.pointerRelease(e.position);
        break;
    case T::Move:
        input.pointerMove(e.position);
        break;
    case T::Swipe:
        input.pointerPress(e.position);
        // Timed from the frame it began, not from e.time, so a late start does not shorten the
        // swipe. Here until holds a length, not a point in time.
        add({.kind = Pending::Kind::Swipe,
             .from = e.position,
             .to = e.end,
             .start = now,
             .until = e.duration});
        break;
    case T::Key:
        input.pressKey(e.key);
        // until stays 0, so the key is already due at the next update().
        add({.kind = Pending::Kind::KeyUp, .key = e.key});
        break;
    case T::KeyDown:
        input.pressKey(e.key);
        break;
    case T::KeyUp:
        input.releaseKey(e.key);
        break;
    case T::Hold:
        input.pressKey(e.key);
        // Counted from the written time: a hold at 1.0 for 0.5 ends at 1.5 even if its frame came
        // at 1.02.
        add({.kind = Pending::Kind::KeyUp, .key = e.key, .until = e.time + e.duration});
        break;
    case T::Button:
        if (onButtonDown) onButtonDown(e.name);
        add({.kind = Pending::Kind::ButtonUp, .name = e.name});
        break;
    case T::Text:
        if (onText) onText(e.name, e.text);
        break;
    case T::Host:
        if (onHost) onHost(e.name, e.method, e.arg);
        break;
    case T::Type:
        // Typed as on a keyboard: it goes to whichever field has the focus.
        input.typeText(e.text);
        break;
    }
}

void InputScriptPlayer::add(Pending p) {
    // The counter is never reset, so each number is unique and settles ties between holds due at
    // the same time.
    p.order = started_++;
    // Only key releases may enter holds_, which sorts by until as a time; a swipe's until is a
    // length.
    if (p.kind == Pending::Kind::KeyUp)
        holds_.push(std::move(p));
    else
        pending_.push_back(std::move(p));
}

// False means the entry must be kept for another frame; update() then puts it back into pending_.
bool InputScriptPlayer::advance(Pending& p, double now, Input& input) {
    switch (p.kind) {
    case Pending::Kind::PointerUp:
        input.pointerRelease(p.to);
        return true;
    case Pending::Kind::KeyUp:
        // The same limit as in update(), so a key popped from holds_ goes up at once.
        if (now + kTimeSlack < p.until) return false;
        input.releaseKey(p.key);
        return true;
    case Pending::Kind::ButtonUp:
        if (onButtonUp) onButtonUp(p.name);
        return true;
    case Pending::Kind::Swipe: {
        // The release comes one frame after the move to the end, so the pointer spends a frame
        // there while still pressed.
        if (p.arrived) {
            input.pointerRelease(p.to);
            return true;
        }
        const double length = p.until;
        // A swipe begun at 1.0 with length 0.5 gives f = 0.5 at 1.25, the midpoint, and 1.0 at
        // 1.5. Length 0 skips the division and arrives on the first frame after the press.
        const double f = length > 0 ? (now - p.start) / length : 1.0;
        // f is a share of the way, so the slack here is a fraction of the swipe's length, not
        // seconds.
        if (f + kTimeSlack >= 1.0) {
            input.pointerMove(p.to);
            p.arrived = true;
        } else {
            input.pointerMove(p.from + (p.to - p.from) * static_cast<float>(f < 0 ? 0 : f));
        }
        return false;
    }
    }
    return true;
}

} // namespace fw
