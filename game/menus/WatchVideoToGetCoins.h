#pragma once
// The free-coins panel: a watch panel when the host can show a rewarded video, a not-available
// panel otherwise. "Watch" asks for the video; the host grants the coins.
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"
#include "game/host/VideoRequest.h"

class WatchVideoToGetCoins : public Tovi {
  public:
    int FreeCoinAmount = 500; // what the offer says; the host decides the grant
    fw::ObjectRef VideoAvailable;
    fw::ObjectRef NoAvailable;

    void onActivate() override;   // picks the sub-panel
    void onDeactivate() override; // a video asked for and not yet reported pays nothing now
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    void ShowVideo();
    /// The host's call after a completed video: tells the host the reward is due, once per
    /// video this panel asked for.
    void afterWatchedVideo(int num);

    void describe(fw::FieldVisitor& f) override;

  private:
    void refresh();

    VideoRequest video_;
};
