#pragma once
// A player's hands on a keyboard alone or on a pad alone (SDL's virtual gamepad, read through
// the game's own Gamepads): no pointer. It reads the screen as a player does (which buttons a tap
// could reach now, which one is lit) and presses keys or pad buttons to walk to the next button
// of its plan and press it: Tab on a keyboard, the d-pad towards the button on a pad, then Enter
// or A. It acts in the input step of the frame, where the platform's own keys arrive.
#include <SDL2/SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Runtime.h"

namespace playthrough {

enum class Device { Keyboard, Pad };

struct Step {
    enum class Kind {
        Press,   // walk to the named button (waiting until it is on screen) and press it
        Select,  // walk to it only (an input field takes the keyboard focus)
        Type,    // type the text, as on a keyboard, into the field with the focus
        Confirm, // Enter / A
        Back,    // Escape / B
        Pause,   // Escape / Start, in the ride
        Ride,    // jump until the tutorial lets the rider go, then leave the bike alone
        Scene,   // wait until the named scene has started (again): the plan names every start
    };
    Kind kind;
    std::string what = {};
};

class Hands {
  public:
    Hands(Device device, std::vector<Step> plan);
    ~Hands();
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    /// Plugs the pad in (for Device::Pad) and takes part in the runtime's input step from now on.
    void attach(fw::Runtime& rt);

    std::size_t stepsDone() const { return next_; }
    const std::vector<Step>& plan() const { return plan_; }
    std::vector<std::string> scenesSeen; // every scene the hands saw start, in order
    std::string stuck;                   // why the plan stopped early, if it did

  private:
    enum class Button { Up, Down, Left, Right, Tab, Confirm, Back, Pause, Jump };
    void act(fw::Runtime& rt);
    bool step(fw::Runtime& rt, const Step& s);
    bool walkTo(fw::Runtime& rt, const std::string& name, bool press);
    void push(fw::Runtime& rt, Button b);
    void letGo(fw::Runtime& rt);
    void padButton(fw::Runtime& rt, int button, bool down);

    Device device_;
    std::vector<Step> plan_;
    std::size_t next_ = 0;
    std::optional<Button> held_;
    int frame_ = 0;
    double sceneTime_ = 0;
    int waited_ = 0; // frames spent on the current step
    int moves_ = 0;  // moves made towards the current button
    SDL_Joystick* pad_ = nullptr;
    int padIndex_ = -1;
};

} // namespace playthrough
