/*
 * Carries out a plan of steps by pressing keys or virtual pad buttons inside the runtime's input
 * read. attach hooks act into that read; act then runs once per read, lets go of the button held
 * from the frame before and, at the set pace, asks step whether the current plan entry is done.
 * step either pushes a button itself or leaves it to walkTo, which looks at the screen afresh each
 * time and makes at most one move. Any failure is written to stuck, which halts the plan but not
 * the recording of scenes.
 */
#include "Hands.h"

#include <cmath>
#include <memory>

#include "engine/input/Gamepads.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiSystem.h"
#include "game/ride/PlayerController.h"
#include "game/uikit/MenuNavigator.h"
#include "input/VirtualPad.h"

namespace playthrough {

namespace {
// A player's pace: a press at most every tenth of a second, held for one frame.
constexpr int kFramesPerAct = 6;
// Acts spent waiting for one step (a minute), and moves towards one button, before giving up.
constexpr int kPatience = 600;
constexpr int kMostMoves = 40;
// The hands' buttons (Up, Down, Left, Right, Tab, Confirm, Back, Pause, Jump) on each device.
constexpr fw::Key kKeys[] = {fw::Key::Up,    fw::Key::Down,   fw::Key::Left,   fw::Key::Right, fw::Key::Tab,
                             fw::Key::Enter, fw::Key::Escape, fw::Key::Escape, fw::Key::Space};
// push and letGo index both tables by the Button value, so their order must match that enum. Tab
// has no pad button, and A serves as both Confirm and Jump.
constexpr int kPadButtons[] = {
    SDL_CONTROLLER_BUTTON_DPAD_UP,    SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
    SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_INVALID,   SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,          SDL_CONTROLLER_BUTTON_START,     SDL_CONTROLLER_BUTTON_A};
} // namespace

Hands::Hands(Device device, std::vector<Step> plan) : device_(device), plan_(std::move(plan)) {}

// The index stays negative unless a virtual pad was attached, so keyboard hands have nothing to
// detach.
Hands::~Hands() {
    if (padIndex_ >= 0) SDL_JoystickDetachVirtual(padIndex_);
}

// A failure to open game-controller support or to attach the pad returns before the hook is
// installed, so act does not run at all. The hook captures this, so the hands must outlive the
// runtime's use of it.
void Hands::attach(fw::Runtime& rt) {
    if (device_ == Device::Pad) {
        // Without this hint SDL ignores joystick input while the program has no window in focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        auto pads = std::make_unique<fw::Gamepads>();
        std::string problem;
        if (!pads->open(problem)) {
            stuck = "no game-controller support: " + problem;
            return;
        }
        rt.setGamepads(std::move(pads));
        fw::Gamepads& added = *rt.gamepads();
        padIndex_ = attachVirtualPad();
        if (padIndex_ < 0) {
            stuck = std::string("no virtual pad: ") + SDL_GetError();
            return;
        }
        padButton(rt, SDL_CONTROLLER_BUTTON_INVALID, false); // the pad arrives and is opened
        // SDL finds a joystick by instance id only once it is open, so the arrival event must have
        // been handled by the call above.
        pad_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(padIndex_));
        if (added.connected() != 1) stuck = "the virtual pad was not opened";
    }
    // A hook set earlier is kept and runs first, so attaching the hands does not displace it.
    auto previous = rt.onInputRead;
    rt.onInputRead = [this, previous](fw::Runtime& r) {
        if (previous) previous(r);
        act(r);
    };
}

void Hands::act(fw::Runtime& rt) {
    // A scene started (a reload too) when its clock went back.
    const double sceneTime = rt.time().timeSinceLevelLoad();
    if (scenesSeen.empty() || sceneTime < sceneTime_) scenesSeen.push_back(rt.scenes().activeSceneName());
    sceneTime_ = sceneTime;
    // Comes before the pace and stuck checks, so a press lasts one frame and nothing stays held
    // when the plan ends or halts.
    if (held_) letGo(rt);
    if (++frame_ % kFramesPerAct != 0 || next_ >= plan_.size() || !stuck.empty()) return;
    if (step(rt, plan_[next_])) {
        ++next_;
        waited_ = moves_ = 0;
    } else if (++waited_ > kPatience && stuck.empty()) {
        // Reached only if step left stuck empty in this act, so a more exact reason given there is
        // not overwritten.
        stuck = "step " + std::to_string(next_) + " (" + plan_[next_].what + ") never came about";
    }
}

// Returns true when the step is done and the plan may move on; false means it is asked again at
// the next act.
bool Hands::step(fw::Runtime& rt, const Step& s) {
    using K = Step::Kind;
    switch (s.kind) {
    case K::Press:
        return walkTo(rt, s.what, true);
    case K::Select:
        return walkTo(rt, s.what, false);
    case K::Type:
        if (device_ == Device::Pad) {
            stuck = "a pad types nothing";
            return false;
        }
        rt.input().typeText(s.what);
        return true;
    case K::Confirm:
        push(rt, Button::Confirm);
        return true;
    case K::Back:
        push(rt, Button::Back);
        return true;
    case K::Pause:
        push(rt, Button::Pause);
        return true;
    case K::Ride: {
        fw::GameObject* o = rt.findWithTag("Player");
        auto* rider = o ? o->getComponent<PlayerController>() : nullptr;
        if (rider && rider->currentPlayerState == playerStates::alive) return true;
        // waited_ grows by one per act, so the presses come at acts 0, 3, 6 and so on, 18 frames
        // apart, until the rider is alive.
        if (rider && waited_ % 3 == 0) push(rt, Button::Jump); // the tutorial's presses, then the start
        return false;
    }
    case K::Scene: {
        // The plan names every scene start: this one is the start after the first scene and
        // the starts of the Scene steps before it.
        std::size_t earlier = 0;
        for (std::size_t i = 0; i < next_; ++i)
            earlier += plan_[i].kind == K::Scene ? 1 : 0;
        // For the first Scene step earlier is 0, so two starts must have been seen: the opening
        // scene and this one. The next Scene step needs three. The count must match exactly, so an
        // unexpected extra start leaves the step waiting until patience runs out.
        return scenesSeen.size() == earlier + 2 && scenesSeen.back() == s.what &&
               rt.time().timeSinceLevelLoad() > 0.5;
    }
    }
    return false;
}

bool Hands::walkTo(fw::Runtime& rt, const std::string& name, bool press) {
    auto* nav = rt.findObjectOfType<MenuNavigator>();
    auto* ui = rt.system<fw::UiSystem>();
    if (!nav || !ui) return false;
    const std::vector<MenuNavigator::Target> targets = nav->reachableButtons();
    const MenuNavigator::Target* goal = nullptr;
    const MenuNavigator::Target* from = nullptr;
    for (const auto& t : targets) {
        // If several reachable buttons share the name, the last one in the list is the goal.
        if (t.object->name() == name) goal = &t;
        if (t.object == ui->selected()) from = &t;
    }
    if (!goal) return false; // not on screen yet (or covered)
    if (from == goal) {
        if (press) push(rt, Button::Confirm);
        return true;
    }
    // Counts across the whole step, since only a finished step resets moves_: forty moves are
    // allowed and the next one gives up.
    if (++moves_ > kMostMoves) {
        stuck = "could not walk to " + name;
        return false;
    }
    if (device_ == Device::Keyboard) {
        push(rt, Button::Tab);
        return false;
    }
    // The d-pad towards the button, along the longer way first.
    const fw::Vec2 start = from ? from->centre
                                : fw::Vec2(static_cast<float>(rt.screen().width) / 2,
                                           static_cast<float>(rt.screen().height) / 2);
    // Screen y grows upwards here. A goal 300 to the right and 100 below gives (300, -100), so
    // Right is pushed; equal distances go to the vertical move.
    const fw::Vec2 d = goal->centre - start;
    if (!from)
        push(rt, Button::Down); // the first press lights the button nearest the centre
    else if (std::fabs(d.x) > std::fabs(d.y))
        push(rt, d.x > 0 ? Button::Right : Button::Left);
    else
        push(rt, d.y > 0 ? Button::Up : Button::Down);
    return false;
}

// Remembers the button so that act can release it on the next frame. There is room for one only,
// which suffices because a step pushes at most once per act.
void Hands::push(fw::Runtime& rt, Button b) {
    held_ = b;
    if (device_ == Device::Keyboard)
        rt.input().pressKey(kKeys[static_cast<int>(b)]);
    else
        padButton(rt, kPadButtons[static_cast<int>(b)], true);
}

// Must only be called while held_ has a value, as it is read unchecked; act tests this first.
void Hands::letGo(fw::Runtime& rt) {
    const Button b = *held_;
    held_.reset();
    if (device_ == Device::Keyboard)
        rt.input().releaseKey(kKeys[static_cast<int>(b)]);
    else
        padButton(rt, kPadButtons[static_cast<int>(b)], false);
}

void Hands::padButton(fw::Runtime& rt, int button, bool down) {
    if (pad_ && button != SDL_CONTROLLER_BUTTON_INVALID)
        SDL_JoystickSetVirtualButton(pad_, button, down ? 1 : 0);
    // A virtual button's new state takes effect, and its event is queued, only at this update.
    SDL_JoystickUpdate();
    auto* pads = rt.gamepads();
    SDL_Event e;
    // Empties the whole SDL queue, whatever the kind of event, so the press reaches the input
    // within this same frame.
    while (SDL_PollEvent(&e))
        if (pads) pads->handle(e, rt.input());
}

} // namespace playthrough
