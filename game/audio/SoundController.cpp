/*
 * Turns requests from the ToviEvents bus into sound. The sender's text selects by substring:
 * one-shots go through the SingleShotSounds table to a source of the audioSources pool, while
 * loops are child sources in loopSounds that are enabled and started, or disabled and stopped.
 * onCreate has to settle both lists before applyVolumes walks them, because a source added later
 * keeps its own mix until that runs again. The player's volumes act on the mix of each source and
 * muting acts on the listener volume, so neither overwrites the other.
 */
#include "game/audio/SoundController.h"

#include <algorithm>
#include <string>

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSystem.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "game/audio/LoopSounds.h"

namespace {
constexpr std::size_t kMinPool = 5;
constexpr int kNewPoolSources = 6;
constexpr std::size_t kMinLoops = 4;
} // namespace

void SoundController::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    fw::refs(f, "audioSources", audioSources);
    fw::refs(f, "loopSounds", loopSounds);
    fw::records(f, "SingleShotSounds", SingleShotSounds);
    f.method("SetUpData", [this](std::string_view) { SetUpData(); });
}

// The children are not active yet when their parent is created, so inactive ones count too.
void SoundController::collectLoopSounds() {
    // Wired entries are dropped, not merged, so the list ends up in the order of the child walk.
    loopSounds.clear();
    // The walk can also return sources on the controller's own object. Those belong to the
    // one-shot pool and have to stay out of the loops.
    for (fw::AudioSource* s : gameObject().getComponentsInChildren<fw::AudioSource>(true))
        if (&s->gameObject() != &gameObject()) loopSounds.emplace_back(s);
}

void SoundController::onCreate() {
    // Three wired loops are too few and are replaced by what the children hold; four or more are
    // kept as wired.
    if (loopSounds.size() < kMinLoops) collectLoopSounds();
    // New sources join those already there: four wired ones become ten, five stay five.
    if (audioSources.size() < kMinPool)
        for (int i = 0; i < kNewPoolSources; ++i)
            audioSources.emplace_back(gameObject().addComponent<fw::AudioSource>());
    for (auto& loop : loopSounds)
        if (fw::AudioSource* s = loop.get()) {
            // Loops rest disabled until playLoopSoundFromName enables them.
            s->setEnabled(false);
            s->setLoop(true);
        }
}

void SoundController::onActivate() {
    applyVolumes();
    ToviEvents::PlaySingleShotSound.add<&SoundController::playSingleShotSoundFromName>(this);
    ToviEvents::PlayLoopSound.add<&SoundController::playLoopSoundFromName>(this);
    ToviEvents::StopLoopSound.add<&SoundController::stopLoopSoundFromName>(this);
    ToviEvents::playSound.add<&SoundController::StartMusic>(this);
    ToviEvents::MuteSound.add<&SoundController::StopMusic>(this);
}

// Each add in onActivate needs its remove here: the bus was given this pointer, and a subscription
// left behind would still refer to the object once it is gone.
void SoundController::onDeactivate() {
    ToviEvents::PlaySingleShotSound.remove<&SoundController::playSingleShotSoundFromName>(this);
    ToviEvents::PlayLoopSound.remove<&SoundController::playLoopSoundFromName>(this);
    ToviEvents::StopLoopSound.remove<&SoundController::stopLoopSoundFromName>(this);
    ToviEvents::playSound.remove<&SoundController::StartMusic>(this);
    ToviEvents::MuteSound.remove<&SoundController::StopMusic>(this);
}

void SoundController::playSingleShotSoundFromName(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view n = senderText(sender);
    for (const SoundsAndName& entry : SingleShotSounds) {
        // The text has to be part of the entry's name, not the other way round, and case counts:
        // "Coin" finds "CoinBig", "coin" does not. The loop goes on after a hit, so one request
        // can sound several entries.
        if (entry.name.find(n) == std::string::npos) continue;
        if (entry.clip.empty()) {
            log().write("Audio clip was not attached to clipNamed : " + std::string(n));
            continue;
        }
        // The sender's text decides here, not the entry's name: "CoinBig" asked for as "Big" goes
        // to the search for an idle source instead.
        if (n.find("Coin") != std::string_view::npos) {
            // Coins always share the last source, busy or not, so that a burst of pick-ups
            // never takes the whole pool.
            if (audioSources.empty()) continue;
            if (fw::AudioSource* last = audioSources.back().get()) {
                last->playOneShot(entry.clip);
                last->setVolume(entry.volume);
            }
        } else {
            PlaySingleSoundFromAuidoSourceList(entry.clip, entry.volume);
        }
    }
}

void SoundController::PlaySingleSoundFromAuidoSourceList(const fw::AssetRef& clip, float volume) {
    for (auto& ref : audioSources) {
        fw::AudioSource* s = ref.get();
        if (!s || s->isPlaying()) continue;
        s->setVolume(volume);
        s->playOneShot(clip);
        return;
    }
    // No source was idle, so the first one takes the clip at the volume it already has.
    if (!audioSources.empty())
        if (fw::AudioSource* first = audioSources.front().get()) first->playOneShot(clip);
}

void SoundController::playLoopSoundFromName(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view n = senderText(sender);
    for (auto& ref : loopSounds) {
        fw::AudioSource* s = ref.get();
        if (!s || s->gameObject().name().find(n) == std::string::npos) continue;
        s->setEnabled(true);
        s->play();
    }
}

void SoundController::stopLoopSoundFromName(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view n = senderText(sender);
    for (auto& ref : loopSounds) {
        fw::AudioSource* s = ref.get();
        if (!s || s->gameObject().name().find(n) == std::string::npos) continue;
        s->setEnabled(false);
        s->stop();
    }
}

void SoundController::applyVolumes() {
    // The percentage is bounded before it becomes a factor: 40 gives 0.4, 150 counts as 100 and
    // gives 1, -5 gives 0.
    auto percent = [&](const char* key) { return std::clamp(prefs().getInt(key, 100), 0, 100) / 100.0f; };
    const float music = percent(kMusicVolumeKey), sound = percent(kSoundVolumeKey);
    for (const auto* list : {&audioSources, &loopSounds})
        for (const auto& ref : *list)
            if (fw::AudioSource* s = ref.get())
                s->setMix(LoopSounds::isMusic(s->gameObject().name()) ? music : sound);
}

void SoundController::ApplyVolumes(fw::Runtime& rt) {
    rt.forEachObject([](fw::GameObject& o) {
        if (auto* c = o.getComponent<SoundController>()) c->applyVolumes();
    });
}

void SoundController::setListenerVolume(float volume) {
    // The audio system is made on demand, so that a mute requested before one exists still has a
    // place to be kept.
    fw::AudioSystem* audio = fw::audioOf(runtime());
    if (!audio) audio = &fw::installAudio(runtime());
    audio->setListenerVolume(volume);
}

bool SoundController::IsMuted(fw::Runtime& rt) {
    // This only looks: a runtime without an audio system counts as not muted, and none is
    // installed for the question.
    const fw::AudioSystem* audio = fw::audioOf(rt);
    return audio && audio->listenerVolume() == 0;
}

void SoundController::StartMusic(const ToviSender&, const ToviEventArgs&) {
    setListenerVolume(1);
}

void SoundController::StopMusic(const ToviSender&, const ToviEventArgs&) {
    setListenerVolume(0);
}

void SoundController::SetUpData() {
    gameObject().setName("SoundController");
    collectLoopSounds();
    for (fw::AudioSource* s : gameObject().getComponentsInChildren<fw::AudioSource>(true))
        s->setLoop(true);
}
