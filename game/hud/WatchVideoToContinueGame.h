#pragma once
// The offer to go on after a crash by watching a video: a ring fills over ten seconds while a
// counter tells the seconds left; "WatchVideo" asks the host for a rewarded video, and the host's report of
// a watched video brings the HUD back. When the ring is full the offer gives way to the card.
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/host/VideoRequest.h"

class WatchVideoToContinueGame : public Tovi {
  public:
    static constexpr float kFillPerSecond = 0.1f;

    fw::ComponentRef<fw::UiImage> fillmage; // the filling ring
    fw::ComponentRef<fw::UiText> counter;   // the seconds left on the ring
    fw::ObjectRef gameEnd;                  // the result card, shown when time runs out
    fw::ObjectRef Watchvediomenu;           // the offer panel itself
    fw::ObjectRef HUD;                      // the ride HUD, shown again after the video

    void onActivate() override;   // the ring starts empty
    void onDeactivate() override; // a video asked for and not yet reported pays nothing now
    void frameTick() override;    // fills the ring and counts down

    /// "WatchVideo" asks for the video; "SkipVideo" lets the ring run out at once.
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;
    /// The click, then the request for a rewarded video through the bus.
    void ForContinueGame();
    /// A player who wants to ride on: the offer's time is up now and the card comes.
    void skip();
    /// The host's report of a watched video: the ride goes on, once per video this offer asked for.
    void afterWatchedVideo();

    void describe(fw::FieldVisitor& f) override;

  private:
    float fill() const;
    void setFill(float f);
    void closeOffer();

    float fill_ = 0; // kept here as well, so the offer works without a ring image
    VideoRequest video_;
};
