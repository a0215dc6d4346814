/*
 * Runs a timed offer: each frame fills the ring a little and rewrites the counter, and a full ring
 * hides the offer and shows the result card. A button press can either ask for a video through
 * video_ or fill the ring at once. The host's report comes back later by name to
 * afterWatchedVideo, which raises the respawn event only if video_ confirms a request.
 * Deactivation drops the request, so a late report does not restart the ride.
 */
#include "game/hud/WatchVideoToContinueGame.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/app/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/audio/SingleShotSounds.h"

float WatchVideoToContinueGame::fill() const {
    // With a ring image its own amount is the countdown's state, and fill_ only stands in when
    // there is none.
    return fillmage ? fillmage->fillAmount : fill_;
}

void WatchVideoToContinueGame::setFill(float f) {
    fill_ = std::clamp(f, 0.0f, 1.0f);
    if (fillmage) fillmage->fillAmount = fill_;
}

void WatchVideoToContinueGame::onActivate() {
    Tovi::onActivate();
    setFill(0);
}

void WatchVideoToContinueGame::onDeactivate() {
    Tovi::onDeactivate();
    video_.drop();
}

void WatchVideoToContinueGame::frameTick() {
    setFill(fill() + time().deltaTime() * kFillPerSecond);
    const float f = fill();
    // The counter is read as seconds: it tells the whole seconds left on the ring, from 10 down
    // (a thousandth of slack for the fill's sum of frame times).
    const float secondsLeft = (1.0f - f) / kFillPerSecond;
    // A fill of 0.25 leaves 7.5 seconds and shows 8. If rounding leaves 7.0001 seconds, the slack
    // makes it show 7, where a plain round up would give 8.
    if (counter) counter->text = std::to_string(static_cast<int>(std::ceil(secondsLeft - 1e-3f)));
    // The exact comparison works because setFill clamps: a sum past the end becomes 1.0 itself.
    if (f == 1.0f) closeOffer();
}

void WatchVideoToContinueGame::closeOffer() {
    if (gameEnd) gameEnd->setActive(true);
    if (Watchvediomenu) Watchvediomenu->setActive(false);
}

void WatchVideoToContinueGame::skip() {
    // Closes in the same call, whereas the "SkipVideo" button only fills the ring and leaves the
    // closing to the next frameTick.
    setFill(1);
    closeOffer();
}

void WatchVideoToContinueGame::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (!senderIsText(sender)) return;
    const std::string_view id = senderText(sender);
    if (id == "WatchVideo")
        ForContinueGame();
    else if (id == "SkipVideo")
        setFill(1);
}

void WatchVideoToContinueGame::ForContinueGame() {
    if (ToviEvents::PlaySingleShotSound.hasHandlers())
        ToviEvents::PlaySingleShotSound.raise(std::string(SingleShotSounds::Click));
    video_.ask(*this);
}

void WatchVideoToContinueGame::afterWatchedVideo() {
    if (!video_.answer()) {
        log().write(
            "WatchVideoToContinueGame: a video report with no request of this offer; the ride stays over");
        return;
    }
    if (ToviEvents::OnPlayerRespawn.hasHandlers()) ToviEvents::OnPlayerRespawn.raise();
    if (HUD) HUD->setActive(true);
}

void WatchVideoToContinueGame::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("fillmage", fillmage);
    f.field("counter", counter);
    f.field("gameEnd", gameEnd);
    f.field("Watchvediomenu", Watchvediomenu);
    f.field("HUD", HUD);
    f.method("ForContinueGame", [this](std::string_view) { ForContinueGame(); });
    f.method("afterWatchedVideo", [this](std::string_view) { afterWatchedVideo(); });
}
