// The minor's limits (TimerManager) and the host-driven play timer (jishiqi) with the clock
// set: curfew hours, the day's limit, holidays, tips, the new day, the single instance, and
// the desktop host's answer to "xuanze".
#include "Services.h"

#include <cmath>

#include "engine/app/Host.h"
#include "game/compliance/ComplianceComponents.h"
#include "game/compliance/jishiqi.h"
#include "game/host/DesktopHost.h"

using namespace compliancetest;

namespace {

// The ordinary, non-holiday date of the limit tests, so 90 minutes apply. A test that wants stored
// play time to count must store the same day beside it, such as "2026/3/3".
constexpr const char* kTuesday = "2026-03-03";
constexpr const char* kBoardCurfew = "TimerManager/CurfewBoard";
constexpr const char* kBoardOverTime = "TimerManager/OverTimeBoard";
constexpr const char* kBoardGuestCurfew = "TimerManager/GuestCurfewBoard";
constexpr const char* kBoardGuestTrial = "TimerManager/GuestTrialBoard";
constexpr const char* kTip = "TimerManager/TimeTip/TipLabel";

/// The verification scene with a verified minor; the services are nowhere (reports fail quietly).
struct MinorGame {
    // The stored values go in before start(), so the scene's objects find them when they come up.
    // An empty lastDate leaves "LastDateTime" unset, which is the state of a player with no
    // earlier day on record.
    explicit MinorGame(const std::string& clock, const std::string& lastDate = "", float played = 0)
        : game("http://127.0.0.1:" + std::to_string(deadPort()), clock, 0.5) {
        game.rt.prefs().setInt("UnderAge", 2);
        game.rt.prefs().setString("PlayerIdCard", kMinorId);
        if (!lastDate.empty()) game.rt.prefs().setString("LastDateTime", lastDate);
        game.rt.prefs().setFloat("PlayTime", played);
        game.start();
    }
    // Valid only once start() has brought up the scene, since Instance is dereferenced without a
    // check.
    TimerManager& timer() { return *TimerManager::Instance; }
    /// Init as the verification does it, then accounting as in the home scene.
    void begin() {
        timer().Init();
        timer().isLoadComplete = true;
    }
    // Reads the time scale and not the boards, so it tells that the world stands still, whichever
    // board stopped it.
    bool blocked() { return game.rt.time().timeScale() == 0; }
    GameRuntime game;
};

// The names of the recorded calls in order. "xuanze" is left out by default because it recurs
// while the game runs and would get in the way of comparing exact lists. The cast is unchecked, so
// the runtime's host has to be a RecordingHost.
std::vector<std::string> hostCalls(fw::Runtime& rt, bool withoutTicks = true) {
    std::vector<std::string> out;
    for (const auto& c : static_cast<fw::RecordingHost&>(rt.host()).calls())
        if (!withoutTicks || c.method != "xuanze") out.push_back(c.method);
    return out;
}

} // namespace

TEST(TimerManager, CurfewFromTenAtNightToEightInTheMorning) {
    struct Case {
        const char* clock;
        bool curfew;
    };
    // The pairs sit one second either side of each edge: 22:00:00 already belongs to the curfew,
    // 08:00:00 no longer does. 00:30:00 covers the stretch after midnight, where a plain "from 22"
    // comparison would miss it.
    for (auto [clock, curfew] : {Case{"21:59:59", false}, Case{"22:00:00", true}, Case{"07:59:59", true},
                                 Case{"08:00:00", false}, Case{"00:30:00", true}}) {
        SCOPED_TRACE(clock);
        MinorGame m(std::string(kTuesday) + " " + clock);
        m.begin();
        m.game.frames(1);
        EXPECT_EQ(m.game.shown(kBoardCurfew), curfew);
        EXPECT_EQ(m.blocked(), curfew);
        EXPECT_EQ(m.timer().isPause, curfew);
    }
    // During play: the board comes up when 22:00 strikes.
    MinorGame m(std::string(kTuesday) + " 21:59:58");
    m.begin();
    // 1.5 s of play brings the clock to 21:59:59.5, still allowed; the further second brings it to
    // 22:00:00.5.
    m.game.seconds(1.5);
    EXPECT_FALSE(m.game.shown(kBoardCurfew));
    m.game.seconds(1);
    EXPECT_TRUE(m.game.shown(kBoardCurfew));
    EXPECT_TRUE(m.blocked());
}

TEST(TimerManager, TheDaysLimitIsNinetyMinutesAndThreeHoursOnHolidays) {
    struct Case {
        const char* what;
        const char* date;
        const char* lastDate;
        float played;
        bool blockedAtStart, blockedSoonAfter;
    };
    // The two flags separate the check made by Init from the one made during play. A stored 5399.8
    // s passes Init, then half a second of play makes it 5400.3 and the board comes. The holiday
    // rows with 5400.2 and 10799.8 stored expect the board at once: the check at the start uses 90
    // minutes on holidays too, and the three hours count only for play within one process.
    const Case cases[] = {
        {"ordinary day, just under", kTuesday, "2026/3/3", 5399.8f, false, true},
        {"ordinary day, used up at start", kTuesday, "2026/3/3", 5400, true, true},
        {"holiday, past 90 minutes", "2026-10-01", "2026/10/1", 5400.2f, true, true},
        {"holiday, just under three hours", "2026-10-02", "2026/10/2", 10799.8f, true, true},
        {"holiday, playing on after 90 minutes", "2026-02-12", "2026/2/11", 5399.8f, false, false},
        {"another day's time is forgotten", kTuesday, "2026/3/2", 5399.8f, false, false},
        {"today spelt with leading zeros", kTuesday, "2026/03/03", 5400, true, true},
        {"today spelt with dashes", kTuesday, "2026-3-3", 5400, true, true},
        {"a stored NaN counts as the day used up", kTuesday, "2026/3/3", std::nanf(""), true, true},
        {"a stored 3e38 counts as the day used up", kTuesday, "2026/3/3", 3e38f, true, true},
        {"a stored negative time counts as the day used up", kTuesday, "2026/3/3", -600, true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        // Ten in the morning lies outside the curfew, so the over-time board is the only one that
        // can stop these runs.
        MinorGame m(std::string(k.date) + " 10:00:00", k.lastDate, k.played);
        m.begin();
        EXPECT_EQ(m.game.shown(kBoardOverTime), k.blockedAtStart);
        m.game.seconds(0.5);
        EXPECT_EQ(m.game.shown(kBoardOverTime), k.blockedSoonAfter);
        EXPECT_EQ(m.blocked(), k.blockedSoonAfter);
    }
    // A holiday's time runs out at 10800 s of play in the same process.
    MinorGame h("2026-10-01 10:00:00", "2026/10/1", 0);
    h.begin();
    // Set after Init, because a stored time this high would already be stopped at the start. From
    // 10799.8 s, 0.1 s of play stays below 10800 and another 0.2 s passes it.
    h.timer().PlayTime = 10799.8f;
    h.game.seconds(0.1);
    EXPECT_FALSE(h.game.shown(kBoardOverTime));
    h.game.seconds(0.2);
    EXPECT_TRUE(h.game.shown(kBoardOverTime));
    EXPECT_TRUE(h.game.text("TimerManager/OverTimeBoard/burangwan").starts_with("您目前为未成年人账号"));
}

TEST(TimerManager, TheHolidayTableDayByDay) {
    struct Case {
        int month, day;
        bool holiday;
    };
    // Only month and day go in, so the table is the same for every year. Most rows sit at the
    // edges of a span: 2/10 and 2/18 are ordinary days around 2/11 to 2/17, and 10/4 follows the
    // last of the October days.
    const Case cases[] = {
        {1, 1, true},   {1, 2, false}, {12, 31, false}, {2, 10, false}, {2, 11, true}, {2, 17, true},
        {2, 18, false}, {4, 5, true},  {4, 4, false},   {5, 1, true},   {5, 2, false}, {5, 4, true},
        {5, 5, true},   {5, 6, false}, {6, 24, false},  {6, 25, true},  {6, 26, true}, {6, 27, false},
        {10, 1, true},  {10, 3, true}, {10, 4, false},  {7, 1, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(TimerManager::isHolidayDate(k.month, k.day), k.holiday) << k.month << "/" << k.day;
}

// The day's total goes to the service whenever play ends or pauses for good: the board, leaving a
// scene (a process started in the home scene, as the persistent objects let it).
TEST(TimerManager, ReportsWhenABoardComesAndWhenPlayLeavesAScene) {
    struct Case {
        const char* what;
        const char* clock;
        float played;     // today's, stored
        double seconds;   // of play after the start
        bool sceneChange; // the home scene is left for the ride
        double record;    // on the service afterwards (-1: nothing)
    };
    // The expected record shows where counting stops. 5390 s plus 12 s of play would be 5402, but
    // the board ends the count at 5400; from 21:59:50 only ten of the twelve seconds count, so 100
    // becomes 110. A time already over the limit, 5450, is reported as it stands and not cut to
    // 5400.
    const Case cases[] = {
        {"the over-time board during play", "2026-03-03 10:00:00", 5390, 12, false, 5400},
        {"the over-time board at the start", "2026-03-03 10:00:00", 5450, 1, false, 5450},
        {"the curfew board during play", "2026-03-03 21:59:50", 100, 12, false, 110},
        {"the curfew board at the start keeps today's time", "2026-03-03 22:10:00", 1000, 1, false, 1000},
        {"into the ride after 20 s", "2026-03-03 10:00:00", 100, 20, true, 120},
        {"20 s in one scene: the next report is due at 60 s", "2026-03-03 10:00:00", 100, 20, false, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A new directory and service for each case, so that a record left by an earlier row
        // cannot pass for this one's, above all in the row that expects none.
        TempDir dir;
        ServicesProcess services(dir.path / "s.db");
        GameRuntime game(services.url(), k.clock);
        game.rt.prefs().setInt("UnderAge", 2);
        game.rt.prefs().setString("PlayerIdCard", kMinorId);
        game.rt.prefs().setString("LastDateTime", "2026/3/3");
        game.rt.prefs().setFloat("PlayTime", k.played);
        // The home scene is started directly here, without the verification scene before it, so
        // the play-time objects are set up separately. The stored values have to be in place by
        // then.
        startComplianceObjects(game.rt);
        game.start("MainMenu");
        game.seconds(k.seconds);
        if (k.sceneChange) {
            game.rt.scenes().switchNow("GamePlay");
            game.frames(1);
        }
        // Reports are sent in the background; without this wait the query below could reach the
        // service before the report does.
        ASSERT_TRUE(game.http().waitIdle(5));
        httplib::Client c("127.0.0.1", services.port());
        auto r =
            c.Post("/verified/output.php",
                   nlohmann::json{{"game_id", IDVerificantion::gameid_data}, {"id_card", kMinorId}}.dump(),
                   "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        // Exceptions are off: a reply that is not JSON gives a value that is no object, and the
        // assertion below then prints the body.
        auto record = nlohmann::json::parse(r->body, nullptr, false);
        // The service answers a player without a record with the JSON text "null", so the body
        // itself is compared.
        if (k.record < 0) {
            EXPECT_EQ(r->body, "null");
            continue;
        }
        ASSERT_TRUE(record.is_object()) << r->body;
        const std::string data = record["PlayerData"];
        // PlayerData holds the date, a comma and the seconds, so "2026/3/3,5400" yields 5400. The
        // tolerance takes up the frame or so by which the count can pass the mark.
        EXPECT_NEAR(std::stod(data.substr(data.find(',') + 1)), k.record, 0.1) << data;
    }
}

// Nothing the game does afterwards restarts the world behind a board: a resume, a reload's
// start, the video stand-in's hand-back all set the time scale in vain.
TEST(TimerManager, ABoardKeepsTheWorldStillAndItsInputToItself) {
    MinorGame m("2026-03-03 23:00:00");
    m.begin();
    m.game.frames(1);
    ASSERT_TRUE(m.game.shown(kBoardCurfew));
    m.game.rt.scenes().switchNow("GamePlay"); // the ride's start asks for time scale 1
    m.game.frames(2);                         // and the host has heard of the night by now
    m.game.rt.time().setTimeScale(1);         // a resume
    m.game.rt.scenes().switchNow("GamePlay"); // a reload
    m.game.frames(2);
    EXPECT_EQ(m.game.rt.time().timeScale(), 0);
    EXPECT_TRUE(m.game.shown(kBoardCurfew)) << "the board goes along to the next scene";
    // Keys and touches of a frame reach the UI (the board's own buttons), not the game behind it.
    struct Reader : fw::Component {
        // Both flags latch: once set they stay set, so a key or touch that slips through in any
        // one frame is still seen at the end.
        bool sawKey = false, sawPointer = false;
        void frameTick() override {
            sawKey = sawKey || input().keyDown(fw::Key::Escape) || input().keyDown(fw::Key::Space);
            sawPointer = sawPointer || input().pointerDown() || !input().typedText().empty();
        }
    };
    auto* reader = m.game.rt.createObject("Reader").addComponent<Reader>();
    m.game.frames(1);
    // The input is put in while the frame reads its own, so it takes the same way as a player's.
    // The hook is removed after one frame, and one more frame then shows that nothing arrives
    // late.
    m.game.rt.onInputRead = [](fw::Runtime& rt) {
        rt.input().pressKey(fw::Key::Escape);
        rt.input().pressKey(fw::Key::Space);
        rt.input().pointerPress({640, 360});
        rt.input().typeText("x");
    };
    m.game.frames(1);
    m.game.rt.onInputRead = nullptr;
    m.game.frames(1);
    EXPECT_FALSE(reader->sawKey);
    EXPECT_FALSE(reader->sawPointer);
}

TEST(TimerManager, TipsAtEveryHalfHourEachOnce) {
    struct Case {
        const char* date;
        float from;
        const char* tip; // "" none
    };
    // Each start lies 0.1 s before a half-hour mark, and the tip gives what remains. At 1800 s of
    // 5400 that is 60 minutes; on the holiday 5400 s of 10800 leaves 90. At 21:45 the day's limit
    // would leave 60 minutes but the curfew only 15, and the smaller one is shown. 2700 s is no
    // mark, so nothing comes.
    const Case cases[] = {
        {kTuesday, 1799.9f, "剩余时间：60分钟"},
        {kTuesday, 3599.9f, "剩余时间：30分钟"},
        {kTuesday, 2700, ""},
        {"2026-05-01", 5399.9f, "剩余时间：90分钟"},
        {"2026-05-01", 9000 - 0.1f, "剩余时间：30分钟"},
        {"2026-03-03 21:45:00", 1799.9f, "剩余时间：15分钟"}, // the curfew comes first
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.date) + " " + std::to_string(k.from));
        // "2026-03-03" is ten characters long, so a longer date already carries its own clock
        // time.
        MinorGame m(std::string(k.date) + (std::string(k.date).size() > 10 ? "" : " 10:00:00"));
        m.begin();
        m.timer().PlayTime = k.from;
        m.game.seconds(0.5);
        EXPECT_EQ(m.game.text(kTip), *k.tip ? k.tip : "<not shown>");
        if (!*k.tip) continue;
        // Closing the tip leaves the count past the mark, at about 1801 s in the first row. A tip
        // that merely asked whether the mark had been reached would come straight back.
        m.timer().HideTimeTip();
        m.game.seconds(0.6);
        EXPECT_FALSE(m.game.shown(kTip)) << "the same tip comes once";
    }
}

TEST(TimerManager, AdultsAreNotCountedAndASecondInstanceRemovesItself) {
    GameRuntime game("http://127.0.0.1:1", std::string(kTuesday) + " 10:00:00");
    game.rt.prefs().setInt("UnderAge", 1);
    game.start();
    TimerManager* first = TimerManager::Instance;
    ASSERT_NE(first, nullptr);
    first->Init();
    first->isLoadComplete = true;
    EXPECT_FALSE(first->isUnderAge);
    EXPECT_TRUE(game.shown("TimerManager/tishiText")) << "the notices are switched on";
    game.seconds(1);
    EXPECT_EQ(first->PlayTime, 0);

    // Switched on by hand so that the surviving instance has something to count. Loading the
    // verification scene again then brings a second TimerManager, which must go without taking
    // over Instance or stopping the first one's count.
    first->isUnderAge = true;
    game.rt.scenes().loadScene("Verification");
    game.frames(2);
    EXPECT_EQ(TimerManager::Instance, first);
    EXPECT_EQ(game.rt.findObjectsOfType<TimerManager>().size(), 1u);
    game.seconds(1);
    // The two frames of the scene change count as well, about 0.03 s, which the tolerance allows
    // for.
    EXPECT_NEAR(first->PlayTime, 1, 0.05) << "the first keeps counting";
}

TEST(jishiqi, TheChecksEndPlayThroughTheHost) {
    struct Case {
        const char* what;
        const char* clock;
        const char* check;
        float played;
        std::vector<std::string> calls;
        const char* notice;
    };
    // The calls are compared as a whole list, so an empty one means that the check left the host
    // alone. The limits are inclusive: 5400 ends a minor's ordinary day while 5399 does not, and
    // 3600 ends a guest's hour. On 1 October 5400 brings only the notice, and 10800 ends play with
    // a different call.
    const Case cases[] = {
        {"minor on a Saturday",
         "2026-03-07 10:00:00",
         "weichengnianren",
         5400,
         {"quitGame1"},
         "根据国家有关规定，您今日游戏体验时长累计不能超过90分钟"},
        {"minor on a Monday", "2026-03-02 10:00:00", "weichengnianren", 5400, {"quitGame1"}, nullptr},
        {"minor on a Monday, time left", "2026-03-02 10:00:00", "weichengnianren", 5399, {}, nullptr},
        {"minor on 1 October, past 90 minutes",
         "2026-10-01 10:00:00",
         "weichengnianren",
         5400,
         {},
         "根据国家有关规定，您今日游戏体验时长累计不能超过3小时"},
        {"minor on 1 October", "2026-10-01 10:00:00", "weichengnianren", 10800, {"quitGame2"}, nullptr},
        {"guest with time left",
         "2026-03-03 10:00:00",
         "youketiyan",
         3599,
         {},
         "您未进行实名认证，我们将只能为您提供1小时的游戏时间"},
        {"guest after an hour", "2026-03-03 10:00:00", "youketiyan", 3600, {"quitGame4"}, nullptr},
        {"night at 22:00", "2026-03-03 22:00:00", "wanshangbunnengwanyouxi", 0, {"quitGame5"}, nullptr},
        {"night at 7:59", "2026-03-03 07:59:00", "wanshangbunnengwanyouxi", 0, {"quitGame5"}, nullptr},
        {"day at 8:00", "2026-03-03 08:00:00", "wanshangbunnengwanyouxi", 0, {}, nullptr},
        {"day at 21:59", "2026-03-03 21:59:59", "wanshangbunnengwanyouxi", 0, {}, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        GameRuntime game("http://127.0.0.1:1", k.clock);
        game.start();
        game.frames(1);
        auto* timer = game.rt.findObjectOfType<jishiqi>();
        ASSERT_NE(timer, nullptr);
        // Set after the first frame and with no further frame before the check, so the check sees
        // exactly this number of seconds.
        timer->floatTime1 = k.played;
        // Called by name, as a host does it, so these method names are part of the contract and
        // cannot be changed on one side only.
        ASSERT_TRUE(timer->callMethod(k.check));
        EXPECT_EQ(hostCalls(game.rt), k.calls);
        // A null notice means that the text is not looked at, not that none is shown.
        if (k.notice) {
            EXPECT_EQ(game.text("jishiqi/tishi"), k.notice);
        }
        // "SetTime" is stored with each of these ends except the night's. It starts the guest
        // lock, so a night end must not write it. The emptiness test comes first to keep calls[0]
        // valid.
        EXPECT_EQ(game.rt.prefs().hasKey("SetTime"), !k.calls.empty() && k.calls[0] != "quitGame5");
    }
}

TEST(jishiqi, RemindersAtSixtyAndThirtyMinutesLeftCloseByThemselves) {
    for (auto [at, left] : {std::pair{1800.0f, "剩余时间:60分钟"}, std::pair{3600.0f, "剩余时间:30分钟"}}) {
        GameRuntime game("http://127.0.0.1:1", "2026-03-03 10:00:00");
        game.start();
        game.frames(1);
        auto* timer = game.rt.findObjectOfType<jishiqi>();
        // Three frames short of the mark, so the reminder opens within the first 0.2 s of checks.
        timer->floatTime1 = at - 0.05f;
        // The check on every frame, as a host does after each "xuanze".
        auto checkFor = [&](double seconds) {
            // One check for each frame at 60 frames a second. The box opens about 0.05 s in, so
            // after 0.2 and 59 s it has stood a little over 59 s, and the last 1.1 s takes it past
            // 60.
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                game.frames(1);
                timer->weichengnianren();
            }
        };
        checkFor(0.2);
        EXPECT_EQ(game.text("jishiqi/tishiKuang/tishiText2"), left);
        checkFor(59);
        EXPECT_TRUE(game.shown("jishiqi/tishiKuang"));
        checkFor(1.1);
        EXPECT_FALSE(game.shown("jishiqi/tishiKuang")) << "closed after 60 s of checks";
    }
    GameRuntime holiday("http://127.0.0.1:1", "2026-10-02 10:00:00");
    holiday.start();
    holiday.frames(1);
    auto* timer = holiday.rt.findObjectOfType<jishiqi>();
    // Just past the mark at which an ordinary day brings up the box.
    timer->floatTime1 = 1800.05f;
    timer->weichengnianren();
    EXPECT_FALSE(holiday.shown("jishiqi/tishiKuang")) << "no reminders on its holidays";
}

TEST(jishiqi, TheDaysTimeCarriesOverOnlyOnTheSameDateAndTheGuestLockLastsFourteenDays) {
    // The stored day 3 matches the clock's date and keeps the 100 s; day 2 drops them. No frame
    // runs before the value is read, so it can be compared exactly.
    for (auto [storedDay, kept] : {std::pair{3, 100.0f}, std::pair{2, 0.0f}}) {
        GameRuntime game("http://127.0.0.1:1", "2026-03-03 10:00:00");
        auto& p = game.rt.prefs();
        p.setFloat("times", 100);
        p.setInt("year", 2026);
        p.setInt("month", 3);
        p.setInt("day", storedDay);
        game.start();
        EXPECT_EQ(game.rt.findObjectOfType<jishiqi>()->floatTime1, kept) << "stored day " << storedDay;
    }
    for (auto [daysAgo, locked] : {std::pair{14, true}, std::pair{15, false}, std::pair{0, true}}) {
        GameRuntime game("http://127.0.0.1:1", "2026-03-20 10:00:00");
        // The exit lies at 09:00 and the clock stands at 10:00, so "14 days" is really 14 days and
        // one hour. It is still locked, which shows that a part of a day does not end the lock; 15
        // days and one hour is free.
        const auto exit = fw::LocalClock::fromSeconds(
            fw::LocalClock::toSeconds(*fw::LocalClock::parse("2026-03-20 09:00:00")) -
            std::int64_t{daysAgo} * 86400);
        game.rt.prefs().setString("SetTime", exit.toString());
        // The clock says the 20th, so a stored 19 makes this a new date for the play timer.
        game.rt.prefs().setInt("day", 19);
        game.start();
        // Before the first frame tick of the new date.
        game.rt.findObjectOfType<jishiqi>()->youketiyan();
        EXPECT_EQ(hostCalls(game.rt),
                  locked ? std::vector<std::string>{"quitGame3"} : std::vector<std::string>{})
            << daysAgo << " days";
    }
    // Text that cannot be read gives an empty result instead of some date. The next line pins the
    // stored form: no leading zeros on month, day and hour, but two digits for minutes and
    // seconds.
    EXPECT_FALSE(jishiqi::readSetTime("yesterday"));
    EXPECT_EQ(jishiqi::readSetTime("2026/3/5 7:04:09")->toString(), "2026/3/5 7:04:09");
}

TEST(DesktopHost, AnswersXuanzeWithTheChecksThatFitTheStoredVerification) {
    struct Case {
        int underAge;
        const char* clock;
        float played;
        bool leaveFirstScene;
        std::vector<std::string> calls;
        const char* board; // the board the end of play comes with; nullptr: no end of play
    };
    // UnderAge picks the rules: 2 is a minor, 0 a guest and 1 an adult, for whom neither the night
    // nor 9999 s ends play. The last row repeats the first without leaving the first scene, and
    // there the host ends nothing.
    const Case cases[] = {
        {2, "2026-03-03 10:00:00", 5450, true, {"quitGame1"}, kBoardOverTime},
        {2, "2026-03-03 23:00:00", 0, true, {"quitGame5"}, kBoardCurfew},
        {0, "2026-03-03 23:00:00", 0, true, {"quitGame5"}, kBoardGuestCurfew},
        {0, "2026-03-03 10:00:00", 3600, true, {"quitGame4"}, kBoardGuestTrial},
        {1, "2026-03-03 23:00:00", 9999, true, {}, nullptr},
        {2, "2026-03-03 10:00:00", 5450, false, {}, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.underAge) + " " + k.clock);
        GameRuntime game("http://127.0.0.1:1", k.clock);
        game.rt.prefs().setInt("UnderAge", k.underAge);
        game.start();
        game.frames(1);
        // Only the play timer's count is raised. The TimerManager's stored time is untouched, so
        // the over-time board here comes from the host's answer and not from the TimerManager's
        // own count.
        game.rt.findObjectOfType<jishiqi>()->floatTime1 = k.played;
        if (k.leaveFirstScene) game.rt.scenes().switchNow("MainMenu");
        // Drops what was recorded during the start and the scene change, so the lists below hold
        // only the calls of the next frame.
        static_cast<fw::RecordingHost&>(game.rt.host()).clearCalls();
        game.frames(1);
        auto calls = hostCalls(game.rt);
        // Only the first call is compared, since it settles which end was chosen. The min() keeps
        // the range valid when there was none.
        EXPECT_EQ(
            std::vector<std::string>(calls.begin(), calls.begin() + std::min<std::size_t>(calls.size(), 1)),
            k.calls);
        EXPECT_EQ(hostCalls(game.rt, false).front(), "xuanze");
        EXPECT_FALSE(game.rt.quitRequested()) << "not before the board has been read";
        if (!k.board) continue;
        // The board first, the game stopped behind it; the end when the player leaves it or
        // after a while.
        EXPECT_TRUE(game.shown(k.board));
        // This compares addresses, not text. It works because the table uses the very same
        // constants; a board path written out again in a row could count as a different one.
        for (const char* other : {kBoardOverTime, kBoardCurfew, kBoardGuestCurfew, kBoardGuestTrial})
            if (other != k.board) {
                EXPECT_FALSE(game.shown(other)) << other;
            }
        EXPECT_EQ(game.rt.time().timeScale(), 0);
        // The wait runs on although the time scale is 0, so it cannot be measured in game time.
        // One second before kBoardSeconds the game is still up, and 0.1 s after it the end has
        // been asked for.
        game.seconds(DesktopHost::kBoardSeconds - 1);
        EXPECT_FALSE(game.rt.quitRequested());
        game.seconds(1.1);
        EXPECT_TRUE(game.rt.quitRequested());
    }
}
