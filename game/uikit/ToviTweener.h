#pragma once
// Moves or scales its own scene object from tweenBegin to tweenFinish over timetoFinishTween
// seconds of game time, shaped by one of the easing curves. It starts by itself when activated
// (PlayTweenOnStart), restarts when ToviTweenCall names its ScriptName exactly, and can be
// reversed (RevereTween) by the menu groups of MenusTweenHolder.
//
// PlayTweenOnStart doubles as the running flag: once a run has begun the tweener decides every
// frame, from the clocks alone, whether it is waiting out its delay, moving, or over; when over
// it keeps writing the finish value. A UI element (a UiRect on the object) is moved by its
// anchored position, and its begin value is derived from where it rests (see PrepareTween).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiRect.h"
#include "game/core/ToviEvents.h"
#include "game/uikit/Ease.h"
#include "game/uikit/SceneCall.h"

enum class TweenerType : std::int32_t { Position, Scale, UIPosition };

class ToviTweener : public fw::Component {
  public:
    TweenerType selectedType = TweenerType::Position;
    std::string ScriptName = "ScriptName"; // the name ToviTweenCall restarts it by
    bool PlayTweenOnStart = true;          // start on activation; set by every start
    fw::Vec3 tweenBegin{0, 0, 0};
    fw::Vec3 tweenFinish{0, 0, 0};
    float startTime = 0;         // game time at which the current run began
    float timetoFinishTween = 1; // seconds of one run
    float delayTime = 0;         // wait after startTime before moving
    Ease ease = Ease::EaseOutBounce;
    fw::ObjectRef thisTransfrom;       // the own object, taken on activation
    int enabledCount = 0;              // activations so far
    bool UseSlidersForPosition = true; // world begin position = rest × (OutX, OutY)
    float OutX = 1, OutY = 1;
    bool useScaleAmount = true; // begin scale = rest × ScaleAmount
    float ScaleAmount = 1;
    bool loopTween = false;
    int tweenRepeatCount = 0;               // extra runs configured
    int tweenRepeat = 0;                    // extra runs still to do
    bool canDisableScript = false;          // disable itself once a run without repeats is over
    fw::Vec3 originalScale{0, 0, 0};        // the local scale after each activation
    bool canSendMessageOnComplete = false;  // armed by every start
    std::vector<SceneCall> CompletionEvent; // called when a run completes
    fw::ComponentRef<fw::UiRect> rect;      // set: positions are anchored positions
    bool DoOnce = false;
    float ZeroX = 0, ZeroY = 0;    // the resting anchored position, 0 read as 100
    float lastTime = 0;            // scene time of the last accepted start
    float TweenRepeatDelay = 0.1f; // minimum scene time between two accepted starts
    bool isReversed = false;

    void onCreate() override;
    void onActivate() override;
    void onDeactivate() override;
    void frameTick() override;

    /// Prepares begin and finish for the type and, if PlayTweenOnStart, starts a run.
    void StartTween();
    /// Starts a run now, unless the last accepted start is younger than TweenRepeatDelay.
    void beginTween();
    /// Swaps begin and finish, drops the delay and starts a run.
    void RevereTween();
    /// ToviTweenCall: restarts this tweener when the sender's text equals ScriptName.
    void PlayTween(const ToviSender& sender, const ToviEventArgs& args);
    /// Derives begin and finish from the layout rectangle or the scale.
    void PrepareTween();
    /// Whether the current (or last) run ends where the object rests: a menu slid in, or sliding in.
    bool endsAtRest() const;

    void describe(fw::FieldVisitor& f) override;

  private:
    void write(const fw::Vec3& value);

    bool started_ = false;   // a start has been accepted since creation
    fw::Vec3 rest_{0, 0, 0}; // where the object rests, once a position run has been prepared
    bool restKnown_ = false;
};
