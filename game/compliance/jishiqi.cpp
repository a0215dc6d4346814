/*
 * Keeps a running total of play seconds and tells the host which end of play applies when a limit
 * is reached. frameTick drives it: it copies the wall clock into the fields, adds the frame's time
 * to floatTime1, calls the host and then stores the clock. The limit methods, registered by name
 * in describe, work from that shared state. forcedExit leaves a time stamp in the preferences,
 * which GetDateTime reads later.
 */
#include "game/compliance/jishiqi.h"

#include <array>
#include <cstdio>

#include "engine/app/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"
#include "game/host/CallAndroidUtil.h"

namespace {

constexpr const char* kWeekdays[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
// Paired by index with clockFields() and the values array in frameTick, so all three must keep
// this order.
constexpr const char* kClockKeys[] = {"year", "month", "day", "hour", "minute", "second"};

} // namespace

void jishiqi::describe(fw::FieldVisitor& f) {
    f.field("tishi", tishi);
    f.field("tishiText2", tishiText2);
    f.field("tishiKuang", tishiKuang);
    f.field("tishiText", tishiText);
    f.field("tishiNum", tishiNum);
    f.field("tishiBool", tishiBool);
    f.field("tishiTime", tishiTime);
    f.field("floatTime1", floatTime1);
    f.field("year", year);
    f.field("month", month);
    f.field("day", day);
    f.field("hour", hour);
    f.field("minute", minute);
    f.field("second", second);
    f.field("isBoolInt", isBoolInt);
    f.field("xingqiji", xingqiji);
    f.field("SMRZ_NUM", SMRZ_NUM);
    const std::pair<const char*, void (jishiqi::*)()> methods[] = {
        {"weichengnianren", &jishiqi::weichengnianren},
        {"youketiyan", &jishiqi::youketiyan},
        {"wanshangbunnengwanyouxi", &jishiqi::wanshangbunnengwanyouxi},
        {"BaoCuBoolInt", &jishiqi::BaoCuBoolInt},
        {"XiuGaiBoolInt", &jishiqi::XiuGaiBoolInt},
        {"TiShiBtn", &jishiqi::TiShiBtn},
        {"cunchushijian", &jishiqi::cunchushijian},
        {"shijianqingling", &jishiqi::shijianqingling},
        {"gongzuori", &jishiqi::gongzuori},
        {"shuangxiuri", &jishiqi::shuangxiuri},
        {"TiShiJiShiQi", &jishiqi::TiShiJiShiQi},
        {"TiShiKuang", &jishiqi::TiShiKuang},
        {"GetDateTime", &jishiqi::GetDateTime},
        {"tishi1", &jishiqi::tishi1},
        {"tishi2", &jishiqi::tishi2},
        {"tishi3", &jishiqi::tishi3},
    };
    for (const auto& [name, method] : methods) {
        auto fn = method; // a structured binding cannot be captured by every compiler we build with
        f.method(name, [this, fn](std::string_view) { (this->*fn)(); });
    }
    f.method("Week", [this](std::string_view) { Week(); });
}

fw::LocalDateTime jishiqi::now() const {
    return runtime().device().clock().now();
}

void jishiqi::host(const char* method) {
    CallAndroidUtil::GetInstance().CallAndroid(runtime(), method, {});
}

void jishiqi::forcedExit(const char* method) {
    // Stored before the host is told, so the time is kept even if the host ends the program at
    // once.
    prefs().setString("SetTime", now().toString());
    host(method);
}

void jishiqi::showNotice(const char* text) {
    if (!tishi) return;
    tishi->gameObject().setActive(true);
    tishi->text = text;
}

void jishiqi::hideNotice() {
    // Turns off the text component, not its object; showNotice only activates the object, so it
    // does not bring a hidden text back.
    if (tishi) tishi->setEnabled(false);
}

void jishiqi::onCreate() {
    // One play timer per process: it is made with the first frame, and the copy the first scene
    // holds goes again (two would count every second twice).
    for (fw::GameObject* root : runtime().persistentRoots())
        if (root != &gameObject() && root->getComponent<jishiqi>()) {
            // frameTick checks this flag, so the copy counts nothing if it still ticks before it
            // is gone.
            duplicate_ = true;
            runtime().destroy(gameObject());
            return;
        }
    prefs().setInt("isBoolInt", isBoolInt);
    runtime().dontDestroyOnLoad(gameObject());
    if (tishi) tishi->gameObject().setActive(false);
    if (tishiKuang) tishiKuang->setActive(false);
    xingqiji = Week();
    if (float stored = prefs().getFloat("times", 0); stored != 0) floatTime1 = stored;
    bool anyClock = false;
    for (const char* k : kClockKeys)
        anyClock = anyClock || prefs().getInt(k, 0) != 0;
    if (anyClock) cunchushijian();
    const fw::LocalDateTime today = now();
    // Missing keys read as 0 and match no real date, so a first run goes on to shijianqingling as
    // a new day does.
    if (prefs().getInt("year", 0) == today.year && prefs().getInt("month", 0) == today.month &&
        prefs().getInt("day", 0) == today.day)
        return;
    shijianqingling();
}

std::array<int*, 6> jishiqi::clockFields() {
    return {&year, &month, &day, &hour, &minute, &second};
}

void jishiqi::frameTick() {
    if (duplicate_) return;
    if (boxBack_.closes(input(), tishiKuang && tishiKuang->activeInHierarchy())) TiShiBtn();
    const fw::LocalDateTime t = now();
    const auto fields = clockFields();
    const int values[] = {t.year, t.month, t.day, t.hour, t.minute, t.second};
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = values[i];
    floatTime1 += time().deltaTime();
    prefs().setFloat("times", floatTime1);
    // The host's checks run before the stored clock moves on: the guest check of the first
    // frame on a new date still sees the last date played, and the guest lock can fire.
    host("xuanze");
    for (std::size_t i = 0; i < fields.size(); ++i)
        prefs().setInt(kClockKeys[i], *fields[i]);
}

std::string jishiqi::Week() {
    return kWeekdays[now().dayOfWeek % 7];
}

void jishiqi::cunchushijian() {
    const auto fields = clockFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = prefs().getInt(kClockKeys[i], 0);
}

// Works from the month and day fields, not the live clock: 1 May takes the 180-minute limit, 2 May
// the 90-minute one with its reminders.
void jishiqi::weichengnianren() {
    const bool holiday =
        (month == 10 && day >= 1 && day <= 3) || (month == 6 && day == 25) || (month == 5 && day == 1);
    if (holiday) {
        tishi3();
        shuangxiuri();
        return;
    }
    // Working days and weekends alike.
    tishi2();
    gongzuori();
    TiShiJiShiQi();
}

void jishiqi::gongzuori() {
    if (floatTime1 >= 5400) forcedExit("quitGame1");
}

void jishiqi::shuangxiuri() {
    if (floatTime1 >= 10800) forcedExit("quitGame2");
}

void jishiqi::tishi1() {
    showNotice("您未进行实名认证，我们将只能为您提供1小时的游戏时间");
}
void jishiqi::tishi2() {
    showNotice("根据国家有关规定，您今日游戏体验时长累计不能超过90分钟");
}
void jishiqi::tishi3() {
    showNotice("根据国家有关规定，您今日游戏体验时长累计不能超过3小时");
}

// Each reminder starts in a short window past its mark: at 1800.05 seconds tishiNum becomes 1.
// tishiBool then keeps TiShiKuang running after the total has left the window, until TiShiBtn
// clears it.
void jishiqi::TiShiJiShiQi() {
    const float t = floatTime1;
    if (t > 1800 && t < 1800.1f) {
        tishiNum = 1;
        tishiBool = true;
    } else if (t > 3600 && t < 3600.1f) {
        tishiNum = 2;
        tishiBool = true;
    } else if (t > 5400 && t < 5400.1f) {
        forcedExit("quitGame1");
    }
    if (tishiBool) TiShiKuang();
}

void jishiqi::TiShiKuang() {
    static constexpr const char* kLeft[] = {"剩余时间:60分钟", "剩余时间:30分钟", "剩余时间:0分钟"};
    if (tishiNum >= 1 && tishiNum <= 3) {
        if (tishiKuang) tishiKuang->setActive(true);
        if (tishiText)
            tishiText->text = "您是未成年人,按照有关规定您节假日只能使用180分钟,非节假日能玩90分钟";
        // tishiNum 1 means 30 of the 90 minutes are gone, so index 0 says 60 left.
        if (tishiText2) tishiText2->text = kLeft[tishiNum - 1];
        tishiTime += time().deltaTime();
    }
    if (tishiTime >= 60) TiShiBtn();
}

void jishiqi::TiShiBtn() {
    tishiBool = false;
    if (tishiKuang) tishiKuang->setActive(false);
    // Without this reset the next box would start at 60 seconds or more and close on its first
    // call.
    tishiTime = 0;
    tishiNum = 0;
}

void jishiqi::wanshangbunnengwanyouxi() {
    const int h = now().hour;
    if (h >= 8 && h <= 21) return;
    hideNotice();
    // Sent without forcedExit: SetTime stays as it was, so the night does not start the wait
    // GetDateTime measures.
    host("quitGame5");
}

void jishiqi::youketiyan() {
    tishi1();
    if (floatTime1 >= 3600) forcedExit("quitGame4");
    // Until frameTick stores the new clock, "day" is still the last day played: 4 stored and 5 now
    // runs the lock check.
    if (now().day != prefs().getInt("day", 0)) GetDateTime();
}

std::optional<fw::LocalDateTime> jishiqi::readSetTime(std::string_view text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    const std::string str(text);
    // %n is not counted among the six results; comparing it with the length rejects trailing text.
    // "2026/3/5 9:07:02" is then padded to "2026-03-05 09:07:02" for the clock's parser.
    if (std::sscanf(str.c_str(), "%d/%d/%d %d:%d:%d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6 ||
        static_cast<std::size_t>(used) != str.size())
        return std::nullopt;
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, h, mi, s);
    return fw::LocalClock::parse(stamp);
}

void jishiqi::GetDateTime() {
    auto set = readSetTime(prefs().getString("SetTime", ""));
    if (!set) return;
    const std::int64_t days = (fw::LocalClock::toSeconds(now()) - fw::LocalClock::toSeconds(*set)) / 86400;
    // The division drops part days: 14 days and 23 hours count as 14 and still lock, 15 full days
    // do not. A clock set back gives a count of zero or less, which locks too.
    if (days > 14) return;
    hideNotice();
    host("quitGame3");
}

void jishiqi::BaoCuBoolInt() {
    if (isBoolInt == 0) host("PanDuanBoolInt1");
    if (isBoolInt > 0) host("PanDuanBoolInt2");
}
