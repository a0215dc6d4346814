#pragma once
// Turns a UI element into a button whose action is chosen in the scene. A touch down raises
// buttonDown with the object's name; the release raises buttonUp, on which every active button
// decides whether the release is its own and, if so, runs its action after DelayInAction.
#include <cstdint>
#include <string>

#include "engine/scene/Handles.h"
#include "engine/ui/PointerHandler.h"
#include "game/core/Tovi.h"

enum class ButtonType : std::int32_t {
    EventGenerator,
    TargetActiveDeactiveParent,
    TargetActiveOnly,
    ScriptActive,
    ScriptDisable,
    SetPlayerPrefence,
    SetPlayerPrefenceInt,
    OpenUrl,
    ApplicationQuit,
    LoadNextLevel,
    LoadLevel,
    LoadedLevel,
    GamePaused,
    Gameresumed,
    FbLike,
    StopMusic,
    StartMusic,
    PramoteGame,
    OpenReview,
    ToviActionScriptCall,
    ToviTweenScriptCall,
};

class ToviButton : public Tovi, public ToviButtonEvents, public fw::PointerHandler {
  public:
    static constexpr std::int64_t kVibrationMilliseconds = 5;

    ButtonType SelectedButtonType = ButtonType::EventGenerator;
    fw::ObjectRef ObjectToActivate;
    fw::ObjectRef ObjectToDeActivate;
    fw::ComponentRef<fw::Component> behaviour;
    std::string stringValue = "PlayerIndex"; // the preference key of the two preference types
    float DelayInAction = 0;
    std::string levelToLoad;            // a scene name, or the value to store
    std::string toviActionScriptIDName; // the name sent by the two script-call types
    bool canVibrate = true;

    void onCreate() override;   // reports settings that cannot work
    void onActivate() override; // listens to buttonUp
    void onDeactivate() override;

    void onPointerDown(const fw::PointerEvent& event) override;
    void onPointerUp(const fw::PointerEvent& event) override;
    void onSubmit(std::string_view text) override;

    /// Every button's answer to buttonUp: writes the two keys, then runs the action if the
    /// released button's name contains this button's name.
    void onButtonDown(const ToviSender& sender, const ToviEventArgs& args);
    /// The click sound, the configured action, then the vibration.
    void ButtonAction();

    void OpenUrl();    // the maker's developer page
    void FbLike();     // the maker's social page
    void GameLink();   // another game of the maker
    void Quit();       // quits with exit code 0
    void yinyueOpen(); // the host's music on
    void yinyueJian(); // the host's music off

    void describe(fw::FieldVisitor& f) override;

  private:
    /// False when the action stopped at a missing reference or a bad value.
    bool performAction();
    void settingsError(const std::string& what);
    /// The release of this button's press: buttonUp for everyone, and this button's own answer
    /// when its press hid it (a hidden button no longer listens to buttonUp).
    void completeRelease(bool leaving);

    bool held_ = false; // a press went down on this button and is not released yet
};
