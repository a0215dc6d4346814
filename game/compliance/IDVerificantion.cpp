/*
 * Runs the identity form and decides how the player gets into the game. A stored "UnderAge" of 1
 * (adult) or 2 (minor) skips the form; otherwise confirmOnClick starts IDApiTest, which asks the
 * verification service and stores the result. An adult goes on to LoadHome after a short delay. A
 * minor first passes through readRecord, and only a successful read reaches Init, which shows the
 * time left and schedules LoadHome. Answers arrive later, so callbacks hold weak references or
 * shared state and not a bare pointer to the form.
 */
#include "game/compliance/IDVerificantion.h"

#include <cstdio>
#include <memory>
#include <tuple>

#include <nlohmann/json.hpp>

#include "engine/app/Device.h"
#include "engine/app/Utf8Text.h"
#include "engine/net/HttpClient.h"
#include "engine/net/Json.h"
#include "engine/net/Url.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"
#include "game/compliance/HttpPlayerID.h"
#include "game/compliance/TimerManager.h"

namespace {

constexpr fw::Color kErrorColor{0.86f, 0.2f, 0.2f, 1};
constexpr fw::Color kNoteColor{0.35f, 0.38f, 0.45f, 1};

// Makes the text visible even if its object or component was switched off. Without a colour the
// present one stays; an unset reference is ignored.
void showText(const fw::ComponentRef<fw::UiText>& t, const std::string& text,
              std::optional<fw::Color> color = {}) {
    if (!t) return;
    t->gameObject().setActive(true);
    t->setEnabled(true);
    t->text = text;
    if (color) t->color = *color;
}

bool leapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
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
    f.field("confirmButton", confirmButton);
    f.field("enterText", enterText);
    // HideJKGG, LoadHome and HideTip are also scheduled by name through invoke, so these strings
    // and the ones used there must change together.
    f.method("HideJKGG", [this](std::string_view) { HideJKGG(); });
    f.method("confirmOnClick", [this](std::string_view) { confirmOnClick(); });
    f.method("Init", [this](std::string_view) { Init(); });
    f.method("LoadHome", [this](std::string_view) { LoadHome(); });
    f.method("HideTip", [this](std::string_view) { HideTip(); });
    f.method("retryRecord", [this](std::string_view) { retryRecord(); });
}

void IDVerificantion::onCreate() {
    const fw::HttpClient* client = runtime().system<fw::HttpClient>();
    const fw::ServiceSettings settings = client ? client->settings() : fw::ServiceSettings{};
    appcode = settings.appcode;
    url = settings.verificationBase + "/nidCard";
    // The identifier is static and outlives a runtime, so it is emptied here for gameId to work it
    // out afresh from this runtime's device and settings.
    gameid_data.clear();
    gameId(runtime());
}

// The device's build identifier comes first, then the client's settings, then the default
// settings. The result is cached, and the returned reference is to that shared string, which the
// next onCreate empties.
const std::string& IDVerificantion::gameId(fw::Runtime& rt) {
    if (!gameid_data.empty()) return gameid_data;
    gameid_data = rt.device().buildIdentifier();
    if (gameid_data.empty()) {
        const fw::HttpClient* client = rt.system<fw::HttpClient>();
        gameid_data = client ? client->settings().gameId : fw::ServiceSettings{}.gameId;
    }
    return gameid_data;
}

void IDVerificantion::onStart() {
    invoke("HideJKGG", 3);
    // Enter in either field confirms the form, as the confirm button does.
    std::weak_ptr<fw::Component> self = weak_from_this();
    for (auto* field : {nameInput.get(), idInput.get()})
        if (field)
            field->addSubmitListener([this, self](std::string_view) {
                if (self.lock()) confirmOnClick();
            });
}

void IDVerificantion::HideJKGG() {
    if (JKGG) JKGG->setActive(false);
    // 0 means that no check has succeeded yet, and the form stays up. For a minor the record is
    // read again on each start, as the time left depends on it; an adult needs no record.
    const int underAge = prefs().getInt("UnderAge", 0);
    if (underAge == 2) {
        readRecord(prefs().getString("PlayerIdCard", ""));
        hideForm();
    } else if (underAge == 1) {
        hideForm();
        showText(enterText, "欢迎回来，正在进入游戏…");
        invoke("LoadHome", 3);
    }
}

void IDVerificantion::confirmOnClick() {
    if (checking_) return; // one check at a time: the answer to the first decides
    const std::string name = nameInput ? nameInput->text : std::string();
    const std::string id = idInput ? idInput->text : std::string();
    // The length is counted in characters, not bytes. This only sorts out obvious slips; whether
    // the number is genuine is left to the service.
    if (name.empty() || id.empty() || fw::codePointCount(id) != 18) {
        showText(errorTxt, "请输入正确的身份信息", kErrorColor);
        return;
    }
    startRoutine(IDApiTest(id, name));
}

// s1 is the number and s2 the name. Both are escaped, so a character such as & in a name cannot
// start a new query parameter.
std::string IDVerificantion::requestUrl(std::string_view url, std::string_view s1, std::string_view s2) {
    return std::string(url) + "?idCard=" + fw::formEscape(s1) + "&name=" + fw::formEscape(s2);
}

// Accepts "2010-03-05", "2010/3/5" and "20100305", each with an optional time after it. used
// counts the characters that belong to the date, so the check further down knows where to look for
// what follows.
std::optional<fw::LocalDateTime> IDVerificantion::readBirthday(std::string_view text) {
    int y = 0, m = 0, d = 0, used = 0;
    const std::string s(text.substr(0, 10));
    // %n stores the position but does not add to the count returned, so a full match is 3.
    // "20100305" stops after the year for want of a separator and falls through to the plain
    // digits.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 &&
        std::sscanf(s.c_str(), "%4d/%2d/%2d%n", &y, &m, &d, &used) != 3) {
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
    if (static_cast<std::size_t>(used) < text.size() && text[used] != ' ' && text[used] != 'T')
        return std::nullopt;
    char stamp[32];
    // Whatever the spelling, parse gets one padded layout: "2010/3/5" becomes "2010-03-05
    // 00:00:00".
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d 00:00:00", y, m, d);
    return fw::LocalClock::parse(stamp);
}

bool IDVerificantion::birthdayMatchesNumber(const fw::LocalDateTime& birthday, std::string_view number) {
    if (number.size() != 18) return false;
    char written[9];
    // Eight digits and the closing zero fill the buffer. The number holds the birth date in its
    // seventh to fourteenth characters, so 5 March 2010 has to appear there as 20100305.
    std::snprintf(written, sizeof written, "%04d%02d%02d", birthday.year, birthday.month, birthday.day);
    return number.substr(6, 8) == written;
}

bool IDVerificantion::isAdult(const fw::LocalDateTime& birthday, const fw::LocalDateTime& today) {
    const int year = birthday.year + 18;
    int month = birthday.month, day = birthday.day;
    // Someone born on 29 February 2008 comes of age in 2026, which has no such day, so 1 March
    // counts and 28 February 2026 is still too early.
    if (month == 2 && day == 29 && !leapYear(year)) {
        month = 3;
        day = 1;
    }
    // The tuples compare year, then month, then day, and the eighteenth birthday itself already
    // counts as adult.
    return std::tie(today.year, today.month, today.day) >= std::tie(year, month, day);
}

std::string IDVerificantion::keptOfAnswer(const std::string& body, std::string_view number) {
    auto answer = fw::parseJsonObject(body);
    if (!answer) return {};
    nlohmann::json kept = nlohmann::json::object();
    // Only these two members are copied, so anything else in the answer, a name or number
    // included, stays out of the kept ride. A body that is no JSON object leaves nothing.
    for (const char* key : {"status", "birthday"})
        if (auto it = answer->find(key); it != answer->end()) kept[key] = *it;
    // A birthday the number contradicts is kept as none: the playback fails the check as the ride did.
    const auto text = fw::memberText(*answer, "birthday");
    const auto birthday = text ? readBirthday(*text) : std::nullopt;
    if (birthday && !birthdayMatchesNumber(*birthday, number)) kept.erase("birthday");
    return kept.dump();
}

// Disabling the button does not stop Enter in a field, which calls confirmOnClick directly;
// checking_ is what holds that back.
void IDVerificantion::setChecking(bool checking) {
    checking_ = checking;
    if (confirmButton) {
        if (auto* button = confirmButton->getComponent<fw::UiButton>()) button->setEnabled(!checking);
        if (auto* image = confirmButton->getComponent<fw::UiImage>())
            image->color.a = checking ? 0.45f : 1.0f;
    }
    // Ending a check leaves this text in place: each failure in IDApiTest overwrites it, and
    // success hides the form.
    if (checking) showText(errorTxt, kChecking, kNoteColor);
}

// The strings are taken by value because the routine outlives confirmOnClick, whose local copies
// are gone while the answer is awaited.
fw::Routine IDVerificantion::IDApiTest(std::string s1, std::string s2) {
    fw::HttpClient* client = runtime().system<fw::HttpClient>();
    if (!client) {
        log().write("Verification: no HTTP client in this program");
        co_return;
    }
    // Shared by the routine and the client's callback, so an answer that comes after the routine
    // has ended still has somewhere to be written.
    auto answer = std::make_shared<std::optional<fw::HttpResponse>>();
    fw::HttpRequest request;
    request.url = requestUrl(url, s1, s2);
    request.headers.push_back("Authorization: APPCODE " + appcode);
    request.keptForReplay = [s1](const std::string& body) { return keptOfAnswer(body, s1); };
    setChecking(true);
    client->send(std::move(request), [answer](const fw::HttpResponse& r) { *answer = r; });
    // Named, not a temporary in the co_await: GCC 12 mishandles lambda temporaries there.
    fw::WaitUntil answered{[answer] { return answer->has_value(); }};
    co_await std::move(answered);
    // Done before the answer is looked at, so that each early exit below leaves the form ready for
    // another try.
    setChecking(false);

    const fw::HttpResponse& r = **answer;
    if (!r.ok) {
        // Logged by the client; the form stays for another try.
        showText(errorTxt, kNetworkFailed, kErrorColor);
        co_return;
    }
    auto body = fw::parseJsonObject(r.body);
    auto status = body ? fw::memberText(*body, "status") : std::nullopt;
    if (!status) {
        log().write("Verification: the answer holds no status");
        showText(errorTxt, kServiceFailed, kErrorColor);
        co_return;
    }
    if (*status != "01") {
        showText(errorTxt, "您的身份信息有误，请重新输入", kErrorColor);
        co_return;
    }
    auto birthdayText = fw::memberText(*body, "birthday");
    auto birthday = birthdayText ? readBirthday(*birthdayText) : std::nullopt;
    if (!birthday) {
        log().write("Verification: the answer holds no readable birthday");
        showText(errorTxt, kServiceFailed, kErrorColor);
        co_return;
    }
    // A minor's number with an adult's birthday in the answer must not make an adult. A kept
    // ride holds no number to compare with; it holds the answer as the live check left it.
    if (!client->playingBack() && !birthdayMatchesNumber(*birthday, s1)) {
        log().write("Verification: the answer's birthday is not the one in the number");
        showText(errorTxt, kServiceFailed, kErrorColor);
        co_return;
    }
    // Stored only once every check has passed, so a refused try leaves the earlier identity alone.
    // retryRecord and the next start read the number from here.
    prefs().setString("PlayerName", s2);
    prefs().setString("PlayerIdCard", s1);
    if (isAdult(*birthday, runtime().device().clock().now())) {
        prefs().setInt("UnderAge", 1);
        showText(enterText, "实名认证成功，正在进入游戏…");
        invoke("LoadHome", 3);
    } else {
        // Stored before the record is read: if that read fails, the next start still knows the
        // player as a minor and does not ask for the form again.
        prefs().setInt("UnderAge", 2);
        readRecord(s1);
    }
    hideForm();
}

// Leads to Init on success and to the retry control on failure. A failed read schedules no
// LoadHome, so a minor stays here until a read succeeds.
void IDVerificantion::readRecord(const std::string& idCard) {
    if (recordRetry) recordRetry->setActive(false);
    std::weak_ptr<fw::Component> self = weak_from_this();
    // Gives the form back only while it exists; the cast holds because the weak reference was made
    // from this very object.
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

void IDVerificantion::retryRecord() {
    readRecord(prefs().getString("PlayerIdCard", ""));
}

void IDVerificantion::hideForm() {
    gameObject().setActive(false);
}

// Runs once the play time in the preferences is up to date, since the minutes shown are worked out
// from it.
void IDVerificantion::Init() {
    TimerManager* timer = TimerManager::Instance;
    if (timer) timer->Init();
    if (TimeTip) TimeTip->setActive(true);
    const float played = HttpPlayerID::storedPlayTime(runtime());
    // What is really left: the day's time, or less when the curfew comes first.
    const int left = timer ? timer->remainingMinutes(played) : 90 - static_cast<int>(played) / 60;
    showText(Tishiq, "您是未成年人，按照有关规定，您每天只能在线90分钟游戏");
    showText(TipLabel, "剩余时间：" + std::to_string(left) + "分钟");
    // Both delays count from now, so the notice goes after 3 seconds and the game opens 3 seconds
    // later.
    invoke("HideTip", 3);
    invoke("LoadHome", 6);
}

void IDVerificantion::LoadHome() {
    // The flag is set before the scene change is requested, so the timer already has it when the
    // new scene comes up.
    if (TimerManager::Instance) TimerManager::Instance->isLoadComplete = true;
    runtime().scenes().loadScene(1);
}

void IDVerificantion::HideTip() {
    if (TimeTip) TimeTip->setActive(false);
}
