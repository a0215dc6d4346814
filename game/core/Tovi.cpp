/*
 * Gives derived components cached access to their own object and passes their requests on to the
 * event bus or the scene loader. While a component is active its private handler sits on
 * buttonDown and forwards each press to the virtual OnButtonClick.
 */
#include "game/core/Tovi.h"

#include "engine/physics/RigidBody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"

fw::Transform& Tovi::thisTrans() {
    // The handle holds the object, and the transform is asked from it on each call.
    if (!thisTrans_P) thisTrans_P = &gameObject();
    return thisTrans_P->transform();
}

fw::RigidBody* Tovi::rigidBody() {
    // A missing body leaves the handle empty, so the lookup runs again on the next call and finds
    // a body added later.
    if (!rigidBody_P) rigidBody_P = gameObject().getComponent<fw::RigidBody>();
    return rigidBody_P.get();
}

void Tovi::onActivate() {
    // A derived override that leaves out this base call receives no button presses.
    ToviButtonEvents::buttonDown.add<&Tovi::buttonDownHandler>(this);
}

void Tovi::onDeactivate() {
    ToviButtonEvents::buttonDown.remove<&Tovi::buttonDownHandler>(this);
}

void Tovi::PlayerSingleShotSound(std::string_view clipName) {
    ToviEvents::PlaySingleShotSound.raise(std::string(clipName));
}

void Tovi::PlayLoopSpound(std::string_view clipName) {
    ToviEvents::PlayLoopSound.raise(std::string(clipName));
}

void Tovi::StopLoopSpound(std::string_view clipName) {
    ToviEvents::StopLoopSound.raise(std::string(clipName));
}

bool Tovi::IsVideoAdAvailable() {
    if (ToviEvents::CheckIfVideoAvailable.hasHandlers()) {
        // Cleared first so that an old yes cannot pass for an answer when no handler sets the
        // flag. With no handlers at all, the last stored value is returned.
        state().isVideoADDAvailable = false;
        ToviEvents::CheckIfVideoAvailable.raise();
    }
    return state().isVideoADDAvailable;
}

void Tovi::showADD() {
    ToviEvents::showAdd.raise(gameObject().name());
}

void Tovi::ShowVideoReWard() {
    ToviEvents::showVideo.raise(gameObject().name());
}

void Tovi::LoadScene(std::string_view sceneName) {
    runtime().scenes().loadSceneAsync(sceneName);
}

void Tovi::LoadScene(int sceneNumber) {
    runtime().scenes().loadSceneAsync(sceneNumber);
}

void Tovi::SubmitScoreToLeaderBoard(int score) {
    ToviEvents::silentScoreSubmit.raise(score);
}

void Tovi::ShowLeaderBoard() {
    ToviEvents::displayLeaderBoard.raise();
}
