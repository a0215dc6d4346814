/*
 * Carries a press from the pointer to one configured action. A press sets held_, and its release
 * goes through completeRelease, which raises buttonUp; onButtonDown handles that event, compares
 * names and schedules ButtonAction with invoke. ButtonAction then lets performAction pick the work
 * by SelectedButtonType. When the press itself hides the button or starts a scene switch,
 * completeRelease answers for the button directly. The actions reach the rest of the game through
 * ToviEvents, the preferences, the scenes, the clock and the device.
 */
#include "game/uikit/ToviButton.h"

#include <charconv>
#include <exception>

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "game/audio/SingleShotSounds.h"
#include "game/core/PrefKeys.h"
#include "game/host/CallAndroidUtil.h"
#include "game/host/Vibration.h"
#include "game/uikit/StoreLinks.h"

void ToviButton::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    // The names stand in the order of ButtonType's enumerators, so a type added there needs its
    // name at the same position here.
    fw::enumField(f, "SelectedButtonType", SelectedButtonType,
                  {"EventGenerator",
                   "TargetActiveDeactiveParent",
                   "TargetActiveOnly",
                   "ScriptActive",
                   "ScriptDisable",
                   "SetPlayerPrefence",
                   "SetPlayerPrefenceInt",
                   "OpenUrl",
                   "ApplicationQuit",
                   "LoadNextLevel",
                   "LoadLevel",
                   "LoadedLevel",
                   "GamePaused",
                   "Gameresumed",
                   "FbLike",
                   "StopMusic",
                   "StartMusic",
                   "PramoteGame",
                   "OpenReview",
                   "ToviActionScriptCall",
                   "ToviTweenScriptCall"});
    f.field("ObjectToActivate", ObjectToActivate);
    f.field("ObjectToDeActivate", ObjectToDeActivate);
    f.field("behaviour", behaviour);
    f.field("stringValue", stringValue);
    f.field("DelayInAction", DelayInAction);
    f.field("levelToLoad", levelToLoad);
    f.field("toviActionScriptIDName", toviActionScriptIDName);
    f.field("canVibrate", canVibrate);
    // Methods registered here can be called by name; each discards the text passed with the call.
    f.method("ButtonAction", [this](std::string_view) { ButtonAction(); });
    f.method("OpenUrl", [this](std::string_view) { OpenUrl(); });
    f.method("FbLike", [this](std::string_view) { FbLike(); });
    f.method("GameLink", [this](std::string_view) { GameLink(); });
    f.method("Quit", [this](std::string_view) { Quit(); });
    f.method("yinyueOpen", [this](std::string_view) { yinyueOpen(); });
    f.method("yinyueJian", [this](std::string_view) { yinyueJian(); });
}

void ToviButton::settingsError(const std::string& what) {
    log().write(gameObject().name() + what);
}

// There is no scene editor to check settings as they are typed, so they are checked as the
// scene comes up.
void ToviButton::onCreate() {
    // These checks only log. performAction tests the same references again at each press and
    // returns false when one is missing. ObjectToDeActivate is tested only there.
    switch (SelectedButtonType) {
    case ButtonType::ScriptActive:
    case ButtonType::ScriptDisable:
        if (!behaviour) settingsError(" plz give reference to behaviour variable");
        break;
    case ButtonType::TargetActiveDeactiveParent:
    case ButtonType::TargetActiveOnly:
        if (!ObjectToActivate) settingsError(" plz give reference to ObjectToActivate variable");
        break;
    default:
        break;
    }
}

void ToviButton::onActivate() {
    Tovi::onActivate();
    // Despite its name, onButtonDown answers buttonUp, so nothing runs until the release.
    buttonUp.add<&ToviButton::onButtonDown>(this);
}

void ToviButton::onDeactivate() {
    buttonUp.remove<&ToviButton::onButtonDown>(this);
    Tovi::onDeactivate();
}

void ToviButton::onPointerDown(const fw::PointerEvent&) {
    if (!gameObject().activeInHierarchy()) return;
    // Set before the event goes out, because a handler of buttonDown may hide this button and
    // onPointerUp still has to recognise the release as its own.
    held_ = true;
    if (buttonDown.hasHandlers()) buttonDown.raise(gameObject().name());
    // A press that leaves the scene: the release would find no button, so it completes now.
    if (held_ && runtime().scenes().switchPending()) completeRelease(true);
}

void ToviButton::onPointerUp(const fw::PointerEvent&) {
    if (held_) completeRelease(false);
}

void ToviButton::completeRelease(bool leaving) {
    held_ = false;
    // The name is copied before any handler runs, and the activity is read once so that the remove
    // and the add below stay paired.
    const std::string name = gameObject().name();
    const bool listening = gameObject().activeInHierarchy();
    if (listening && !leaving) {
        buttonUp.raise(name);
        return;
    }
    // Hidden by its own press, or about to go with the scene: this button answers its own
    // release, at once when there is no later frame for it.
    if (listening) buttonUp.remove<&ToviButton::onButtonDown>(this);
    // The own handler is off the list during this raise; otherwise an active button in a leaving
    // scene would answer twice, once through the event and once below.
    buttonUp.raise(name);
    if (listening) buttonUp.add<&ToviButton::onButtonDown>(this);
    // These repeat the writes of onButtonDown, which has not run for this button on this path.
    prefs().setString(PrefKeys::Game111, "kaishi");
    prefs().setFloat(PrefKeys::X, PrefKeys::kNoSavedPosition);
    // With a delay of 0 a leaving button acts inside this call; with 0.5 it still goes through
    // invoke, as does a button that was merely hidden.
    if (leaving && DelayInAction <= 0)
        ButtonAction();
    else
        invoke("ButtonAction", DelayInAction);
}

void ToviButton::onSubmit(std::string_view) {
    // Passing the own name makes the name test succeed, so an active button runs its action.
    // buttonUp is not raised, so other buttons do not hear of a submit.
    onButtonDown(gameObject().name(), {});
}

void ToviButton::onButtonDown(const ToviSender& sender, const ToviEventArgs&) {
    // Written before the name test, so a release of any button makes each listening button store
    // both keys.
    prefs().setString(PrefKeys::Game111, "kaishi");
    prefs().setFloat(PrefKeys::X, PrefKeys::kNoSavedPosition);
    // This is a substring test: a button named "Play" also answers the release of "PlayAgain", but
    // "PlayAgain" does not answer "Play".
    if (gameObject().activeInHierarchy() &&
        senderText(sender).find(gameObject().name()) != std::string_view::npos)
        invoke("ButtonAction", DelayInAction);
}

void ToviButton::ButtonAction() {
    ToviEvents::PlaySingleShotSound.raise(std::string(SingleShotSounds::Click));
    // The click has already been requested, so a failed action is still heard; only the vibration
    // is withheld.
    if (!performAction() || !canVibrate) return;
    try {
        Vibration::Vibrate(runtime(), kVibrationMilliseconds);
    } catch (const std::exception& e) {
        // The action is already done here, so a vibration that throws is logged and goes no
        // further.
        log().write(gameObject().name() + ": " + e.what());
    }
}

bool ToviButton::performAction() {
    auto& scenes = runtime().scenes();
    switch (SelectedButtonType) {
    case ButtonType::EventGenerator:
        return true;
    case ButtonType::TargetActiveDeactiveParent:
        if (!ObjectToActivate) return false;
        // Activation comes first: without ObjectToDeActivate the first object stays active
        // although the result is false.
        ObjectToActivate->setActive(true);
        if (!ObjectToDeActivate) return false;
        ObjectToDeActivate->setActive(false);
        return true;
    case ButtonType::TargetActiveOnly:
        if (!ObjectToActivate) return false;
        ObjectToActivate->setActive(true);
        return true;
    case ButtonType::ScriptActive:
    case ButtonType::ScriptDisable:
        if (!behaviour) return false;
        behaviour->setEnabled(SelectedButtonType == ButtonType::ScriptActive);
        return true;
    case ButtonType::SetPlayerPrefence:
        prefs().setString(stringValue, levelToLoad);
        return true;
    case ButtonType::SetPlayerPrefenceInt: {
        std::int32_t value = 0;
        const char* end = levelToLoad.data() + levelToLoad.size();
        auto [p, ec] = std::from_chars(levelToLoad.data(), end, value);
        // The whole text must be a number in 32-bit range. "-12" is stored as -12; "12a" stops at
        // the "a", and "+5", " 5" or an empty text fail too, leaving the stored value untouched.
        if (levelToLoad.empty() || ec != std::errc() || p != end) {
            log().write(gameObject().name() + ": levelToLoad '" + levelToLoad + "' is not a whole number; " +
                        stringValue + " not stored");
            return false;
        }
        prefs().setInt(stringValue, value);
        return true;
    }
    case ButtonType::OpenUrl:
        OpenUrl();
        ToviEvents::OpenMoreGames.raise();
        return true;
    case ButtonType::ApplicationQuit:
        Quit();
        return true;
    case ButtonType::LoadNextLevel:
        scenes.loadSceneAsync(scenes.activeSceneIndex() + 1);
        return true;
    case ButtonType::LoadLevel:
        scenes.loadSceneAsync(levelToLoad);
        return true;
    case ButtonType::LoadedLevel:
        // Reloads the running scene by its own name; levelToLoad plays no part.
        scenes.loadScene(scenes.activeSceneName());
        return true;
    case ButtonType::GamePaused:
        ToviEvents::MuteSound.raise();
        time().setTimeScale(0);
        return true;
    case ButtonType::Gameresumed:
        ToviEvents::playSound.raise();
        time().setTimeScale(1);
        return true;
    case ButtonType::FbLike:
        FbLike();
        return true;
    // Raises the same event as GamePaused but leaves the time scale alone, so the game keeps
    // running.
    case ButtonType::StopMusic:
        if (ToviEvents::MuteSound.hasHandlers()) ToviEvents::MuteSound.raise();
        return true;
    case ButtonType::StartMusic:
        if (ToviEvents::playSound.hasHandlers()) ToviEvents::playSound.raise();
        return true;
    case ButtonType::PramoteGame:
        GameLink();
        return true;
    case ButtonType::OpenReview:
        runtime().device().openUrl(std::string(StoreLinks::MarketDetails) +
                                   runtime().device().applicationIdentifier());
        return true;
    case ButtonType::ToviActionScriptCall:
        if (ToviEvents::ToviActionCall.hasHandlers())
            ToviEvents::ToviActionCall.raise(toviActionScriptIDName);
        return true;
    case ButtonType::ToviTweenScriptCall:
        if (ToviEvents::ToviTweenCall.hasHandlers()) ToviEvents::ToviTweenCall.raise(toviActionScriptIDName);
        return true;
    }
    return true;
}

// Called by name, this opens the page alone; the click, OpenMoreGames and the vibration belong to
// the route through ButtonAction.
void ToviButton::OpenUrl() {
    runtime().device().openUrl(StoreLinks::DeveloperPage);
}

void ToviButton::FbLike() {
    runtime().device().openUrl(StoreLinks::SocialPage);
}

void ToviButton::GameLink() {
    runtime().device().openUrl(StoreLinks::OtherGame);
}

void ToviButton::Quit() {
    runtime().device().quit();
}

// No ButtonType case runs this or yinyueJian; describe registers both to be called by name.
void ToviButton::yinyueOpen() {
    CallAndroidUtil::GetInstance().CallAndroid(runtime(), "JniSound", {});
}

void ToviButton::yinyueJian() {
    CallAndroidUtil::GetInstance().CallAndroid(runtime(), "JniSoundjian", {});
}
