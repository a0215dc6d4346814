#include "game/host/DesktopHost.h"

#include <charconv>

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "game/host/HostComponents.h"
#include "game/host/Vibration.h"
#include "game/host/WindowShake.h"

namespace {

// Why the play timer ends play, by the number in "quitGameN".
const char* quitReason(char n) {
    switch (n) {
    case '1':
        return "a minor's time for the day is used up";
    case '2':
        return "a minor's holiday time is used up";
    case '3':
        return "guest play is locked";
    case '4':
        return "the guest trial hour is used up";
    case '5':
        return "no play at night";
    default:
        return nullptr;
    }
}

// The coin entry points, the wallet's first: it also refreshes the balance on screen.
constexpr const char* kCoinEntryPoints[] = {"TotalCurrency", "Sorvo"};
constexpr const char* kCoinMethod = "AddCoinSV";

} // namespace

DesktopHost::DesktopHost(fw::Runtime& rt, WindowShake* shake) : rt_(rt), shake_(shake) {}

DesktopHost::~DesktopHost() {
    Vibration::forgetHost(this);
}

std::string DesktopHost::answer(std::string_view method, const std::vector<std::string>& args) {
    if (method == "getSystemService") return !args.empty() && args[0] == kVibrator ? kVibrator : "";
    if (method == "vibrate") {
        long long ms = 0;
        if (!args.empty()) std::from_chars(args[0].data(), args[0].data() + args[0].size(), ms);
        if (shake_) shake_->start(rt_, static_cast<double>(ms) / 1000.0);
        return {};
    }
    if (method == "cancel") {
        if (shake_) shake_->stop();
        return {};
    }
    if (method.size() == 9 && method.starts_with("quitGame") && quitReason(method[8])) {
        endPlay(method);
        return {};
    }
    if (method == "JniCoin") grantVideoReward();
    if (method == "xuanze") runPlayTimerChecks();
    return {};
}

void DesktopHost::runPlayTimerChecks() {
    if (endAt_) {
        if (rt_.time().unscaledTime() >= *endAt_) {
            rt_.log().write("Host: the board has been up for " +
                            std::to_string(static_cast<int>(kBoardSeconds)) + " s; play ends");
            rt_.device().quit();
        }
        return;
    }
    // On the verification scene the player is not playing yet: the form and the minor's own
    // boards speak there. From the home scene on, the checks act as a phone host's would.
    if (rt_.scenes().activeSceneIndex() <= 0) return;
    // The stored verification result: 2 a minor, 0 never verified; adults are not checked. It is
    // read before the timer is looked for: the timer asks every frame, and for an adult the walk
    // over the scene would be wasted.
    const int underAge = rt_.prefs().getInt("UnderAge", 0);
    if (underAge != 0 && underAge != 2) return;
    // The timer asks every frame: the one found last answers while it runs, and only then is the
    // scene walked for another (the walk, and finding its methods by name, were most of a long
    // ride's instructions).
    fw::Component* timer = timer_.get();
    if (!timer || !timer->isRunning()) {
        timer = findRunningComponent(rt_, "jishiqi");
        timer_ = timer;
        if (!timer) return;
        minorCheck_ = timer->findMethod("weichengnianren");
        guestCheck_ = timer->findMethod("youketiyan");
        nightCheck_ = timer->findMethod("wanshangbunnengwanyouxi");
    }
    if (const auto& check = underAge == 2 ? minorCheck_ : guestCheck_) check({});
    if (nightCheck_) nightCheck_({});
}

void DesktopHost::endPlay(std::string_view method) {
    if (endAt_) return; // the checks call again while the condition holds; the end is on its way
    const std::string why = "Host: " + std::string(method) + ": play ends, " + quitReason(method.back());
    // The player reads why before the window goes: the time-keeper's board that says it (a
    // minor's or a guest's), with the game stopped behind it, until its exit button or the while
    // is over.
    fw::Component* keeper = findRunningComponent(rt_, "TimerManager");
    if (!keeper || !keeper->callMethod("ShowEndOfPlayBoard", method)) {
        rt_.log().write(why);
        rt_.device().quit();
        return;
    }
    rt_.log().write(why + ", once the player leaves the board");
    endAt_ = rt_.time().unscaledTime() + kBoardSeconds;
}

void DesktopHost::grantVideoReward() {
    for (const char* cls : kCoinEntryPoints) {
        if (fw::Component* found = findRunningComponent(rt_, cls)) {
            rt_.log().write("Host: JniCoin: the reward goes through " + std::string(cls) + "." + kCoinMethod +
                            " on " + found->gameObject().path());
            found->callMethod(kCoinMethod);
            return;
        }
    }
    rt_.log().write("Host: JniCoin: no coin entry point in this scene; the reward is lost");
}
