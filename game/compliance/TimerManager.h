#pragma once
// The minor's time-keeper: no play from 22:00 to 8:00, at most 90 minutes a day (180 on the
// holidays of its table), a tip every 30 minutes, and the day's total reported to the
// play-record service every 60 s and whenever play ends (the board, a scene change, the end of
// the program). At a limit a board comes up and the game world freezes for good: no key,
// button, pad, reload, scene change or host call lifts it, and no key or touch reaches the game
// behind it. Its exit button ends play.
// One instance, made with the first frame of the process and kept across every scene load; a
// process that starts past the verification scene applies a stored minor's limits at once.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/compliance/PopUpBackKey.h"

class TimerManager : public fw::Component {
  public:
    static inline TimerManager* Instance = nullptr;

    fw::ObjectRef OverTimeBoard;
    fw::ObjectRef CurfewBoard;
    // A guest's boards for the host's end of play: the night, the trial hour used up, the lock.
    fw::ObjectRef GuestCurfewBoard;
    fw::ObjectRef GuestTrialBoard;
    fw::ObjectRef GuestLockBoard;
    fw::ObjectRef TimeTip;
    fw::ComponentRef<fw::UiText> TipLabel;
    fw::ComponentRef<fw::UiText> tishiText;
    int TimeTipCount = -1;
    std::string lastDateTime;
    std::string nowDateTime;
    float PlayTime = 0;
    bool isUnderAge = false;
    bool isNewDay = true;
    bool isPause = false;
    bool isHoliday = false;
    bool isLoadComplete = false;
    float WaitSentTime = 0;
    fw::ComponentRef<fw::UiText> Tishi;
    fw::ComponentRef<fw::UiText> tishiText2;
    fw::ComponentRef<fw::UiText> burangwan;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;
    void frameTick() override;

    void Init();
    bool IsUnderAge();
    bool IsCurfew();
    bool IsHoliday();
    void WaitSend();
    void ShowTimeTip();
    void MandatoryOffline();
    void HideTimeTip();
    /// The boards as the host's end of play shows them (the time scale 0 for good).
    void ShowCurfewBoard();
    void ShowOverTimeBoard();
    /// The board that says why the host ends play ("quitGame1" to "quitGame5"), as it fits the
    /// player: a verified minor's own boards, a guest's otherwise. The game stops behind it as
    /// behind every board. False, and nothing shown, for another method.
    bool ShowEndOfPlayBoard(std::string_view quitMethod);

    /// Minutes of play left today: the day's limit less the played minutes, and never more
    /// than is left until the curfew at 22:00 (rounded up).
    int remainingMinutes(float playedSeconds) const;

    /// The holiday table: month and day.
    static bool isHolidayDate(int month, int day);
    /// No play in these hours.
    static bool isCurfewHour(int hour) { return hour < 8 || hour > 21; }

    void describe(fw::FieldVisitor& f) override;

  private:
    /// Shows the board and stops the game for good; a minor's play time is reported.
    void block(fw::ObjectRef& board);
    void switchOnNotices();
    int dayLimitMinutes() const { return isHoliday ? 180 : 90; }
    bool counting() const { return isLoadComplete && isUnderAge && !isPause; }
    /// A process that starts past the verification scene: the stored minor's limits at once,
    /// then the record on the service, which may hold more of today's play.
    void startWithoutForm();
    void adoptRecord();
    /// Keeps this frame's keys, touches and typing from the game behind the board.
    void holdInput();
    /// The board's button is the selected control, so that Enter or a pad's A presses it.
    void selectBoardButton();

    std::string scene_;   // the scene of the last counted frame
    fw::ObjectRef board_; // the board up, the last one shown
    PopUpBackKey tipBack_;
};
