#pragma once
// A scene-configured "when X happens, do Y": X is the activation or deactivation, a trigger or
// collision contact beginning or ending, or a call by name through ToviActionCall; Y is one task
// from a fixed list or a list of calls set in the scene, optionally after a delay.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/SceneCall.h"

enum class ActionState : std::int32_t {
    OnEnable,
    OnDisable,
    OnTriggerEnter,
    OnTriggerExit,
    OnCollisionEnter,
    OnCollisionExit,
    ScriptCall
};

enum class ActionType : std::int32_t { GameEvents, SceneEvents };

enum class OtherObject : std::int32_t { AnyOne, SpecifiedName, SpecifiedTag };

enum class TargetFindMedhtod : std::int32_t { thisObject, byCollision, byTriggered, byTag, byName };

enum class TaskType : std::int32_t {
    Activate,
    Deactivate,
    SendMessage,
    BroadCastMessage,
    ToviActionScriptCall,
    DestroyThisObject,
    DestroyTarget,
    PlaySingleShotSound,
    PlayLoopSound,
    StopLoopSound,
    AddCoins,
    AddScore,
    SetPosition,
    SetRotation,
    SetScale,
    SetTransfrom,
    Translate,
    Rotate,
};

class ToviAction : public fw::Component {
  public:
    fw::ObjectRef Target;
    ActionState SelectionState = ActionState::OnEnable;
    ActionType SelectionActionType = ActionType::GameEvents;
    OtherObject SelectedObject = OtherObject::AnyOne;
    std::string ScriptName = "Empty";
    TaskType selectedTask = TaskType::Activate;
    float DelayInAction = 0;
    TargetFindMedhtod findMethod = TargetFindMedhtod::thisObject;
    std::string value;           // a sound name, a number, or the name or tag to find
    std::string functionName;    // the method of the message tasks
    std::string otherObjectName; // the contact filter's text
    std::vector<SceneCall> ActionEvent;
    bool isLocal = false; // set: world space; clear: local space
    fw::Vec3 position{0, 0, 0};
    fw::Vec3 rotation{0, 0, 0};
    fw::Vec3 Scale{1, 1, 1};

    void onCreate() override; // reports settings that cannot work
    void onActivate() override;
    void onDeactivate() override;
    void onTriggerEnter(const fw::ContactInfo& contact) override;
    void onTriggerLeave(const fw::ContactInfo& contact) override;
    void onCollisionBegin(const fw::ContactInfo& contact) override;
    void onCollisionEnd(const fw::ContactInfo& contact) override;

    /// Performs selectedTask.
    void ToviEvent();
    /// Sets Target by findMethod.
    void AssaginTarget();
    /// Runs the action now, or after DelayInAction.
    void ProcessAction();
    /// ToviActionCall: runs a ScriptCall action whose ScriptName equals the sender's text.
    void OnToviEvent(const ToviSender& sender, const ToviEventArgs& args);

    void describe(fw::FieldVisitor& f) override;

  private:
    void runAction();
    void contact(const fw::ContactInfo& contact, ActionState state);
    /// Finds the target for a task; logs and returns nullptr when there is none.
    fw::GameObject* findTarget();
    bool parseValue(int& out);

    bool performing_ = false; // a task that calls actions does not call itself again
};
