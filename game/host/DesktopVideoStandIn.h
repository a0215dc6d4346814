#pragma once
// The desktop's stand-in for the phone host's rewarded video. When the game asks for a video
// through the bus (the event named by `request`), it notes which offer asked (the offer names
// its object as the request's sender; a request without a name goes to the first row of
// `rewards` whose offer is open), shows a full-screen panel with a countdown of `seconds` of
// real time, and then reports the video as watched the way the phone's host does: it calls that
// row's entry point on the offer's object by method and argument. Escape (the back key) or the
// skip button ends the video unwatched: nothing is reported, so nothing is paid. While the panel
// shows, the game is paused, as a phone game is while the host's video covers it.
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/host/VideoReward.h"

class DesktopVideoStandIn : public Tovi {
  public:
    std::string request = "showVideo";      // the bus event answered
    std::vector<VideoReward> rewards;       // tried in order when a video is asked for
    float seconds = 3;                      // length of the stand-in video, real seconds
    fw::ObjectRef panel;                    // the full-screen panel
    fw::ComponentRef<fw::UiText> countdown; // the seconds left
    std::string skipButton = "SkipVideo";   // the button identifier that skips
    bool pauseGame = true;                  // time scale 0 while the video shows

    void onCreate() override; // reports a request it cannot answer
    void onActivate() override;
    void onDeactivate() override; // an unfinished video is dropped, the game unpaused
    void frameTick() override;
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    /// The bus request: starts the video unless one is showing.
    void ShowVideo(const ToviSender& sender, const ToviEventArgs& args);
    /// The availability question: a stand-in video can always be shown.
    void AnswerVideoAvailable(const ToviSender& sender, const ToviEventArgs& args);
    /// Ends the video now and reports it as watched.
    void FinishVideo();
    /// Ends the video now unwatched: no report, no reward.
    void SkipVideo();
    bool showing() const { return showing_; }

    void describe(fw::FieldVisitor& f) override;

  private:
    void chooseOffer(std::string_view asker);
    void close();
    void showCountdown();

    bool showing_ = false;
    float left_ = 0;
    float timeScale_ = 1;   // the time scale before the video
    bool holdBack_ = false; // the back key skipped the video and is not yet released
    std::string target_;    // the object to call back, chosen when the video was asked for
    std::string method_, argument_;
};
