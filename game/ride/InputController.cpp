/*
 * Each frame tick turns the pointer's drag and the jump action into flags that other code polls.
 * frameTick runs the tap check first, then follows one drag at a time through toucheCount: 0 waits
 * for a press, 1 tracks the drag, and -1 means the drag has already given its swipe.
 * swipeDirection sorts a tracked drag into one of four flags, and button clicks set the same up
 * and down flags, so the rider controller has one place to look and clears what it takes.
 */
#include "game/ride/InputController.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"

fw::ComponentRef<InputController> InputController::Static;

void InputController::onStart() {
    Static = this;
    present_Input_X = present_Input_Y = 0;
    swipe_Initial_X = swipe_Final_X = swipe_Initial_Y = swipe_Final_Y = 0;
}

void InputController::frameTick() {
    fw::Input& in = input();
    tapDetector();

    if (in.actionDown(fw::Action::Jump)) isJump = true;
    if (in.actionUp(fw::Action::Jump)) isJump = false;

    const fw::Vec2 p = in.pointerPosition();
    // The start point is fixed only from state 0, so a drag that already gave its swipe cannot
    // begin another before the release below.
    if (in.pointerDown() && toucheCount == 0) {
        swipe_Initial_X = swipe_Final_X = p.x;
        swipe_Initial_Y = swipe_Final_Y = p.y;
        toucheCount = 1;
    } else if (toucheCount == 1) {
        swipe_Final_X = p.x;
        swipe_Final_Y = p.y;
    }

    if (toucheCount == 1) swipeDirection();

    // The reset comes after the swipe check, so movement in the release frame still counts.
    if (in.pointerUp()) toucheCount = 0;
}

// Nothing reads doubleTap; it is kept so that an on-screen control can.
void InputController::tapDetector() {
    fw::Input& in = input();
    const fw::Vec2 p = in.pointerPosition();
    if (in.pointerDown()) startMousePosition = p;
    if (in.pointerUp() && glm::length(p - startMousePosition) < 10.0f) doubleTap = true;
    if (in.keyDown(fw::Key::Up) || in.tapCount() >= 2) doubleTap = true;
    const float now = static_cast<float>(time().timeSinceLevelLoad());
    // A tap is held until more than 0.3 s have passed since the last one was cleared: with
    // lastThrowTime at 2.0, a tap at 2.1 stays set until just after 2.3.
    if (now - lastThrowTime > 0.3f && doubleTap) {
        doubleTap = false;
        lastThrowTime = now;
    }
}

void InputController::swipeDirection() {
    const float dx = swipe_Final_X - swipe_Initial_X;
    const float dy = swipe_Final_Y - swipe_Initial_Y;
    present_Input_X = dx;
    present_Input_Y = dy;
    // A vertical drag has dx 0, and the float division gives plus or minus infinity, which counts
    // as steep below. With no movement at all it is NaN, but the distance check returns before
    // that is used.
    angle = dy / dx;
    swipe_Distance = std::sqrt(dx * dx + dy * dy);

    // The threshold scales with the screen: at a width of 1080 and a sensitivity of 15 a drag must
    // be longer than 72. A shorter one leaves toucheCount at 1, so it can still grow into a swipe.
    if (swipe_Distance <= static_cast<float>(runtime().screen().width) / tSensitivity) return;

    // A steep drag is vertical, a flat one horizontal; exactly 45 degrees is neither.
    const bool steep = angle > 1 || angle < -1;
    const bool flat = angle > -1 && angle < 1;
    if (dy > 0 && steep) {
        swipeUp = true;
        if (Static) Static->isJump = true;
        toucheCount = -1;
    } else if (dx > 0 && flat) {
        swipeRight = true;
        toucheCount = -1;
    } else if (dx < 0 && flat) {
        swipeLeft = true;
        toucheCount = -1;
    } else if (dy < 0 && steep) {
        swipeDown = true;
        toucheCount = -1;
    } else {
        toucheCount = 0;
    }
}

void InputController::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view name = senderText(sender);
    if (name == "DuckDown")
        swipeDown = true;
    else if (name == "Jump")
        swipeUp = true;
}

void InputController::Down_Button_Action_Perfrom(std::string_view ButtonName) {
    if (ButtonName == "Left")
        isLeft = true;
    else if (ButtonName == "Right")
        isRight = true;
    else if (ButtonName == "Jump")
        isJump = true;
    else if (ButtonName == "Down")
        isDown = true;
}

void InputController::UP_Button_Action_Perfrom(std::string_view ButtonName) {
    if (ButtonName == "Jump")
        isJump = false;
    else if (ButtonName == "Down")
        isDown = false;
}

void InputController::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("isJump", isJump);
    f.field("isDown", isDown);
    f.field("isLeft", isLeft);
    f.field("isRight", isRight);
    f.field("startPos", startPos);
    f.field("touches", touches);
    f.field("stopTutorial", stopTutorial);
    f.field("lastThrowTime", lastThrowTime);
    f.field("doubleTap", doubleTap);
    f.field("doubleTapTime", doubleTapTime);
    f.field("startMousePosition", startMousePosition);
    f.field("tSensitivity", tSensitivity);
    f.field("swipe_Initial_X", swipe_Initial_X);
    f.field("swipe_Final_X", swipe_Final_X);
    f.field("swipe_Initial_Y", swipe_Initial_Y);
    f.field("swipe_Final_Y", swipe_Final_Y);
    f.field("toucheCount", toucheCount);
    f.field("present_Input_X", present_Input_X);
    f.field("present_Input_Y", present_Input_Y);
    f.field("angle", angle);
    f.field("swipe_Distance", swipe_Distance);
    f.field("swipeDown", swipeDown);
    f.field("swipeUp", swipeUp);
    f.field("swipeRight", swipeRight);
    f.field("swipeLeft", swipeLeft);
    // Both handlers are registered by name, and the string argument passes through as the name of
    // the control.
    f.method("Down_Button_Action_Perfrom", [this](std::string_view arg) { Down_Button_Action_Perfrom(arg); });
    f.method("UP_Button_Action_Perfrom", [this](std::string_view arg) { UP_Button_Action_Perfrom(arg); });
}
