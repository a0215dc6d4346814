#pragma once
// The publisher's encouragement prompts: one at the start of a ride (its wording says whether
// the last ride ended in a crash), up for three seconds, and one that comes and goes while
// riding; also a coin grant for the host.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"

class Sorvo : public fw::Component {
  public:
    // The wording a ride opens with after a crash. It promises no wait: the wait after a crash
    // is what the crash screens make it (the offer, the card), never a fixed five seconds.
    static constexpr const char* kReplayPrompt = "千万不要灰心，继续加油！";
    static constexpr const char* kStartPrompt = "展示你车技的时候到了，发扬出你的冒险精神！";
    static constexpr float kPromptSeconds = 3.0f;
    static constexpr float kRidingPromptFrom = 15.0f;
    static constexpr float kRidingPromptUntil = 15.1f;
    static constexpr float kRidingCycle = 18.0f;
    static constexpr int kGrantedCoins = 500;

    /// The most recently created instance.
    static inline fw::ComponentRef<Sorvo> _instance;

    fw::ComponentRef<fw::UiText> guliText;  // the start and replay prompt
    float time = 0;                         // how long that prompt has been up
    bool isbool = false;                    // that prompt is up
    fw::ComponentRef<fw::UiText> guliText2; // the riding prompt
    float time2 = 0;                        // the riding prompt's cycle clock
    bool isbool2 = false;                   // the riding-prompt cycle runs

    void onCreate() override;
    void frameTick() override;

    /// A ride starts: the start prompt, or the replay prompt right after a crash.
    void kaishi();
    /// The ride ended: remembers it for the next start's wording and hides both prompts, so that
    /// no line sits over the crash screens or stays up after the rider comes back.
    void chongwan();
    void jieshu();   // hides the start or replay prompt
    void zhongtu();  // shows the riding prompt
    void jieshu2();  // hides the riding prompt and restarts its cycle
    void panduan();  // starts the riding-prompt cycle
    void chongxin(); // puts the replay wording in the prompt without showing it
    /// Adds 500 coins to the wallet's key.
    void AddCoinSV();

    void describe(fw::FieldVisitor& f) override;

  private:
    static void show(fw::ComponentRef<fw::UiText>& text, bool shown);
};
