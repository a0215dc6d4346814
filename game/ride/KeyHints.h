#pragma once
// The ride's key hints, written from the keys the player has bound and the way he plays: touch
// (swipes), keys or a pad, as the last press came; the lean line only in tilt mode. The
// tutorial's lines and the HUD's one-line reminder are both written by it.
#include <optional>
#include <string>

#include "engine/input/Input.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"

enum class ControlMode { Touch, Keys, Pad };

class KeyHints : public fw::Component {
  public:
    fw::ComponentRef<fw::UiText> jumpText; // each optional
    fw::ComponentRef<fw::UiText> duckText;
    fw::ComponentRef<fw::UiText> leanText;  // hidden unless in tilt mode
    fw::ComponentRef<fw::UiText> startText; // how to fill the tutorial's bar
    fw::ComponentRef<fw::UiText> lineText;  // all of it on one line

    void onActivate() override; // reads the control mode ("Controller")
    void frameTick() override;  // follows the last press and rewrites the texts

    /// The texts for a control mode, from the action map's keys.
    struct Lines {
        std::string jump, duck, lean, start, line;
    };
    static Lines linesFor(ControlMode mode, bool tilt, const fw::ActionMap& keys);
    /// "空格", "↑", "J": a key as the hints show it.
    static std::string shownKey(fw::Key k);
    /// The way the player played with this frame's input, if he pressed anything.
    static std::optional<ControlMode> modeOf(const fw::Input& in);

    void describe(fw::FieldVisitor& f) override;

  private:
    void write();

    ControlMode mode_ = ControlMode::Keys;
    bool tilt_ = false;
    fw::ActionMap written_;
    bool writtenOnce_ = false;
    ControlMode writtenMode_ = ControlMode::Keys;
};
