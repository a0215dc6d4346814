#pragma once
// A tween described as plain data (what kind, how long, after which delay, on which curve). It is
// part of the kit's vocabulary; the game's own tweens are ToviTweener components.
#include <cstdint>
#include <string>
#include <utility>

#include "game/uikit/Ease.h"

enum class TweenType : std::int32_t { TweenPosition, TweenRotation, TweenAlpha };

class BaseTweenObject {
  public:
    float totalTime = 0;
    float delay = 0;
    Ease ease = Ease::Linear;

    TweenType tweenType() const { return _tweenType; }
    void setTweenType(TweenType v) { _tweenType = v; }
    float startTime() const { return _startTime; }
    void setStartTime(float v) { _startTime = v; }
    bool ended() const { return _ended; }
    void setEnded(bool v) { _ended = v; }
    bool canStart() const { return _canStart; }
    void setCanStart(bool v) { _canStart = v; }
    const std::string& id() const { return _id; }
    void setId(std::string v) { _id = std::move(v); }

    /// Names the tween "tween" followed by the game time, in its shortest exact form.
    void Init(float gameTime);
    /// Takes over another tween's time, delay, curve and kind.
    void CopyTween(const BaseTweenObject& other);

  private:
    TweenType _tweenType = TweenType::TweenPosition;
    float _startTime = 0;
    bool _ended = false;
    bool _canStart = false;
    std::string _id;
};
