/*
 * Decides whether the player is an adult or a minor and opens the home scene accordingly. Three
 * seconds after the start HideJKGG looks at the stored "UnderAge": 1 is an adult, 2 a minor, and
 * with anything else the form stays up for confirmOnClick. IDApiTest asks the service, works out
 * the age and stores the verdict. Adults go on to LoadHome, while minors first pass through
 * readRecord, whose success calls Init to start the time accounting.
 */
#include "game/compliance/IDVerificantion.h"

#include <cstdio>
#include <memory>

#include "engine/app/Device.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Json.h"
#include "engine/net/Url.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "engine/ui/Utf8.h"
#include "game/compliance/HttpPlayerID.h"
#include "game/compliance/TimerManager.h"

namespace {

// Turns on both the object and the text component, since either one being off would keep the
// message hidden. A reference that is not set is skipped.
void showText(const fw::ComponentRef<fw::UiText>& t, const std::string& text) {
    if (!t) return;
    t->gameObject().setActive(true);
    t->setEnabled(true);
    t->text = text;
}

} // namespace

void IDVerificantion::describe(fw::FieldVisitor& f) {
    f.field("nameInput", nameInput);
    f.field("idInput", idInput);
    f.field("errorTxt", errorTxt);
    f.field("TimeTip", TimeTip);
    f.field("TipLabel", TipLabel);
    f.field("Tishiq", Tishiq);
    f.field("JKGG", JKGG);
    f.field("recordRetry", recordRetry);
    // The strings given to invoke, such as "HideJKGG" and "LoadHome", match names registered here;
    // a rename has to change both places.
    f.method("HideJKGG", [this](std::string_view) { HideJKGG(); });
    f.method("confirmOnClick", [this](std::string_view) { confirmOnClick(); });
    f.method("Init", [this](std::string_view) { Init(); });
    f.method("LoadHome", [this](std::string_view) { LoadHome(); });
    f.method("HideTip", [this](std::string_view) { HideTip(); });
    f.method("retryRecord", [this](std::string_view) { retryRecord(); });
}

void IDVerificantion::onCreate() {
    const fw::HttpClient* client = runtime().system<fw::HttpClient>();
    // Without a client the settings are default ones, so the component can still be created.
    const fw::ServiceSettings settings = client ? client->settings() : fw::ServiceSettings{};
    appcode = settings.appcode;
    url = settings.verificationBase + "/nidCard";
    // Static because HttpPlayerID puts it into each request as half of the record's key. The
    // build's own identifier wins and the setting is the fallback.
    gameid_data = runtime().device().buildIdentifier();
    if (gameid_data.empty()) gameid_data = settings.gameId;
}

void IDVerificantion::onStart() { invoke("HideJKGG", 3); }

void IDVerificantion::HideJKGG() {
    if (JKGG) JKGG->setActive(false);
    const int underAge = prefs().getInt("UnderAge", 0);
    if (underAge == 2) {
        // The stored number is enough to read the record, so a returning minor does not fill in
        // the form again.
        readRecord(prefs().getString("PlayerIdCard", ""));
        hideForm();
    } else if (underAge == 1) {
        hideForm();
        invoke("LoadHome", 3);
    }
}

void IDVerificantion::confirmOnClick() {
    const std::string name = nameInput ? nameInput->text : std::string();
    const std::string id = idInput ? idInput->text : std::string();
    // Counts code points, not bytes, so the length test also holds for text outside ASCII. Whether
    // number and name belong together is left to the service.
    if (name.empty() || id.empty() || fw::codePointCount(id) != 18) {
        showText(errorTxt, "请输入正确的身份信息");
        return;
    }
    // The number goes first and the name second; requestUrl expects the same order.
    startRoutine(IDApiTest(id, name));
}

std::string IDVerificantion::requestUrl(std::string_view url, std::string_view s1, std::string_view s2) {
    return std::string(url) + "?idCard=" + fw::formEscape(s1) + "&name=" + fw::formEscape(s2);
}

// Tries the dashed form, then the slashed one, then eight plain digits. "2005/3/7 0:00:00" gives
// 2005, 3 and 7 with used at 8, where the space is accepted, and becomes "2005-03-07 00:00:00" for
// the clock's parser.
std::optional<fw::LocalDateTime> IDVerificantion::readBirthday(std::string_view text) {
    int y = 0, m = 0, d = 0, used = 0;
    const std::string s(text.substr(0, 10));
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 &&
        std::sscanf(s.c_str(), "%4d/%2d/%2d%n", &y, &m, &d, &used) != 3) {
        // sscanf may have filled some of the numbers before it failed, so the digits branch sets
        // each of them anew.
        used = 0;
        if (text.size() < 8) return std::nullopt;
        for (std::size_t i = 0; i < 8; ++i)
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
        y = std::stoi(std::string(text.substr(0, 4)));
        m = std::stoi(std::string(text.substr(4, 2)));
        d = std::stoi(std::string(text.substr(6, 2)));
        used = 8;
    }
    // Nothing but an optional time may follow the date.
    if (static_cast<std::size_t>(used) < text.size() && text[used] != ' ' && text[used] != 'T') return std::nullopt;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d 00:00:00", y, m, d);
    return fw::LocalClock::parse(stamp);
}

// From midnight on 1 January to noon on 3 January is 216000 s, or 2.5 days, which gives 2.
std::int64_t IDVerificantion::ageInDays(const fw::LocalDateTime& birthday, const fw::LocalDateTime& now) {
    const std::int64_t seconds = fw::LocalClock::toSeconds(now) - fw::LocalClock::toSeconds(birthday);
    return seconds / 86400; // truncated towards zero, as a whole-days count is
}

fw::Routine IDVerificantion::IDApiTest(std::string s1, std::string s2) {
    fw::HttpClient* client = runtime().system<fw::HttpClient>();
    if (!client) {
        log().write("Verification: no HTTP client in this program");
        co_return;
    }
    // Shared by the routine and the reply handler, so the handler still has a valid place to write
    // if the routine is gone by then.
    auto answer = std::make_shared<std::optional<fw::HttpResponse>>();
    fw::HttpRequest request;
    request.url = requestUrl(url, s1, s2);
    request.headers.push_back("Authorization: APPCODE " + appcode);
    client->send(std::move(request), [answer](const fw::HttpResponse& r) { *answer = r; });
    // Named, not a temporary in the co_await: GCC 12 mishandles lambda temporaries there.
    fw::WaitUntil answered{[answer] { return answer->has_value(); }};
    co_await std::move(answered);

    const fw::HttpResponse& r = **answer;
    if (!r.ok) co_return; // logged by the client; the form stays as it is
    auto body = fw::parseJsonObject(r.body);
    auto status = body ? fw::memberText(*body, "status") : std::nullopt;
    if (!status) {
        log().write("Verification: the answer holds no status");
        co_return;
    }
    // Any other status shows the error text and leaves the form open for another try.
    if (*status != "01") {
        showText(errorTxt, "您的身份信息有误，请重新输入");
        co_return;
    }
    auto birthdayText = fw::memberText(*body, "birthday");
    auto birthday = birthdayText ? readBirthday(*birthdayText) : std::nullopt;
    if (!birthday) {
        log().write("Verification: the answer holds no readable birthday");
        co_return;
    }
    const std::int64_t age = ageInDays(*birthday, runtime().device().clock().now());
    // Stored before the record is read, because retryRecord and TimerManager::WaitSend take the
    // number from the preferences.
    prefs().setString("PlayerName", s2);
    prefs().setString("PlayerIdCard", s1);
    // The limit is 18 * 365 = 6570 days, so 6569 still takes the minor's branch.
    if (age >= kAdultDays) {
        prefs().setInt("UnderAge", 1);
        invoke("LoadHome", 3);
    } else {
        prefs().setInt("UnderAge", 2);
        readRecord(s1);
    }
    hideForm();
}

// Clears an earlier failure message, then asks for the record. The reply may arrive after this
// component is destroyed, so the handlers hold a weak pointer and do nothing once it has expired.
// On failure neither Init nor LoadHome is called, and the player stays here until a retry
// succeeds.
void IDVerificantion::readRecord(const std::string& idCard) {
    if (recordRetry) recordRetry->setActive(false);
    std::weak_ptr<fw::Component> self = weak_from_this();
    auto alive = [self]() -> IDVerificantion* {
        auto c = self.lock();
        return c ? static_cast<IDVerificantion*>(c.get()) : nullptr;
    };
    HttpPlayerID::ReadDate(
        runtime(), idCard,
        [alive] {
            if (auto* v = alive()) v->Init();
        },
        [alive] {
            if (auto* v = alive(); v && v->recordRetry) v->recordRetry->setActive(true);
        });
}

void IDVerificantion::retryRecord() { readRecord(prefs().getString("PlayerIdCard", "")); }

void IDVerificantion::hideForm() { gameObject().setActive(false); }

// The timer's Init has to come first: on a new day it sets the stored "PlayTime" to 0, and the
// remaining time below is worked out from that value. With 1500 s stored on an ordinary day, 1500
// / 60 = 25 minutes are used and 90 - 25 = 65 are shown.
void IDVerificantion::Init() {
    TimerManager* timer = TimerManager::Instance;
    if (timer) timer->Init();
    if (TimeTip) TimeTip->setActive(true);
    const int played = static_cast<int>(prefs().getFloat("PlayTime", 0)) / 60;
    const int limit = timer && timer->IsHoliday() ? 180 : 90;
    showText(Tishiq, "您是未成年人，按照有关规定，您每天只能在线90分钟游戏");
    showText(TipLabel, "剩余时间：" + std::to_string(limit - played) + "分钟");
    invoke("HideTip", 3);
    invoke("LoadHome", 6);
}

void IDVerificantion::LoadHome() {
    // TimerManager::frameTick counts nothing until this is set, so time spent in the first scene
    // is not charged to the minor.
    if (TimerManager::Instance) TimerManager::Instance->isLoadComplete = true;
    runtime().scenes().loadScene(1);
}

void IDVerificantion::HideTip() {
    if (TimeTip) TimeTip->setActive(false);
}
