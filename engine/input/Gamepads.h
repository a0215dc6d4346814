#pragma once
// Gamepads through SDL's game-controller interface, fed into an Input as keys: the d-pad as the
// arrow keys, A also as Enter (the menus' confirm), the face buttons, Start, Back and the triggers as the
// pad keys the action map binds (jump, duck, pause, the menus' back), and the left stick as an
// axis (and, pushed far enough, as the arrow keys too).
//
// Pads come and go at any time: one plugged in is opened, one pulled out is closed and every key
// it held is let go, so that nothing stays pressed.
#include <SDL2/SDL.h>

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace fw {

class Gamepads {
  public:
    static constexpr float kDeadZone = 0.25f;  // stick travel ignored around the centre
    static constexpr float kPressAt = 0.6f;    // stick travel that presses an arrow key
    static constexpr float kReleaseAt = 0.35f; // ... and lets it go again

    /// Opens the game-controller subsystem; false (and a reason) when SDL refuses.
    bool open(std::string& problem);
    Gamepads() = default;
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// One SDL event; true when it was a gamepad's.
    bool handle(const SDL_Event& event, Input& input);
    std::size_t connected() const { return pads_.size(); }

    /// The keys a game-controller button stands for (none for a button the game ignores).
    static std::span<const Key> keysForButton(int button);
    /// Rumbles every pad that can, at full strength; the number of pads that did.
    int rumble(double seconds);

  private:
    struct Pad {
        SDL_GameController* controller = nullptr;
        std::vector<Key> held;      // keys this pad holds down now
        float axisX = 0, axisY = 0; // the left stick, dead zone applied, y up
    };
    void press(Pad& pad, Key k, Input& input);
    void release(Pad& pad, Key k, Input& input);
    void stickKeys(Pad& pad, Input& input);
    void trigger(Pad& pad, Key k, float value, Input& input);
    void publishStick(Input& input) const;
    void close(SDL_JoystickID id, Input& input);

    std::map<SDL_JoystickID, Pad> pads_;
    bool opened_ = false;
};

} // namespace fw
