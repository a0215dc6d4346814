#include "game/compliance/TimerManager.h"

#include <algorithm>
#include <memory>

#include "engine/app/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/compliance/HttpPlayerID.h"
#include "game/uikit/MenuNavigator.h"

void TimerManager::describe(fw::FieldVisitor& f) {
    f.field("OverTimeBoard", OverTimeBoard);
    f.field("CurfewBoard", CurfewBoard);
    f.field("GuestCurfewBoard", GuestCurfewBoard);
    f.field("GuestTrialBoard", GuestTrialBoard);
    f.field("GuestLockBoard", GuestLockBoard);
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
    f.method("ShowCurfewBoard", [this](std::string_view) { ShowCurfewBoard(); });
    f.method("ShowOverTimeBoard", [this](std::string_view) { ShowOverTimeBoard(); });
    f.method("ShowEndOfPlayBoard", [this](std::string_view method) { ShowEndOfPlayBoard(method); });
}

void TimerManager::onCreate() {
    if (Instance) {
        runtime().destroy(gameObject());
        return;
    }
    Instance = this;
    runtime().dontDestroyOnLoad(gameObject());
    HttpPlayerID::prepareWrites(runtime());
}

void TimerManager::onStart() {
    // The verification scene reads the record and starts the accounting itself.
    if (Instance == this && !isLoadComplete && runtime().scenes().activeSceneIndex() != 0) startWithoutForm();
}

void TimerManager::onDestroy() {
    if (Instance != this) return;
    // The end of the program: what was played since the last report goes out before it ends.
    if (counting()) WaitSend();
    Instance = nullptr;
}

void TimerManager::startWithoutForm() {
    isLoadComplete = true;
    Init();
    if (!isUnderAge || isPause) return;
    // A kept ride that began later in its run had the record read before it began: the answers it
    // holds are the ride's own.
    if (const auto* replay = runtime().system<fw::ReplaySession>(); replay && replay->playingALaterRide())
        return;
    std::weak_ptr<fw::Component> self = weak_from_this();
    HttpPlayerID::ReadDate(runtime(), prefs().getString("PlayerIdCard", ""), [self] {
        if (auto c = self.lock()) static_cast<TimerManager*>(c.get())->adoptRecord();
    });
}

void TimerManager::adoptRecord() {
    // The read stored the record's date and time; today's play is the larger of it and ours.
    const std::string today = runtime().device().clock().now().shortDate();
    if (HttpPlayerID::sameDay(prefs().getString("LastDateTime", ""), today))
        PlayTime = std::max(PlayTime, HttpPlayerID::storedPlayTime(runtime()));
    prefs().setString("LastDateTime", today);
    prefs().setFloat("PlayTime", PlayTime);
    if (!isPause && PlayTime >= dayLimitMinutes() * 60.0f) block(OverTimeBoard);
}

bool TimerManager::isHolidayDate(int month, int day) {
    switch (month) {
    case 1:
        return day == 1;
    case 2:
        return day >= 11 && day <= 17;
    case 4:
        return day == 5;
    case 5:
        return day == 1 || day == 4 || day == 5;
    case 6:
        return day == 25 || day == 26;
    case 10:
        return day >= 1 && day <= 3;
    default:
        return false;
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

bool TimerManager::IsCurfew() {
    if (!isCurfewHour(runtime().device().clock().now().hour)) return false;
    block(CurfewBoard);
    return true;
}

int TimerManager::remainingMinutes(float playedSeconds) const {
    const int ofDay = dayLimitMinutes() - static_cast<int>(playedSeconds) / 60;
    const fw::LocalDateTime now = runtime().device().clock().now();
    if (isCurfewHour(now.hour)) return 0;
    const int toCurfew = 22 * 3600 - (now.hour * 3600 + now.minute * 60 + now.second);
    return std::min(ofDay, (toCurfew + 59) / 60);
}

bool TimerManager::IsHoliday() {
    const fw::LocalDateTime now = runtime().device().clock().now();
    return isHolidayDate(now.month, now.day);
}

void TimerManager::block(fw::ObjectRef& board) {
    if (board) {
        board->setActive(true);
        board_ = board.get();
    }
    // Reported once, as the board comes: the time played so far is all there will be.
    if (isUnderAge && !isPause) WaitSend();
    isPause = true;
    time().freeze();
    selectBoardButton();
}

void TimerManager::selectBoardButton() {
    auto* ui = runtime().system<fw::UiSystem>();
    fw::GameObject* board = board_.get();
    auto* button = board ? board->getComponentInChildren<fw::UiButton>() : nullptr;
    if (ui && button && ui->selected() != &button->gameObject())
        MenuNavigator::select(runtime(), &button->gameObject());
}

void TimerManager::ShowCurfewBoard() {
    block(CurfewBoard);
}
void TimerManager::ShowOverTimeBoard() {
    block(OverTimeBoard);
}

bool TimerManager::ShowEndOfPlayBoard(std::string_view quitMethod) {
    const bool minor = prefs().getInt("UnderAge", 0) == 2;
    fw::ObjectRef* board = nullptr;
    if (quitMethod == "quitGame1" || quitMethod == "quitGame2")
        board = &OverTimeBoard;
    else if (quitMethod == "quitGame3")
        board = &GuestLockBoard;
    else if (quitMethod == "quitGame4")
        board = &GuestTrialBoard;
    else if (quitMethod == "quitGame5")
        board = minor ? &CurfewBoard : &GuestCurfewBoard;
    if (!board) return false;
    block(*board);
    return true;
}

void TimerManager::Init() {
    isUnderAge = IsUnderAge();
    if (!isUnderAge) return;
    lastDateTime = prefs().getString("LastDateTime", "");
    nowDateTime = runtime().device().clock().now().shortDate();
    // Dates compare as dates: "2026/03/03" and "2026-3-3" are the same day as "2026/3/3".
    isNewDay = !HttpPlayerID::sameDay(lastDateTime, nowDateTime);
    // Today's time is known before the curfew board reports it: a report of 0 would wipe it.
    PlayTime = isNewDay ? 0 : HttpPlayerID::storedPlayTime(runtime());
    isHoliday = IsHoliday();
    if (IsCurfew()) return;
    prefs().setString("LastDateTime", nowDateTime);
    prefs().setFloat("PlayTime", PlayTime);
    // The ordinary day's limit, on holidays too: a restart never grants the holiday's extra time.
    if (!isNewDay && PlayTime >= 5400) block(OverTimeBoard);
}

void TimerManager::holdInput() {
    // The components after this one (every scene's: the time-keeper comes first) see no press,
    // release or typing; the board's own buttons have had theirs from the UI already.
    input().swallowFrame();
}

void TimerManager::frameTick() {
    if (isPause) {
        // A new scene's navigation, or a tap beside the button, takes the selection away.
        selectBoardButton();
        holdInput();
        return;
    }
    if (!isLoadComplete || !isUnderAge) return;
    if (tipBack_.closes(input(), TimeTip && TimeTip->activeInHierarchy())) HideTimeTip();
    switchOnNotices();
    if (IsCurfew()) return;
    // Leaving the home scene for the ride and back: what was played goes out.
    const std::string& scene = runtime().scenes().activeSceneName();
    if (scene != scene_) {
        if (!scene_.empty()) {
            WaitSentTime = 0;
            WaitSend();
        }
        scene_ = scene;
    }
    const float dt = time().deltaTime();
    PlayTime += dt;
    WaitSentTime += dt;
    if (WaitSentTime >= 60) {
        WaitSentTime = 0;
        WaitSend();
    }
    prefs().setFloat("PlayTime", PlayTime);
    if (PlayTime >= dayLimitMinutes() * 60.0f)
        block(OverTimeBoard);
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
    if (s == 0) return;
    if (burangwan)
        burangwan->text =
            "您目前为未成年人账号，已被纳入防沉迷系统。\n根据国家新闻出版署《关于防止未成年人沉迷\n网络游戏的"
            "通知》,\n"
            "未成年账号每日累计游戏不得超过90分钟，\n目前已超出健康游戏体验时间，将强制游戏下线";
    if (s % 1800 != 0 || s / 1800 == TimeTipCount) return;
    TimeTipCount = s / 1800;
    if (TimeTip) TimeTip->setActive(true);
    if (Tishi) Tishi->text = "您是未成年人，按照有关规定，您只能在线90分钟游戏";
    if (TipLabel) TipLabel->text = "剩余时间：" + std::to_string(remainingMinutes(PlayTime)) + "分钟";
}

void TimerManager::MandatoryOffline() {
    runtime().device().quit();
}

void TimerManager::HideTimeTip() {
    if (TimeTip) TimeTip->setActive(false);
}
