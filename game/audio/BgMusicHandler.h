#pragma once
// Picks one of the five background music tracks at random and starts it, through the bus.
// The tracks are loops of the sound controller named "BG_Music1" to "BG_Music5".
#include <string>

#include "game/core/Tovi.h"

namespace fw {
class Runtime;
}

class BgMusicHandler : public Tovi {
  public:
    static constexpr int kTracks = 5;
    static constexpr float kMinSecondsBetweenTracks = 20.0f;

    /// "BG_Music" followed by the track number, e.g. BG_Music3.
    static std::string TrackName(int track);

    void onStart() override; // starts a track chosen uniformly from 1 to 5

    // When a track was last chosen, and whether StopAllBG ran since, are kept in the runtime's
    // GameState (lastTime, noBg): they outlive the scene.
    /// Changes the track, at most once every 20 seconds unless StopAllBG ran in between.
    static void PlayOneBg(fw::Runtime& rt);
    /// Stops all five tracks and remembers that no music plays.
    static void StopAllBG(fw::Runtime& rt);

    void describe(fw::FieldVisitor& f) override;
};
