#pragma once
// Turns pointer swipes and the on-screen "Jump" / "DuckDown" buttons into one-shot requests
// that the rider controller takes: swipeUp asks for a jump, swipeDown for a duck.
#include "engine/math/Math.h"
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"

class InputController : public Tovi {
  public:
    /// The instance of the current scene, set before its first frame tick.
    static fw::ComponentRef<InputController> Static;

    /// What the platform tells of a touch; kept for on-screen controls bound in the editor.
    struct TouchRecord {
        int fingerId = -1;
        fw::Vec2 position{0, 0};
        int tapCount = 0;
    };

    bool isJump = false;
    bool isDown = false;
    bool isLeft = false;
    bool isRight = false;
    TouchRecord currentTouch;
    fw::Vec2 startPos{0, 0};
    int touches = 0;
    bool stopTutorial = false;
    float lastThrowTime = 0;
    bool doubleTap = false;
    float doubleTapTime = 0;
    fw::Vec2 startMousePosition{0, 0};
    float tSensitivity = 15;
    float swipe_Initial_X = 0;
    float swipe_Final_X = 0;
    float swipe_Initial_Y = 0;
    float swipe_Final_Y = 0;
    int toucheCount = 0;
    float present_Input_X = 0;
    float present_Input_Y = 0;
    float angle = 0;
    float swipe_Distance = 0;
    bool swipeDown = false;
    bool swipeUp = false;
    bool swipeRight = false;
    bool swipeLeft = false;

    void onStart() override;
    void frameTick() override;
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    /// Press of a held on-screen control: "Left", "Right", "Jump" or "Down".
    void Down_Button_Action_Perfrom(std::string_view ButtonName);
    /// Release of a held on-screen control: "Jump" or "Down".
    void UP_Button_Action_Perfrom(std::string_view ButtonName);

    void describe(fw::FieldVisitor& f) override;

  private:
    void tapDetector();
    void swipeDirection();
};
