#pragma once
// The host-driven play timer: counts today's play, keeps it and the clock in the preference
// store, and calls the host's "xuanze" every frame tick. Its checks (guest trial, minor's day,
// night ban) run only when called by name from outside; at a limit it shows a notice and asks
// the host to end play with one of "quitGame1" to "quitGame5". One per process: a second one
// removes itself.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/LocalClock.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"
#include "game/compliance/PopUpBackKey.h"

class jishiqi : public fw::Component {
  public:
    fw::ComponentRef<fw::UiText> tishi;
    fw::ComponentRef<fw::UiText> tishiText2;
    fw::ObjectRef tishiKuang;
    fw::ComponentRef<fw::UiText> tishiText;
    int tishiNum = 0;
    bool tishiBool = false;
    float tishiTime = 0;
    float floatTime1 = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int isBoolInt = 0;
    std::string xingqiji;
    int SMRZ_NUM = 0;

    void onCreate() override;
    void frameTick() override;

    void weichengnianren();
    void youketiyan();
    void wanshangbunnengwanyouxi();
    void BaoCuBoolInt();
    void XiuGaiBoolInt() { ++isBoolInt; }
    void TiShiBtn();
    std::string Week();
    void cunchushijian();
    void shijianqingling() { floatTime1 = 0; }
    void gongzuori();
    void shuangxiuri();
    void TiShiJiShiQi();
    void TiShiKuang();
    void GetDateTime();
    void tishi1();
    void tishi2();
    void tishi3();

    /// The moment of "SetTime" as stored by a forced exit; nullopt when empty or unreadable.
    static std::optional<fw::LocalDateTime> readSetTime(std::string_view text);

    void describe(fw::FieldVisitor& f) override;

  private:
    void host(const char* method);
    void forcedExit(const char* method);
    void showNotice(const char* text);
    void hideNotice();
    fw::LocalDateTime now() const;
    /// Year to second, in the order of the stored clock keys.
    std::array<int*, 6> clockFields();

    bool duplicate_ = false; // a second play timer, on its way out
    PopUpBackKey boxBack_;
};
