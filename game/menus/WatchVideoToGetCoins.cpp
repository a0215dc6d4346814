/*
 * Carries a rewarded video from request to report. A press of "Watch" records a request in video_,
 * and the host's later report passes on a reward only if it answers that request. Which sub-panel
 * shows follows a flag in the shared state, read again on activation and after each request.
 */
#include "game/menus/WatchVideoToGetCoins.h"

#include "engine/app/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/audio/SingleShotSounds.h"
#include "game/host/CallAndroidUtil.h"

void WatchVideoToGetCoins::onActivate() {
    Tovi::onActivate();
    refresh();
}

void WatchVideoToGetCoins::onDeactivate() {
    Tovi::onDeactivate();
    video_.drop();
}

void WatchVideoToGetCoins::refresh() {
    // The flag is read right after the raise, so an answer that comes later shows only at the next
    // refresh. With no handlers the flag keeps its last value.
    if (ToviEvents::CheckIfVideoAvailable.hasHandlers()) ToviEvents::CheckIfVideoAvailable.raise();
    const bool available = state().isVideoAvailableToShow;
    if (VideoAvailable) VideoAvailable->setActive(available);
    if (NoAvailable) NoAvailable->setActive(!available);
}

void WatchVideoToGetCoins::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (senderText(sender) == "Watch") ShowVideo();
}

void WatchVideoToGetCoins::ShowVideo() {
    if (ToviEvents::PlaySingleShotSound.hasHandlers())
        ToviEvents::PlaySingleShotSound.raise(std::string(SingleShotSounds::Click));
    video_.ask(*this);
    refresh();
}

void WatchVideoToGetCoins::afterWatchedVideo(int) {
    if (!video_.answer()) {
        log().write("WatchVideoToGetCoins: a video report with no request of this panel; no coins are due");
        return;
    }
    // The empty argument list carries no amount, so changing FreeCoinAmount does not change what
    // the host is told.
    CallAndroidUtil::GetInstance().CallAndroid(runtime(), "JniCoin", {});
}

void WatchVideoToGetCoins::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("FreeCoinAmount", FreeCoinAmount);
    f.field("VideoAvailable", VideoAvailable);
    f.field("NoAvailable", NoAvailable);
    f.method("ShowVideo", [this](std::string_view) { ShowVideo(); });
    f.method("afterWatchedVideo", [this](std::string_view) { afterWatchedVideo(0); });
}
