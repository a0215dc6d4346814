/*
 * Chooses background tracks and requests them by name, keeping the time and silence state in
 * statics shared by all handlers.
 */
#include "game/audio/BgMusicHandler.h"

#include "engine/app/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"

std::string BgMusicHandler::TrackName(int track) { return "BG_Music" + std::to_string(track); }

void BgMusicHandler::onStart() { PlayLoopSpound(TrackName(random().range(1, kTracks + 1))); }

void BgMusicHandler::PlayOneBg(fw::Runtime& rt) {
    const float t = static_cast<float>(rt.time().timeSinceLevelLoad());
    // With lastTime 30, a call at 45 seconds does nothing and one at 50 changes the track; noBg
    // skips the wait.
    if (t - lastTime < kMinSecondsBetweenTracks && !noBg) return;
    // Which track is playing isn't recorded, so all five are stopped.
    for (int k = 1; k <= kTracks; ++k) StopLoopSpound(TrackName(k));
    PlayLoopSpound(TrackName(rt.random().range(1, kTracks + 1)));
    noBg = false;
    lastTime = t;
}

void BgMusicHandler::StopAllBG() {
    for (int k = 1; k <= kTracks; ++k) StopLoopSpound(TrackName(k));
    noBg = true;
}

void BgMusicHandler::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.method("PlayOneBg", [this](std::string_view) { PlayOneBg(runtime()); });
    f.method("StopAllBG", [](std::string_view) { StopAllBG(); });
}
