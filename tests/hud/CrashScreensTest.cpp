// The publisher's lines and the crash screens in the whole game: while the offer or the card is
// up no line sits over them (none promises a wait), and none is left after a watched video.
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/core/ToviEvents.h"
#include "support/WholeGame.h"

namespace {

class CrashScreens : public testsupport::WholeGame {
  protected:
    bool crashScreenUp() const { return shown("Ingame_UI/WatchVideoMenu") || shown("Ingame_UI/GameEndMenu"); }
    bool lineUp() const { return shown("Sorvo/guliText") || shown("Sorvo/guliText2"); }
};

TEST_F(CrashScreens, NoPublisherLineOverTheOfferOrTheCard) {
    enter("GamePlay");
    key(fw::Key::Space);
    frames(60);
    ToviEvents::OnGameEnd.raise(); // the riding prompt's cycle starts again here
    int screenFrames = 0;
    for (int i = 0; i < 30 * 60 && (i < 2 || crashScreenUp()); ++i) {
        frames(1);
        if (!crashScreenUp()) continue;
        ++screenFrames;
        ASSERT_FALSE(lineUp()) << "a line over the crash screens " << i << " frames after the crash";
    }
    EXPECT_GT(screenFrames, 19 * 60) << "the offer and the card, past a riding prompt's 15 s";
}

TEST_F(CrashScreens, NoLineIsLeftAfterAWatchedVideo) {
    enter("GamePlay");
    key(fw::Key::Space);
    frames(60);
    ToviEvents::OnGameEnd.raise();
    frames(30);
    press("WatchVideo"); // the stand-in's video, then its report
    frames(4 * 60);
    EXPECT_FALSE(crashScreenUp());
    EXPECT_FALSE(shown("Sorvo/guliText"));
}

} // namespace
