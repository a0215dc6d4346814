#pragma once
// The minor's time-keeper: no play from 22:00 to 8:00, at most 90 minutes a day (180 on the
// holidays of its table), a tip every 30 minutes, and the day's total reported to the
// play-record service every 60 s. At a limit a board comes up and the game world freezes for
// good. One instance, made in the first scene and kept across every scene load.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"

class TimerManager : public fw::Component {
public:
    static inline TimerManager* Instance = nullptr;

    fw::ObjectRef OverTimeBoard;
    fw::ObjectRef CurfewBoard;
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

    /// The holiday table: month and day.
    static bool isHolidayDate(int month, int day);
    /// No play in these hours.
    static bool isCurfewHour(int hour) { return hour < 8 || hour > 21; }

    void describe(fw::FieldVisitor& f) override;

private:
    /// Shows the board and stops the game; with `report` it also sends the play time.
    void block(fw::ObjectRef& board, bool report);
    void switchOnNotices();
    int dayLimitMinutes() const { return isHoliday ? 180 : 90; }
};
