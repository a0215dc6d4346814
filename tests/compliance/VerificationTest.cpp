// The verification scene with the services program behind it: the form's answers to every
// kind of reply, the adult/minor boundary, a returning player, the minor's tip and the retry
// when the play record cannot be read.
#include "Services.h"
#include "engine/ui/UiButton.h"

using namespace compliancetest;

namespace {

constexpr const char* kClock = "2026-03-03 10:00:00"; // an ordinary Tuesday morning
constexpr const char* kForm = "VerificationCanvas/Form";
constexpr const char* kError = "VerificationCanvas/Form/ErrorText";
constexpr const char* kTipLabel = "VerificationCanvas/TimeTip/TipLabel";
constexpr const char* kEntering = "VerificationCanvas/EnterText";

} // namespace

TEST(IDVerificantion, TheFormAnswersEveryKindOfReply) {
    struct Case {
        const char* what;
        std::vector<std::string> fault; // {"down"}: nothing listens
        std::string appcode;            // the game's access code ("" the right one)
        std::string name, id;
        int underAge;      // stored afterwards
        std::string error; // the error line ("<not shown>": hidden)
        bool sent;         // a request went out
    };
    const std::string none = "<not shown>";
    const std::string network = IDVerificantion::kNetworkFailed, service = IDVerificantion::kServiceFailed;
    const Case cases[] = {
        {"an adult", {}, "", "张三", kAdultId, 1, none, true},
        {"a minor", {}, "", "李四", kMinorId, 2, none, true},
        {"a wrong check character",
         {},
         "",
         "张三",
         "110101199001019993",
         0,
         "您的身份信息有误，请重新输入",
         true},
        {"17 characters", {}, "", "张三", "11010119900101999", 0, "请输入正确的身份信息", false},
        {"19 characters", {}, "", "张三", "1101011990010199922", 0, "请输入正确的身份信息", false},
        {"no name", {}, "", "", kAdultId, 0, "请输入正确的身份信息", false},
        {"service down", {"down"}, "", "张三", kAdultId, 0, network, true},
        {"slower than the time-out", {"--fault", "hang=3"}, "", "张三", kAdultId, 0, network, true},
        {"HTTP 500", {"--fault", "status500"}, "", "张三", kAdultId, 0, network, true},
        {"not JSON", {"--fault", "notjson"}, "", "张三", kAdultId, 0, service, true},
        {"no status", {"--fault", "nostatus"}, "", "张三", kAdultId, 0, service, true},
        {"no birthday", {"--fault", "nobirthday"}, "", "张三", kAdultId, 0, service, true},
        {"a birthday not the number's",
         {"--fault", "birthday=1990-01-01"},
         "",
         "李四",
         kMinorId,
         0,
         service,
         true},
        {"a wrong access code", {}, "00000000000000000000000000000000", "张三", kAdultId, 0, network, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        const bool down = !k.fault.empty() && k.fault[0] == "down";
        std::optional<ServicesProcess> services;
        if (!down) services.emplace(dir.path / "s.db", k.fault);
        GameRuntime game(down ? "http://127.0.0.1:" + std::to_string(deadPort()) : services->url(), kClock,
                         1);
        if (!k.appcode.empty()) game.http().settings().appcode = k.appcode;
        game.start();
        game.seconds(3.5);
        game.submit(k.name, k.id);
        game.until([&] { return game.http().pending() == 0; });
        game.frames(2);
        EXPECT_EQ(game.rt.prefs().getInt("UnderAge", 0), k.underAge);
        EXPECT_EQ(game.text(kError), k.error);
        EXPECT_EQ(game.http().sentCount() > 0, k.sent);
        EXPECT_EQ(game.shown(kForm), k.underAge == 0) << "the form stays until a valid answer";
        // Only an adult goes straight on to the home scene, and is told so meanwhile.
        EXPECT_EQ(game.shown(kEntering) ? game.text(kEntering) : none,
                  k.underAge == 1 ? "实名认证成功，正在进入游戏…" : none);
        EXPECT_EQ(game.rt.prefs().hasKey("PlayerIdCard"), k.underAge != 0) << "nothing stored on a failure";
        for (const auto& line : game.rt.log().lines())
            EXPECT_EQ(line.find(k.id), std::string::npos) << line;
    }
}

// An adult is one whose eighteenth birthday, by the calendar, is today or before. Counting
// 18 x 365 days instead made people adults up to five days early (the leap days between).
TEST(IDVerificantion, AnAdultHasHadTheEighteenthBirthday) {
    struct Case {
        const char* what;
        const char* born;  // YYYYMMDD
        const char* today; // the clock
        bool adult;
    };
    const Case cases[] = {
        {"18th birthday yesterday", "20080302", "2026-03-03 00:00:00", true},
        {"18th birthday today, first second", "20080303", "2026-03-03 00:00:00", true},
        {"18th birthday tomorrow, last second", "20080304", "2026-03-03 23:59:59", false},
        {"18 x 365 days old, four leap days short", "20080307", "2026-03-03 10:00:00", false},
        {"born 29 February, 28 February of a common year", "20080229", "2026-02-28 23:59:59", false},
        {"born 29 February, 1 March of a common year", "20080229", "2026-03-01 00:00:00", true},
        {"born 29 February 2012, 29 February 2030 is no date: 1 March", "20120229", "2030-03-01 08:00:00",
         true},
        {"born 28 February 2012, adult on 28 February 2030", "20120228", "2030-02-28 08:00:00", true},
        {"born 1 March, a year's end before", "20080301", "2025-12-31 10:00:00", false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto born = IDVerificantion::readBirthday(k.born);
        ASSERT_TRUE(born);
        EXPECT_EQ(IDVerificantion::isAdult(*born, *fw::LocalClock::parse(k.today)), k.adult);
    }
    // Through the form and the real service: the day before the 18th birthday and the day.
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    for (auto [born, underAge] : {std::pair{"20080303", 1}, std::pair{"20080304", 2}}) {
        GameRuntime game(services.url(), kClock);
        game.start();
        game.seconds(3.5);
        game.submit("王五", idBornOn(born));
        ASSERT_TRUE(game.until([&] { return game.rt.prefs().getInt("UnderAge", 0) != 0; }));
        EXPECT_EQ(game.rt.prefs().getInt("UnderAge", 0), underAge) << born;
    }
}

// While the check is out the form says so and confirm does nothing; a failed check says to try
// again, and the next try goes through once the service is back.
TEST(IDVerificantion, TheFormShowsTheCheckUnderWayAndNeverSubmitsTwice) {
    TempDir dir;
    ServicesProcess slow(dir.path / "s.db", {"--fault", "hang=2"});
    GameRuntime game(slow.url(), kClock, 1);
    game.start();
    game.seconds(3.5);
    auto* confirm = game.rt.find("VerificationCanvas/Form/Confirm")->getComponent<fw::UiButton>();
    game.submit("张三", kAdultId);
    game.frames(1);
    EXPECT_EQ(game.text(kError), IDVerificantion::kChecking);
    EXPECT_FALSE(confirm->enabled()) << "the button is off while the check is out";
    game.form()->confirmOnClick();
    confirm->click();
    EXPECT_EQ(game.http().sentCount(), 1u) << "no second request";
    ASSERT_TRUE(game.until([&] { return game.text(kError) == IDVerificantion::kNetworkFailed; }));
    EXPECT_TRUE(confirm->enabled());
    EXPECT_EQ(game.rt.prefs().getInt("UnderAge", 0), 0);

    ServicesProcess back(dir.path / "s2.db");
    game.http().settings().verificationBase = back.url();
    game.form()->url = back.url() + "/nidCard";
    game.form()->confirmOnClick();
    EXPECT_EQ(game.text(kError), IDVerificantion::kChecking);
    ASSERT_TRUE(game.until([&] { return game.rt.prefs().getInt("UnderAge", 0) == 1; }));
    EXPECT_EQ(game.http().sentCount(), 2u);
}

TEST(IDVerificantion, ReadsTheBirthdayFormsTheServiceMayUse) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"1990-01-31", "1990/1/31"},          {"1990/1/31", "1990/1/31"},   {"19900131", "1990/1/31"},
        {"1990-01-31 00:00:00", "1990/1/31"}, {"1990-02-30", std::nullopt}, {"yesterday", std::nullopt},
        {"1990-01-31x", std::nullopt},        {"", std::nullopt},
    };
    for (const auto& [text, date] : cases) {
        auto got = IDVerificantion::readBirthday(text);
        EXPECT_EQ(got ? std::optional(got->shortDate()) : std::nullopt, date) << text;
    }
}

TEST(IDVerificantion, AMinorSeesTheRemainingTimeThenTheHomeScene) {
    struct Case {
        const char* what;
        const char* clock;
        std::string record; // on the service beforehand
        std::string tip;
    };
    const Case cases[] = {
        {"a new day", kClock, "", "剩余时间：90分钟"},
        {"a holiday", "2026-10-01 10:00:00", "", "剩余时间：180分钟"},
        {"30 minutes played today", kClock, "2026/3/3,1800.5", "剩余时间：60分钟"},
        {"played on another day", kClock, "2026/3/2,5000", "剩余时间：90分钟"},
        {"two minutes before the curfew", "2026-03-03 21:58:00", "", "剩余时间：2分钟"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        ServicesProcess services(dir.path / "s.db");
        GameRuntime game(services.url(), k.clock);
        game.start();
        if (!k.record.empty()) {
            httplib::Client c("127.0.0.1", services.port());
            c.Post("/verified/input.php",
                   nlohmann::json::object({{"game_id", IDVerificantion::gameid_data},
                                           {"id_card", std::string(kMinorId)},
                                           {"data", k.record}})
                       .dump(),
                   "application/x-www-form-urlencoded");
        }
        game.seconds(3.5);
        game.submit("李四", kMinorId);
        ASSERT_TRUE(game.until([&] { return game.shown(kTipLabel); }));
        EXPECT_EQ(game.text(kTipLabel), k.tip);
        EXPECT_EQ(game.text("VerificationCanvas/TimeTip/Tishiq"),
                  "您是未成年人，按照有关规定，您每天只能在线90分钟游戏");
        const float played = TimerManager::Instance->PlayTime;
        game.seconds(3.1);
        EXPECT_FALSE(game.shown(kTipLabel)) << "the tip goes after 3 s";
        EXPECT_EQ(game.rt.scenes().activeSceneName(), "Verification");
        EXPECT_EQ(TimerManager::Instance->PlayTime, played) << "nothing is counted before the home scene";
        game.seconds(3);
        EXPECT_EQ(game.rt.scenes().activeSceneName(), "MainMenu");
        ASSERT_NE(TimerManager::Instance, nullptr);
        EXPECT_TRUE(TimerManager::Instance->isLoadComplete);
    }
}

TEST(IDVerificantion, AMinorWhoseRecordCannotBeReadGetsAMessageAndARetryButNeverPasses) {
    TempDir dir;
    GameRuntime game("http://127.0.0.1:" + std::to_string(deadPort()), kClock, 1);
    // Set before start(), these make the scene meet a minor it already knows: the form is skipped
    // and the record is asked for at once, from a port where nothing listens.
    game.rt.prefs().setInt("UnderAge", 2);
    game.rt.prefs().setString("PlayerIdCard", kMinorId);
    game.start();
    game.seconds(3.1);
    ASSERT_TRUE(game.until([&] { return game.shown("VerificationCanvas/RecordRetry"); }));
    EXPECT_FALSE(game.shown(kForm));
    // Well past the 6 seconds after which a minor would otherwise go home, so waiting alone does
    // not let the player through.
    game.seconds(10);
    EXPECT_EQ(game.rt.scenes().activeSceneName(), "Verification");

    ServicesProcess services(dir.path / "s.db");
    // Pointing the settings at a live service is enough for the retry to succeed; the scene is not
    // restarted.
    game.http().settings().playRecordBase = services.url();
    game.rt.find("VerificationCanvas/RecordRetry/RetryButton")->getComponent<fw::UiButton>()->click();
    // The click itself hides the panel, before any answer has come.
    EXPECT_FALSE(game.shown("VerificationCanvas/RecordRetry"));
    ASSERT_TRUE(game.until([&] { return game.shown(kTipLabel); }));
    game.seconds(6.1);
    EXPECT_EQ(game.rt.scenes().activeSceneName(), "MainMenu");
}

TEST(IDVerificantion, AReturningAdultSkipsTheFormAndGoesHomeAfterSixSeconds) {
    GameRuntime game("http://127.0.0.1:" + std::to_string(deadPort()), kClock);
    game.rt.prefs().setInt("UnderAge", 1);
    game.start();
    EXPECT_TRUE(game.shown("VerificationCanvas/HealthAdvice"));
    EXPECT_TRUE(game.shown("VerificationCanvas/JKGG"));
    game.seconds(3.05);
    EXPECT_FALSE(game.shown("VerificationCanvas/HealthAdvice"));
    EXPECT_FALSE(game.shown("VerificationCanvas/JKGG"));
    EXPECT_FALSE(game.shown(kForm));
    EXPECT_TRUE(game.shown(kEntering));
    EXPECT_EQ(game.text(kEntering), "欢迎回来，正在进入游戏…");
    game.seconds(2.9);
    EXPECT_EQ(game.rt.scenes().activeSceneName(), "Verification");
    game.seconds(0.1);
    EXPECT_EQ(game.rt.scenes().activeSceneName(), "MainMenu");
    EXPECT_EQ(game.http().sentCount(), 0u);
}

// The panel's wait follows scaled time. Five seconds at scale 0 do not count towards its three, so
// it closes only after a further 3.05 seconds at scale 1.
TEST(HealthGameAdvice, StaysWhileTheGameStandsStill) {
    GameRuntime game("http://127.0.0.1:1", kClock);
    game.start();
    game.rt.time().setTimeScale(0);
    game.seconds(5);
    EXPECT_TRUE(game.shown("VerificationCanvas/HealthAdvice"));
    EXPECT_TRUE(game.shown(kForm));
    game.rt.time().setTimeScale(1);
    game.seconds(3.05);
    EXPECT_FALSE(game.shown("VerificationCanvas/HealthAdvice"));
}
