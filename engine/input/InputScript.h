#pragma once
// Scripted input: a text file of timed events that stands in for the player's hands in
// headless runs and tests.
//
// One event a line, times in unscaled seconds since start:
//     T tap X Y | down X Y | up X Y | move X Y       pointer at screen pixel (X, Y), origin bottom left
//     T swipe X1 Y1 X2 Y2 DUR                        press at 1, move to 2 over DUR seconds, release
//     T key KEY | keydown KEY | keyup KEY
//     T hold KEY DUR
//     T button NAME                                  press and release the UI element of object NAME
//     T text NAME STRING                             STRING: the rest of the line, UTF-8
//     T host OBJECT METHOD [ARG]                     ARG: the rest of the line, if any
// `#` at the start of a line or after a blank starts a comment, except within a text line's
// STRING, which runs to the end of the line. NAME, OBJECT and METHOD are one word, or text in
// double quotes for names with blanks ("Play Button"; \" and \\ inside stand for " and \).
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"
#include "engine/math/Math.h"

namespace fw {

/// A script that cannot be read; what() is "FILE:LINE: problem".
class InputScriptError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct ScriptEvent {
    enum class Type { Tap, Down, Up, Move, Swipe, Key, KeyDown, KeyUp, Hold, Button, Text, Host, Type };

    double time = 0; // unscaled seconds since start
    Type type = Type::Tap;
    Vec2 position{0, 0};            // tap, down, up, move; a swipe's start
    Vec2 end{0, 0};                 // a swipe's end
    double duration = 0;            // swipe, hold
    Key key = Key::Space;           // key, keydown, keyup, hold
    std::string name;               // button, text: the object's name; host: OBJECT
    std::string text;               // text, type: STRING
    std::string method;             // host: METHOD
    std::optional<std::string> arg; // host: ARG
    int line = 0;                   // where it was written
};

/// Reads a script; fileName only names the source in errors. Throws InputScriptError.
std::vector<ScriptEvent> parseInputScript(std::string_view source, std::string_view fileName = "<input>");
/// Reads the script file at path. Throws InputScriptError (also when the file cannot be read).
std::vector<ScriptEvent> loadInputScript(const std::string& path);

/// Plays a script into an Input, frame by frame. An event acts on the first frame at or after
/// its time; a tap, key or button press goes down on that frame and up on the next.
class InputScriptPlayer {
  public:
    explicit InputScriptPlayer(std::vector<ScriptEvent> events = {});

    /// Call once a frame, after input.beginFrame() and the live events.
    void update(double unscaledTime, Input& input);
    /// Every event played and every press let go.
    bool finished() const { return next_ == events_.size() && pending_.empty() && holds_.empty(); }
    /// What a frame goes through: the presses and swipes under way, not the keys held for later.
    std::size_t activeCount() const { return pending_.size(); }

    std::function<void(const std::string& name)> onButtonDown;
    std::function<void(const std::string& name)> onButtonUp;
    std::function<void(const std::string& name, const std::string& text)> onText;
    std::function<void(const std::string& object, const std::string& method,
                       const std::optional<std::string>& arg)>
        onHost;

  private:
    // Something started on an earlier frame that still has to finish.
    struct Pending {
        enum class Kind { PointerUp, KeyUp, ButtonUp, Swipe } kind = Kind::PointerUp;
        Key key = Key::Space;
        Vec2 from{0, 0}, to{0, 0};
        double start = 0, until = 0; // KeyUp: not before `until`; Swipe: start and length
        std::string name = {};
        bool arrived = false;    // Swipe: reached its end, lets go on the next frame
        std::uint64_t order = 0; // when it started: what comes due on one frame finishes in this order
    };
    struct LaterFirst {
        bool operator()(const Pending& a, const Pending& b) const {
            return a.until != b.until ? a.until > b.until : a.order > b.order;
        }
    };
    void start(const ScriptEvent& e, double now, Input& input);
    void add(Pending p);
    bool advance(Pending& p, double now, Input& input); // true when done

    std::vector<ScriptEvent> events_; // in time order, ties in file order
    std::size_t next_ = 0;
    std::vector<Pending> pending_; // acted on every frame, in the order they started
    // Keys to let go at a time, soonest on top: a frame looks only at those that are due.
    std::priority_queue<Pending, std::vector<Pending>, LaterFirst> holds_;
    std::uint64_t started_ = 0;
};

} // namespace fw
