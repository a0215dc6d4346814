#include "game/host/DesktopVideoStandIn.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/host/HostComponents.h"

namespace {

/// The bus events by which the game asks its host for an advert or a video.
ToviEvent* requestEvent(std::string_view name) {
    if (name == "showVideo") return &ToviEvents::showVideo;
    if (name == "showAdd") return &ToviEvents::showAdd;
    if (name == "StartADs") return &ToviEvents::StartADs;
    return nullptr;
}

fw::Component* runningComponentOn(const fw::GameObject& object, std::string_view className) {
    if (className.empty() || !object.activeInHierarchy()) return nullptr;
    for (const auto& c : object.components())
        if (c->isRunning() && c->className() == className) return c.get();
    return nullptr;
}

} // namespace

void DesktopVideoStandIn::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("request", request);
    fw::records(f, "rewards", rewards);
    f.field("seconds", seconds);
    f.field("panel", panel);
    f.field("countdown", countdown);
    f.field("skipButton", skipButton);
    f.field("pauseGame", pauseGame);
    f.method("ShowVideo", [this](std::string_view) { ShowVideo({}, {}); });
    f.method("FinishVideo", [this](std::string_view) { FinishVideo(); });
    f.method("SkipVideo", [this](std::string_view) { SkipVideo(); });
}

void DesktopVideoStandIn::onCreate() {
    if (!requestEvent(request))
        log().write("DesktopVideoStandIn: no bus request named \"" + request + "\" to answer");
}

void DesktopVideoStandIn::onActivate() {
    Tovi::onActivate();
    // A name requestEvent doesn't know yields null, so no handler is added, yet ShowVideo can
    // still be called by its registered method name.
    if (ToviEvent* e = requestEvent(request)) e->add<&DesktopVideoStandIn::ShowVideo>(this);
    ToviEvents::CheckIfVideoAvailable.add<&DesktopVideoStandIn::AnswerVideoAvailable>(this);
    if (panel) panel->setActive(false);
}

void DesktopVideoStandIn::onDeactivate() {
    Tovi::onDeactivate();
    // The event is looked up again by name, so request must keep its value while the component is
    // active, or the handler stays on the earlier event.
    if (ToviEvent* e = requestEvent(request)) e->remove<&DesktopVideoStandIn::ShowVideo>(this);
    ToviEvents::CheckIfVideoAvailable.remove<&DesktopVideoStandIn::AnswerVideoAvailable>(this);
    if (showing_) close();
}

void DesktopVideoStandIn::ShowVideo(const ToviSender& sender, const ToviEventArgs&) {
    if (showing_) return;
    chooseOffer(senderText(sender));
    log().write("Host: a video is shown for " + (target_.empty() ? std::string("no open offer") : target_));
    showing_ = true;
    left_ = seconds;
    timeScale_ = time().timeScale();
    if (pauseGame) time().setTimeScale(0);
    if (panel) panel->setActive(true);
    showCountdown();
}

void DesktopVideoStandIn::chooseOffer(std::string_view asker) {
    target_.clear();
    // An offer that names its object has asked itself: the row of its class answers it there.
    // A request without a name goes to the first row whose offer is open.
    const fw::GameObject* askedBy = asker.empty() ? nullptr : runtime().find(asker);
    if (!asker.empty() && !askedBy) return;
    for (const VideoReward& row : rewards) {
        fw::Component* offer = askedBy             ? runningComponentOn(*askedBy, row.offer)
                               : row.offer.empty() ? nullptr
                                                   : findRunningComponent(runtime(), row.offer);
        if ((askedBy || !row.offer.empty()) && !offer) continue;
        const std::string object = row.object.empty() && offer ? offer->gameObject().path() : row.object;
        if (!runtime().find(object)) continue;
        target_ = object;
        method_ = row.method;
        argument_ = row.argument;
        return;
    }
}

void DesktopVideoStandIn::AnswerVideoAvailable(const ToviSender&, const ToviEventArgs&) {
    // Both flags exist: the behaviour base asks through its own, the free-coins panel reads the bus's.
    state().isVideoADDAvailable = true;
    state().isVideoAvailableToShow = true;
}

void DesktopVideoStandIn::frameTick() {
    if (holdBack_) {
        // The back key that skipped the video closes the video only: neither its release nor
        // anything else pressed meanwhile reaches the menu or the ride behind it.
        holdBack_ = input().action(fw::Action::Back);
        input().swallowFrame();
        return;
    }
    if (!showing_) return;
    if (input().backKeyDown()) {
        SkipVideo();
        holdBack_ = true;
        input().swallowFrame();
        return;
    }
    left_ -= time().unscaledDeltaTime();
    if (left_ <= 0)
        FinishVideo();
    else
        showCountdown();
}

void DesktopVideoStandIn::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    if (showing_ && senderIsText(sender) && senderText(sender) == skipButton) SkipVideo();
}

void DesktopVideoStandIn::SkipVideo() {
    if (!showing_) return;
    close();
    log().write("Host: the video was skipped; no reward");
}

void DesktopVideoStandIn::FinishVideo() {
    if (!showing_) return;
    // The target is kept by name, so callGameEntryPoint looks it up afresh and logs if it has gone
    // since.
    close();
    if (target_.empty()) {
        log().write("Host: the video was watched; no offer was open to reward");
        return;
    }
    // After the panel is gone and the game runs again, as on a phone when the host's video
    // activity hands back.
    callGameEntryPoint(runtime(), target_, method_, argument_);
}

void DesktopVideoStandIn::close() {
    showing_ = false;
    // Undoes what ShowVideo did, so pauseGame must not change while a video shows.
    if (pauseGame) time().setTimeScale(timeScale_);
    if (panel) panel->setActive(false);
}

void DesktopVideoStandIn::showCountdown() {
    // Rounding up shows 3 for 2.1 seconds left and 1 for 0.4.
    if (countdown) countdown->text = std::to_string(static_cast<int>(std::ceil(left_)));
}
