/*
 * Runs one configured action when its trigger comes: activation, deactivation, a contact or a
 * script call. Triggers lead to ProcessAction, which waits if a delay is set, and then to
 * runAction, which either performs the selected task in ToviEvent or makes the listed scene calls.
 * Contacts also store the other object in Target, which the tasks that act on a target use later.
 * The settings are read when the action runs and not when it is triggered, so a change made during
 * the delay takes effect.
 */
#include "game/uikit/ToviAction.h"

#include <charconv>

#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/core/ToviHelper.h"

void ToviAction::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("Target", Target);
    fw::enumField(f, "SelectionState", SelectionState,
                  {"OnEnable", "OnDisable", "OnTriggerEnter", "OnTriggerExit", "OnCollisionEnter",
                   "OnCollisionExit", "ScriptCall"});
    fw::enumField(f, "SelectionActionType", SelectionActionType, {"GameEvents", "SceneEvents"});
    fw::enumField(f, "SelectedObject", SelectedObject, {"AnyOne", "SpecifiedName", "SpecifiedTag"});
    f.field("ScriptName", ScriptName);
    fw::enumField(f, "selectedTask", selectedTask,
                  {"Activate", "Deactivate", "SendMessage", "BroadCastMessage", "ToviActionScriptCall",
                   "DestroyThisObject", "DestroyTarget", "PlaySingleShotSound", "PlayLoopSound",
                   "StopLoopSound", "AddCoins", "AddScore", "SetPosition", "SetRotation", "SetScale",
                   "SetTransfrom", "Translate", "Rotate"});
    f.field("DelayInAction", DelayInAction);
    fw::enumField(f, "findMethod", findMethod,
                  {"thisObject", "byCollision", "byTriggered", "byTag", "byName"});
    f.field("value", value);
    f.field("functionName", functionName);
    f.field("otherObjectName", otherObjectName);
    fw::records(f, "ActionEvent", ActionEvent);
    f.field("isLocal", isLocal);
    f.field("position", position);
    f.field("rotation", rotation);
    f.field("Scale", Scale);
    // Called by name, ToviEvent performs the task at once, whatever the delay and the action type,
    // while ProcessAction honours both. The text passed along is ignored.
    f.method("ToviEvent", [this](std::string_view) { ToviEvent(); });
    f.method("AssaginTarget", [this](std::string_view) { AssaginTarget(); });
    f.method("ProcessAction", [this](std::string_view) { ProcessAction(); });
}

// There is no scene editor to check settings as they are typed, so they are checked as the
// scene comes up.
void ToviAction::onCreate() {
    // This is just a warning in the log; the settings stay as they are, and ToviEvent holds back
    // the repeat at run time.
    if (SelectionState == ActionState::ScriptCall && selectedTask == TaskType::ToviActionScriptCall)
        log().write("Dual Script Call Wont Work");
}

void ToviAction::onActivate() {
    if (SelectionState == ActionState::OnEnable) ProcessAction();
    ToviEvents::ToviActionCall.add<&ToviAction::OnToviEvent>(this);
}

void ToviAction::onDeactivate() {
    if (SelectionState == ActionState::OnDisable) ProcessAction();
    ToviEvents::ToviActionCall.remove<&ToviAction::OnToviEvent>(this);
}

void ToviAction::onTriggerEnter(const fw::ContactInfo& c) {
    contact(c, ActionState::OnTriggerEnter);
}
void ToviAction::onTriggerLeave(const fw::ContactInfo& c) {
    contact(c, ActionState::OnTriggerExit);
}
void ToviAction::onCollisionBegin(const fw::ContactInfo& c) {
    contact(c, ActionState::OnCollisionEnter);
}
void ToviAction::onCollisionEnd(const fw::ContactInfo& c) {
    contact(c, ActionState::OnCollisionExit);
}

// Name and tag are matched by containment: "Car" lets "CarBody" through, and an empty
// otherObjectName lets everything through.
void ToviAction::contact(const fw::ContactInfo& c, ActionState state) {
    if (!c.other) return;
    if (SelectedObject == OtherObject::SpecifiedName &&
        c.other->name().find(otherObjectName) == std::string::npos)
        return;
    if (SelectedObject == OtherObject::SpecifiedTag &&
        c.other->tag().find(otherObjectName) == std::string::npos)
        return;
    // Stored before the state is compared, so an action started by a script call can still act on
    // the object touched last. A contact that fails the filter leaves the earlier Target in place.
    Target = c.other;
    if (SelectionState == state) ProcessAction();
}

void ToviAction::OnToviEvent(const ToviSender& sender, const ToviEventArgs&) {
    // Unlike the contact filter, this needs the whole text to be equal.
    if (SelectionState == ActionState::ScriptCall && senderText(sender) == ScriptName) ProcessAction();
}

void ToviAction::ProcessAction() {
    // Each delayed call starts a routine of its own, so two triggers within the delay run the
    // action twice. With no delay the action is done before this returns.
    if (DelayInAction != 0) {
        startRoutine(ToviHelper::waitThenCallback(DelayInAction, [this] { runAction(); }));
        return;
    }
    runAction();
}

void ToviAction::runAction() {
    switch (SelectionActionType) {
    case ActionType::GameEvents:
        ToviEvent();
        break;
    case ActionType::SceneEvents:
        // The selected task plays no part here. The result of each call is dropped, so one that
        // fails does not stop those after it.
        for (const SceneCall& call : ActionEvent)
            call.invoke();
        break;
    }
}

// Names and tags are looked up afresh on each run, so an object that appeared since the last run
// is found, and a failed search replaces the old Target. value is the name or tag here, though
// other tasks read it as a sound or an amount.
void ToviAction::AssaginTarget() {
    switch (findMethod) {
    case TargetFindMedhtod::thisObject:
        Target = &gameObject();
        break;
    case TargetFindMedhtod::byName:
        Target = runtime().find(value);
        break;
    case TargetFindMedhtod::byTag:
        Target = runtime().findWithTag(value);
        break;
    case TargetFindMedhtod::byCollision:
    // Target stays as contact left it, or as it was set in the scene when nothing has been touched
    // yet.
    case TargetFindMedhtod::byTriggered:
        break;
    }
}

fw::GameObject* ToviAction::findTarget() {
    AssaginTarget();
    fw::GameObject* t = Target.get();
    if (!t) log().write("ToviAction on " + gameObject().path() + ": no target for its task");
    return t;
}

// The whole text must be one number that fits an int: "12" and "-3" pass, while "12a", "+5", " 5"
// and an empty value fail. After a failure out may still have been written, as "12a" stores 12, so
// use it just when this returns true.
bool ToviAction::parseValue(int& out) {
    const char* end = value.data() + value.size();
    auto [p, ec] = std::from_chars(value.data(), end, out);
    if (!value.empty() && ec == std::errc() && p == end) return true;
    log().write("ToviAction on " + gameObject().path() + ": value '" + value + "' is not a whole number");
    return false;
}

void ToviAction::ToviEvent() {
    // With isLocal set, positions, angles and moves are taken in world space; without it, in the
    // object's local space. The two helpers below follow the same rule.
    const fw::Space space = isLocal ? fw::Space::World : fw::Space::Self;
    auto placeAt = [this](fw::Transform& t) {
        if (isLocal)
            t.setPosition(position);
        else
            t.setLocalPosition(position);
    };
    auto turnTo = [this](fw::Transform& t) {
        if (isLocal)
            t.setEulerAngles(rotation);
        else
            t.setLocalEulerAngles(rotation);
    };

    // Tasks that need no target return from this first switch, so they neither search for one nor
    // log that it is missing.
    switch (selectedTask) {
    case TaskType::ToviActionScriptCall:
        // A ScriptCall action with this task would answer its own call for ever; it runs once.
        if (performing_ || !ToviEvents::ToviActionCall.hasHandlers()) return;
        // Held for the length of the raise, so a call that comes back within it through other
        // actions is stopped as well.
        performing_ = true;
        ToviEvents::ToviActionCall.raise(ScriptName);
        performing_ = false;
        return;
    case TaskType::DestroyThisObject:
        runtime().destroy(gameObject());
        return;
    case TaskType::PlaySingleShotSound:
        if (ToviEvents::PlaySingleShotSound.hasHandlers()) ToviEvents::PlaySingleShotSound.raise(value);
        return;
    case TaskType::PlayLoopSound:
        if (ToviEvents::PlayLoopSound.hasHandlers()) ToviEvents::PlayLoopSound.raise(value);
        return;
    case TaskType::StopLoopSound:
        if (ToviEvents::StopLoopSound.hasHandlers()) ToviEvents::StopLoopSound.raise(value);
        return;
    case TaskType::AddCoins:
    case TaskType::AddScore: {
        int amount = 0;
        // A value that is no number adds nothing; parseValue has already logged it.
        if (!parseValue(amount)) return;
        (selectedTask == TaskType::AddCoins ? ToviEvents::AddCoins : ToviEvents::AddScore).raise(amount);
        return;
    }
    default:
        break;
    }

    // The rest act on the target.
    fw::GameObject* target = findTarget();
    if (!target) return;
    fw::Transform& t = target->transform();
    switch (selectedTask) {
    case TaskType::Activate:
        target->setActive(true);
        break;
    case TaskType::Deactivate:
        target->setActive(false);
        break;
    case TaskType::SendMessage:
        target->sendMessage(functionName);
        break;
    case TaskType::BroadCastMessage:
        target->broadcastMessage(functionName);
        break;
    case TaskType::DestroyTarget:
        runtime().destroy(*target);
        break;
    case TaskType::SetPosition:
        placeAt(t);
        break;
    case TaskType::SetRotation:
        turnTo(t);
        break;
    case TaskType::SetScale:
        t.setLocalScale(Scale);
        break;
    case TaskType::SetTransfrom:
        placeAt(t);
        turnTo(t);
        // The scale is local whatever isLocal says.
        t.setLocalScale(Scale);
        break;
    case TaskType::Translate:
        // position serves as an offset here, and rotation as a turn in the next task. Both add up
        // over repeated runs, where the Set tasks give the same result each time: an offset of (1,
        // 0, 0) run twice moves the target two units.
        t.translate(position, space);
        break;
    case TaskType::Rotate:
        t.rotate(rotation, space);
        break;
    default:
        break;
    }
}
