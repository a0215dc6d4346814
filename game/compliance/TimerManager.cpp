/*
 * Counts a minor's play time against the day's limit and freezes the game at the limit or in the
 * night hours. Init settles who the player is and which total the day starts with, so the record
 * read by HttpPlayerID must already be in the preferences. After that frameTick adds time once
 * isLoadComplete is set from outside, and block ends the counting through isPause. The total goes
 * to the preferences each counted frame and to the service every 60 s.
 */
#include "game/compliance/TimerManager.h"

#include "engine/app/Device.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"
#include "game/compliance/HttpPlayerID.h"

void TimerManager::describe(fw::FieldVisitor& f) {
    f.field("OverTimeBoard", OverTimeBoard);
    f.field("CurfewBoard", CurfewBoard);
    f.field("TimeTip", TimeTip);
    f.field("TipLabel", TipLabel);
    f.field("tishiText", tishiText);
    f.field("TimeTipCount", TimeTipCount);
    f.field("lastDateTime", lastDateTime);
    f.field("nowDateTime", nowDateTime);
    f.field("PlayTime", PlayTime);
    f.field("isUnderAge", isUnderAge);
    f.field("isNewDay", isNewDay);
    f.field("isPause", isPause);
    f.field("isHoliday", isHoliday);
    f.field("isLoadComplete", isLoadComplete);
    f.field("WaitSentTime", WaitSentTime);
    f.field("Tishi", Tishi);
    f.field("tishiText2", tishiText2);
    f.field("burangwan", burangwan);
    f.method("Init", [this](std::string_view) { Init(); });
    f.method("WaitSend", [this](std::string_view) { WaitSend(); });
    f.method("ShowTimeTip", [this](std::string_view) { ShowTimeTip(); });
    f.method("MandatoryOffline", [this](std::string_view) { MandatoryOffline(); });
    f.method("HideTimeTip", [this](std::string_view) { HideTimeTip(); });
}

void TimerManager::onCreate() {
    // The first instance survives scene loads, so a second one made by a reloaded scene removes
    // itself and leaves the running count alone.
    if (Instance) {
        runtime().destroy(gameObject());
        return;
    }
    Instance = this;
    runtime().dontDestroyOnLoad(gameObject());
}

void TimerManager::onDestroy() {
    // A duplicate is destroyed too, and it must not clear the pointer to the instance that stays.
    if (Instance == this) Instance = nullptr;
}

bool TimerManager::isHolidayDate(int month, int day) {
    switch (month) {
    case 1: return day == 1;
    case 2: return day >= 11 && day <= 17;
    case 4: return day == 5;
    case 5: return day == 1 || day == 4 || day == 5;
    case 6: return day == 25 || day == 26;
    case 10: return day >= 1 && day <= 3;
    default: return false;
    }
}

void TimerManager::switchOnNotices() {
    for (auto* t : {tishiText.get(), tishiText2.get()})
        if (t) {
            t->gameObject().setActive(true);
            t->setEnabled(true);
        }
}

// More than a query: for a player who is not a stored minor it also switches the notices on.
bool TimerManager::IsUnderAge() {
    if (prefs().getInt("UnderAge", 0) == 2) return true;
    switchOnNotices();
    return false;
}

// Asking also acts: in the closed hours it raises the board, sends the total and freezes the game.
// Hour 21 is still open, 22 and 7 are closed, and 8 is open again.
bool TimerManager::IsCurfew() {
    if (!isCurfewHour(runtime().device().clock().now().hour)) return false;
    block(CurfewBoard, true);
    return true;
}

bool TimerManager::IsHoliday() {
    const fw::LocalDateTime now = runtime().device().clock().now();
    return isHolidayDate(now.month, now.day);
}

// isPause stops frameTick and the zero time scale stops the game world. No method here undoes
// either.
void TimerManager::block(fw::ObjectRef& board, bool report) {
    if (board) board->setActive(true);
    if (report) WaitSend();
    isPause = true;
    time().setTimeScale(0);
}

void TimerManager::Init() {
    isUnderAge = IsUnderAge();
    if (!isUnderAge) return;
    if (IsCurfew()) return;
    lastDateTime = prefs().getString("LastDateTime", "");
    nowDateTime = runtime().device().clock().now().shortDate();
    // The dates are compared as text, so the service's date must have the layout of shortDate to
    // count as the same day.
    isNewDay = lastDateTime.empty() || lastDateTime != nowDateTime;
    prefs().setString("LastDateTime", nowDateTime);
    if (isNewDay) {
        PlayTime = 0;
        prefs().setFloat("PlayTime", 0);
        isHoliday = IsHoliday();
        return;
    }
    PlayTime = prefs().getFloat("PlayTime", 0);
    isHoliday = IsHoliday();
    // The ordinary day's limit, on holidays too: a restart never grants the holiday's extra time.
    if (PlayTime >= 5400) block(OverTimeBoard, false);
}

void TimerManager::frameTick() {
    if (!isLoadComplete || !isUnderAge || isPause) return;
    switchOnNotices();
    IsCurfew();
    const float dt = time().deltaTime();
    PlayTime += dt;
    WaitSentTime += dt;
    if (WaitSentTime >= 60) {
        WaitSentTime = 0;
        WaitSend();
    }
    // Saved on each counted frame, so the local total stays current between two reports to the
    // service.
    prefs().setFloat("PlayTime", PlayTime);
    // 90 * 60 = 5400 s on an ordinary day and 180 * 60 = 10800 s on a holiday.
    if (PlayTime >= dayLimitMinutes() * 60.0f)
        block(OverTimeBoard, true);
    else
        ShowTimeTip();
}

// Sends the day's whole total, not the part since the last report, and saves the same date and
// total locally.
void TimerManager::WaitSend() {
    const std::string date = runtime().device().clock().now().shortDate();
    prefs().setString("LastDateTime", date);
    prefs().setFloat("PlayTime", PlayTime);
    HttpPlayerID::WriteDate(runtime(), prefs().getString("PlayerIdCard", ""), date, PlayTime);
}

void TimerManager::ShowTimeTip() {
    const int s = static_cast<int>(PlayTime);
    // 0 is a multiple of 1800 as well, and without this test a tip would come up at the very
    // start.
    if (s == 0) return;
    if (burangwan)
        burangwan->text = "您目前为未成年人账号，已被纳入防沉迷系统。\n根据国家新闻出版署《关于防止未成年人沉迷\n网络游戏的通知》,\n"
                          "未成年账号每日累计游戏不得超过90分钟，\n目前已超出健康游戏体验时间，将强制游戏下线";
    // The truncated second stays the same over many frames, so TimeTipCount lets each half hour
    // through once. At 1800.4 s, s is 1800 and the count becomes 1; the next frame at 1800 stops
    // here. The tip then shows 90 - 30 = 60 minutes on an ordinary day.
    if (s % 1800 != 0 || s / 1800 == TimeTipCount) return;
    TimeTipCount = s / 1800;
    if (TimeTip) TimeTip->setActive(true);
    if (Tishi) Tishi->text = "您是未成年人，按照有关规定，您只能在线90分钟游戏";
    if (TipLabel)
        TipLabel->text = "剩余时间：" + std::to_string(dayLimitMinutes() - static_cast<int>(PlayTime) / 60) + "分钟";
}

void TimerManager::MandatoryOffline() { runtime().device().quit(); }

void TimerManager::HideTimeTip() {
    if (TimeTip) TimeTip->setActive(false);
}
