#pragma once
// The real-name check of the first scene: a new player gives name and identity-card number,
// the verification service answers with the birthday, and the result (adult or minor) is kept.
// A returning adult goes on to the home scene; a minor's play record is read first and the
// minor's time accounting starts. Without the record read, no minor gets past this scene:
// when the read fails, a message and a retry button stand in for the blank screen. While a
// check is out the confirm button is off and the form says so; a failed check says to try again.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/LocalClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiInputField.h"
#include "engine/ui/UiText.h"

namespace fw {
class Runtime;
}

class IDVerificantion : public fw::Component {
  public:
    static constexpr const char* kChecking = "正在验证…";
    static constexpr const char* kNetworkFailed = "网络连接失败，请稍后重试";
    static constexpr const char* kServiceFailed = "验证服务暂时不可用，请稍后重试";

    std::string appcode; // the verification service's access code (a setting)
    std::string url;     // the verification endpoint: the setting's base + "/nidCard"
    fw::ComponentRef<fw::UiInputField> nameInput;
    fw::ComponentRef<fw::UiInputField> idInput;
    fw::ComponentRef<fw::UiText> errorTxt;
    fw::ObjectRef TimeTip;
    fw::ComponentRef<fw::UiText> TipLabel;
    fw::ComponentRef<fw::UiText> Tishiq;
    static inline std::string gameid_data;
    /// gameid_data, set first when no form has set it (a process that starts past this scene).
    static const std::string& gameId(fw::Runtime& rt);
    fw::ObjectRef JKGG;
    fw::ObjectRef recordRetry;   // the message and retry button shown when a minor's record cannot be read
    fw::ObjectRef confirmButton; // switched off while a check is out
    // Said to an adult in the seconds before the home scene loads (the form is gone by then).
    fw::ComponentRef<fw::UiText> enterText;

    void onCreate() override;
    void onStart() override;

    void HideJKGG();
    void confirmOnClick();
    fw::Routine IDApiTest(std::string s1, std::string s2);
    void Init();
    void LoadHome();
    void HideTip();
    /// The retry button under the record message: reads the play record again.
    void retryRecord();

    /// "{url}?idCard={s1}&name={s2}" with both values escaped form-style.
    static std::string requestUrl(std::string_view url, std::string_view s1, std::string_view s2);
    /// A birthday as the service writes it: "yyyy-MM-dd", "yyyy/M/d" or "yyyyMMdd", optionally
    /// followed by a time; nullopt when it is not a real date.
    static std::optional<fw::LocalDateTime> readBirthday(std::string_view text);
    /// An adult's eighteenth birthday is on or before today, by the calendar; one born on
    /// 29 February has it on 1 March when that year has no 29 February.
    /// True when the birthday is the date written in the number (its 7th to 14th characters);
    /// an answer that contradicts the number is not trusted.
    static bool birthdayMatchesNumber(const fw::LocalDateTime& birthday, std::string_view number);
    static bool isAdult(const fw::LocalDateTime& birthday, const fw::LocalDateTime& today);
    /// Of a verification answer to the check of `number`, what a kept ride may hold: the status
    /// and the birthday (none when the number contradicts it).
    static std::string keptOfAnswer(const std::string& body, std::string_view number);

    void describe(fw::FieldVisitor& f) override;

  private:
    void readRecord(const std::string& idCard);
    void hideForm();
    /// The confirm button off (and the form saying so) while a check is out, on again after.
    void setChecking(bool checking);

    bool checking_ = false;
};
