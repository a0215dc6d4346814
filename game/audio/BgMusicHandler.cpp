/*
 * Starts, changes and stops the background loops by name; the static calls share lastTime and noBg
 * through GameState.
 */
#include "game/audio/BgMusicHandler.h"

#include "engine/app/Random.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"

std::string BgMusicHandler::TrackName(int track) {
    return "BG_Music" + std::to_string(track);
}

void BgMusicHandler::onStart() {
    PlayLoopSpound(TrackName(random().range(1, kTracks + 1)));
}

void BgMusicHandler::PlayOneBg(fw::Runtime& rt) {
    const float t = static_cast<float>(rt.time().timeSinceLevelLoad());
    GameState& state = GameState::of(rt);
    // With lastTime 12, a call at 30 is 18 seconds on and returns, unless noBg is set.
    if (t - state.lastTime < kMinSecondsBetweenTracks && !state.noBg) return;
    // Which track plays isn't recorded, so all are stopped; otherwise two could overlap.
    for (int k = 1; k <= kTracks; ++k)
        StopLoopSpound(TrackName(k));
    PlayLoopSpound(TrackName(rt.random().range(1, kTracks + 1)));
    // Clearing this makes the 20-second wait apply again.
    state.noBg = false;
    state.lastTime = t;
}

void BgMusicHandler::StopAllBG(fw::Runtime& rt) {
    for (int k = 1; k <= kTracks; ++k)
        StopLoopSpound(TrackName(k));
    GameState::of(rt).noBg = true;
}

void BgMusicHandler::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.method("PlayOneBg", [this](std::string_view) { PlayOneBg(runtime()); });
    f.method("StopAllBG", [this](std::string_view) { StopAllBG(runtime()); });
}
