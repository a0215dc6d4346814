/*
 * Turns SDL controller events into key presses and a stick position on an Input. Each pad lists
 * the keys it holds, and button, trigger and stick changes all go through press and release, which
 * keep that list and the Input in step; this is what lets a removed pad give its keys back. Stick
 * values are stored per pad and published as one sum. open starts the SDL subsystem the events
 * come from, and handle then takes them one at a time.
 */
#include "engine/input/Gamepads.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
float axisValue(Sint16 raw) {
    // The lowest raw value, -32768, would land just below -1 without the clamp. Half travel, 0.5,
    // becomes (0.5 - 0.25) / 0.75, about 0.33, so the press threshold of 0.6 is reached at 0.7 of
    // the real travel.
    const float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    if (std::fabs(v) < Gamepads::kDeadZone) return 0;
    // Rescaled past the dead zone, so that the lean starts gently.
    return std::copysign((std::fabs(v) - Gamepads::kDeadZone) / (1 - Gamepads::kDeadZone), v);
}
} // namespace

bool Gamepads::open(std::string& problem) {
    // A repeated call must not start the subsystem again, since the destructor quits it just once.
    if (opened_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        problem = SDL_GetError();
        return false;
    }
    opened_ = true;
    // Pads already plugged in arrive as device-added events once events are pumped.
    return true;
}

Gamepads::~Gamepads() {
    // Controllers are closed while their subsystem is still running. Held keys are not released
    // here, as there is no Input to tell.
    for (auto& [id, pad] : pads_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
    pads_.clear();
    if (opened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::span<const Key> Gamepads::keysForButton(int button) {
    // Static storage is needed: the returned span points into these arrays after the call ends.
    static constexpr Key up[] = {Key::Up}, down[] = {Key::Down}, left[] = {Key::Left}, right[] = {Key::Right};
    static constexpr Key a[] = {Key::Enter, Key::PadA}, b[] = {Key::PadB}, x[] = {Key::PadX},
                         y[] = {Key::PadY};
    static constexpr Key start[] = {Key::PadStart}, back[] = {Key::PadBack};
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return right;
    case SDL_CONTROLLER_BUTTON_A:
        return a;
    case SDL_CONTROLLER_BUTTON_B:
        return b;
    case SDL_CONTROLLER_BUTTON_X:
        return x;
    case SDL_CONTROLLER_BUTTON_Y:
        return y;
    case SDL_CONTROLLER_BUTTON_START:
        return start;
    case SDL_CONTROLLER_BUTTON_BACK:
        return back;
    default:
        return {};
    }
}

int Gamepads::rumble(double seconds) {
    // SDL takes whole milliseconds: 0.25 s becomes 250, a negative time 0, and anything above 10 s
    // is cut to 10000.
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.0, 10.0) * 1000.0);
    int rumbled = 0;
    for (auto& [id, pad] : pads_)
        if (pad.controller && SDL_GameControllerRumble(pad.controller, 0xFFFF, 0xFFFF, ms) == 0) ++rumbled;
    return rumbled;
}

void Gamepads::trigger(Pad& pad, Key k, float value, Input& input) {
    // Pressed far in, let go well out: a trigger resting half way neither chatters nor sticks.
    const bool held = std::ranges::find(pad.held, k) != pad.held.end();
    // Between 0.35 and 0.6 nothing changes: a trigger at 0.5 stays up on the way in and stays held
    // on the way out.
    if (value >= kPressAt && !held) press(pad, k, input);
    if (value < kReleaseAt && held) release(pad, k, input);
}

void Gamepads::press(Pad& pad, Key k, Input& input) {
    // A key is listed at most once per pad, so a single release clears it.
    if (std::ranges::find(pad.held, k) != pad.held.end()) return;
    pad.held.push_back(k);
    input.pressKey(k);
}

void Gamepads::release(Pad& pad, Key k, Input& input) {
    auto it = std::ranges::find(pad.held, k);
    if (it == pad.held.end()) return;
    pad.held.erase(it);
    input.releaseKey(k);
}

void Gamepads::stickKeys(Pad& pad, Input& input) {
    // Each direction is tested on its own, so one event can swap them: a jump from -0.8 to 0.8
    // releases the negative key and presses the positive one.
    auto drive = [&](float v, Key negative, Key positive) {
        const bool heldNeg = std::ranges::find(pad.held, negative) != pad.held.end();
        const bool heldPos = std::ranges::find(pad.held, positive) != pad.held.end();
        if (v <= -kPressAt && !heldNeg) press(pad, negative, input);
        if (v > -kReleaseAt && heldNeg) release(pad, negative, input);
        if (v >= kPressAt && !heldPos) press(pad, positive, input);
        if (v < kReleaseAt && heldPos) release(pad, positive, input);
    };
    drive(pad.axisX, Key::Left, Key::Right);
    drive(pad.axisY, Key::Down, Key::Up);
}

void Gamepads::publishStick(Input& input) const {
    // Two pads pushed 0.7 to the right add up to 1.4 and give 1; with no pads left the sum is zero
    // and the stick returns to the centre.
    Vec2 sum{0, 0};
    for (const auto& [id, pad] : pads_)
        sum = sum + Vec2(pad.axisX, pad.axisY);
    input.setGamepadStick({std::clamp(sum.x, -1.0f, 1.0f), std::clamp(sum.y, -1.0f, 1.0f)});
}

void Gamepads::close(SDL_JoystickID id, Input& input) {
    auto it = pads_.find(id);
    if (it == pads_.end()) return;
    Pad& pad = it->second;
    // Loops over a copy, because release erases from pad.held.
    for (Key k : std::vector<Key>(pad.held))
        release(pad, k, input);
    if (pad.controller) SDL_GameControllerClose(pad.controller);
    // Erased before publishing, so that the lost pad's stick no longer counts in the sum.
    pads_.erase(it);
    publishStick(input);
}

bool Gamepads::handle(const SDL_Event& e, Input& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
        if (!c) return true;
        // When a pad is added, SDL's "which" is a device index; the later events carry the
        // instance id, so that is what the map is keyed by.
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        if (pads_.contains(id)) {
            // SDL counts opens of one device, so this gives back the second open and leaves the
            // stored controller usable.
            SDL_GameControllerClose(c); // the same pad announced twice
            return true;
        }
        pads_[id].controller = c;
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        close(e.cdevice.which, input);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        auto it = pads_.find(e.cbutton.which);
        // Events of a pad that is not in the map are still a gamepad's, so they count as handled.
        if (it == pads_.end()) return true;
        for (Key k : keysForButton(e.cbutton.button)) {
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                press(it->second, k, input);
            else
                release(it->second, k, input);
        }
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        auto it = pads_.find(e.caxis.which);
        if (it == pads_.end()) return true;
        Pad& pad = it->second;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            pad.axisX = axisValue(e.caxis.value);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            pad.axisY = -axisValue(e.caxis.value); // SDL's y grows downwards
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                 e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            // Triggers rest at 0 and get no dead zone; the press and release thresholds apply to
            // their travel directly.
            const float v = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, 0.0f, 1.0f);
            trigger(pad,
                    e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? Key::PadLeftTrigger
                                                                    : Key::PadRightTrigger,
                    v, input);
            return true;
        } else
            return true;
        stickKeys(pad, input);
        publishStick(input);
        return true;
    }
    default:
        return false;
    }
}

} // namespace fw
