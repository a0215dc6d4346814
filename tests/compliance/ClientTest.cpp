// The HTTP client and the play-record client against the real services program, with faults
// injected: what reaches the service, what comes back, and what is stored.
#include <optional>

#include <nlohmann/json.hpp>

#include "Services.h"

#include <cmath>

#include "engine/net/Url.h"
#include "engine/net/detail/CurlApi.h"
#include "engine/program/Program.h"
#include "game/compliance/HttpPlayerID.h"
#include <fstream>

using namespace compliancetest;

namespace {

/// A bare runtime with an HTTP client: enough for the play-record client.
struct ClientRig {
    explicit ClientRig(const std::string& base, double timeout = 1) {
        rt.log().setEcho(false);
        fw::ServiceSettings s;
        s.verificationBase = s.playRecordBase = base;
        s.timeoutSeconds = timeout;
        rt.addSystem(std::make_unique<fw::HttpClient>(s, &rt.log()));
        IDVerificantion::gameid_data = "game-under-test";
    }
    fw::HttpClient& http() { return *rt.system<fw::HttpClient>(); }
    fw::Runtime rt;
};

std::string readRecord(int port, const std::string& id) {
    httplib::Client c("127.0.0.1", port);
    auto r = c.Post("/verified/output.php", R"({"game_id":"game-under-test","id_card":")" + id + "\"}",
                    "application/x-www-form-urlencoded");
    return r ? r->body : "<no answer>";
}

} // namespace

TEST(FormEscape, KeepsUnreservedBytesAndEscapesTheRestFormStyle) {
    const std::pair<std::string, std::string> cases[] = {
        {"张三", "%E5%BC%A0%E4%B8%89"},
        {"Zhang San", "Zhang+San"},
        {"a+b&c=d#e", "a%2Bb%26c%3Dd%23e"},
        {"Az09-._~", "Az09-._~"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fw::formEscape(in), out) << in;
    EXPECT_EQ(IDVerificantion::requestUrl("http://h/nidCard", "11010519491231002X", "张 三"),
              "http://h/nidCard?idCard=11010519491231002X&name=%E5%BC%A0+%E4%B8%89");
}

TEST(RedactedUrl, DropsTheQueryAndTheUser) {
    const std::pair<std::string, std::string> cases[] = {
        {"http://127.0.0.1:9/nidCard?idCard=1&name=2", "http://127.0.0.1:9/nidCard"},
        {"https://u:secret@host/p?x#y", "https://host/p"},
        {"http://host/a@b", "http://host/a@b"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(fw::redactedUrl(in), out) << in;
}

TEST(HttpClient, NameAndNumberReachTheServiceEscapedAndNeitherIsLogged) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    ClientRig rig(services.url());
    const std::string name = "A B 张三&x=1";
    std::optional<fw::HttpResponse> got;
    fw::HttpRequest get;
    get.url = IDVerificantion::requestUrl(services.url() + "/nidCard", kAdultId, name);
    get.headers = {"Authorization: APPCODE d83b0e7a61c4f9250ab7e3c1d06f8b42"};
    rig.http().send(get, [&](const fw::HttpResponse& r) { got = r; });
    fw::HttpRequest unauthorised = get;
    unauthorised.headers.clear();
    std::optional<fw::HttpResponse> refused;
    rig.http().send(unauthorised, [&](const fw::HttpResponse& r) { refused = r; });
    ASSERT_TRUE(rig.http().waitIdle(5));
    ASSERT_TRUE(got && got->ok) << got->error;
    EXPECT_EQ(nlohmann::json::parse(got->body)["name"], name);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->status, 401);
    ASSERT_FALSE(rig.rt.log().lines().empty()) << "the refusal is logged";
    for (const auto& line : rig.rt.log().lines()) {
        EXPECT_EQ(line.find(kAdultId), std::string::npos) << line;
        EXPECT_EQ(line.find("d83b0e7a"), std::string::npos) << line;
    }
}

TEST(CurlApi, ALibraryThatIsMissingOrIsNotLibcurlIsRefusedWithTheReason) {
    const struct {
        const char* library;
        const char* says; // empty: loads
    } cases[] = {
        {"libcurl.so.4", ""},
        {"libfreewheel-no-such-library.so", "could not be loaded"},
        {"libz.so.1", "lacks curl_global_init"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<fw::CurlApi> api = fw::loadCurlApi(c.library, error);
        if (!*c.says) {
            ASSERT_TRUE(api) << error;
            EXPECT_TRUE(api->easyInit && api->easySetopt && api->easyPerform && api->slistFreeAll);
        } else {
            EXPECT_FALSE(api) << c.library;
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
        }
    }
}

TEST(HttpPlayerID, ReadDateStoresTheRecordOrStopsWithoutTheCallback) {
    struct Case {
        const char* what;
        std::vector<std::string> fault; // the services program's --fault; {"down"}: nothing listens
        std::string record;             // stored beforehand ("" none)
        bool called;                    // the action ran
        std::string lastDate;           // "LastDateTime" afterwards ("-" not stored)
        float seconds;                  // "PlayTime" afterwards (-1: not stored)
    };
    const Case cases[] = {
        {"no record yet: null", {}, "", true, "-", -1},
        {"a record", {}, "2026/3/3,1234.5", true, "2026/3/3", 1234.5f},
        {"spaces in the date", {}, "2026 / 3 / 3 ,61.25", true, "2026/3/3", 61.25f},
        {"no comma", {}, "2026/3/3", false, "2026/3/3", -1},
        {"no number", {}, "2026/3/3,soon", false, "2026/3/3", -1},
        {"not a number a limit can use", {}, "2026/3/3,nan", false, "2026/3/3", -1},
        {"more than a day", {}, "2026/3/3,3e38", false, "2026/3/3", -1},
        {"service down", {"down"}, "", false, "-", -1},
        {"slower than the time-out", {"--fault", "hang=3"}, "", false, "-", -1},
        {"HTTP 500", {"--fault", "status500"}, "", false, "-", -1},
        {"not JSON", {"--fault", "notjson"}, "", false, "-", -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        const bool down = !k.fault.empty() && k.fault[0] == "down";
        if (!k.record.empty()) plantRecord(dir.path / "s.db", "game-under-test", kMinorId, k.record);
        std::optional<ServicesProcess> services;
        if (!down) services.emplace(dir.path / "s.db", k.fault);
        ClientRig rig(down ? "http://127.0.0.1:" + std::to_string(deadPort()) : services->url());
        bool called = false, failed = false;
        HttpPlayerID::ReadDate(
            rig.rt, kMinorId, [&] { called = true; }, [&] { failed = true; });
        ASSERT_TRUE(rig.http().waitIdle(6));
        EXPECT_EQ(called, k.called);
        EXPECT_EQ(failed, !k.called);
        EXPECT_EQ(rig.rt.prefs().getString("LastDateTime", "-"), k.lastDate);
        EXPECT_FLOAT_EQ(rig.rt.prefs().getFloat("PlayTime", -1), k.seconds);
    }
}

TEST(HttpPlayerID, WritesKeepTheirOrderAndAFailedWriteGoesUnnoticed) {
    TempDir dir;
    ServicesProcess services(dir.path / "s.db");
    ClientRig rig(services.url());
    for (int i = 1; i <= 30; ++i)
        HttpPlayerID::WriteDate(rig.rt, kMinorId, "2026/3/3", static_cast<float>(i) * 60.5f);
    ASSERT_TRUE(rig.http().waitIdle(10));
    EXPECT_EQ(readRecord(services.port(), kMinorId),
              std::string(R"({"PlayerGameId":"game-under-test","PlayerIdCard":")") + kMinorId +
                  R"(","PlayerData":"2026/3/3,1815"})");

    ClientRig nowhere("http://127.0.0.1:" + std::to_string(deadPort()));
    HttpPlayerID::WriteDate(nowhere.rt, kMinorId, "2026/3/3", 1);
    EXPECT_TRUE(nowhere.http().waitIdle(5));
}

// Services down for a session: the game's own figure of the day must survive the service's
// older, lower one, and the writes it could not make reach the service, in order, once it is back.
TEST(HttpPlayerID, TheLaterDayAndTheLargerFigureOfADayWin) {
    struct Case {
        const char* what;
        std::string storedDate;
        float storedSeconds;
        std::string served;
        std::string date; // "LastDateTime" afterwards
        float seconds;    // "PlayTime" afterwards
    };
    const Case cases[] = {
        {"same day, ours larger", "2026/3/3", 3110, "2026/3/3,1000", "2026/3/3", 3110},
        {"same day, the service's larger", "2026/3/3", 100, "2026/3/3,1000", "2026/3/3", 1000},
        {"same day spelt otherwise", "2026-3-3", 3110, "2026/03/03,1000", "2026/03/03", 3110},
        {"ours a later day", "2026/3/4", 50, "2026/3/3,1000", "2026/3/4", 50},
        {"the service's a later day", "2026/3/2", 3000, "2026/3/3,10", "2026/3/3", 10},
        {"ours unreadable", "2026/3/3", std::nanf(""), "2026/3/3,10", "2026/3/3", HttpPlayerID::kDaySeconds},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TempDir dir;
        plantRecord(dir.path / "s.db", "game-under-test", kMinorId, k.served);
        ServicesProcess services(dir.path / "s.db");
        ClientRig rig(services.url());
        rig.rt.prefs().setString("LastDateTime", k.storedDate);
        rig.rt.prefs().setFloat("PlayTime", k.storedSeconds);
        bool called = false;
        HttpPlayerID::ReadDate(rig.rt, kMinorId, [&] { called = true; });
        ASSERT_TRUE(rig.http().waitIdle(6));
        EXPECT_TRUE(called);
        EXPECT_EQ(rig.rt.prefs().getString("LastDateTime", "-"), k.date);
        EXPECT_FLOAT_EQ(rig.rt.prefs().getFloat("PlayTime", -1), k.seconds);
    }
}

TEST(HttpPlayerID, UnacknowledgedWritesAreSentAgainInOrderOnceTheServiceIsBack) {
    TempDir dir;
    const int port = deadPort();
    ClientRig rig("http://127.0.0.1:" + std::to_string(port));
    const std::string other = idBornOn("20120304");
    HttpPlayerID::WriteDate(rig.rt, kMinorId, "2026/3/3", 100);
    HttpPlayerID::WriteDate(rig.rt, kMinorId, "2026/3/3", 200);
    HttpPlayerID::WriteDate(rig.rt, other, "2026/3/3", 300);
    ASSERT_TRUE(rig.http().waitIdle(5));
    // Many more while it stays down: the kept writes stay bounded.
    for (int i = 0; i < 100; ++i)
        HttpPlayerID::WriteDate(rig.rt, i % 2 ? kMinorId : other, "2026/3/3", 300 + static_cast<float>(i));
    ASSERT_TRUE(rig.http().waitIdle(5));

    ServicesProcess services(dir.path / "s.db", {"--port", std::to_string(port)});
    HttpPlayerID::WriteDate(rig.rt, other, "2026/3/4", 7);
    ASSERT_TRUE(rig.http().waitIdle(10));
    EXPECT_EQ(readRecord(services.port(), kMinorId),
              std::string(R"({"PlayerGameId":"game-under-test","PlayerIdCard":")") + kMinorId +
                  R"(","PlayerData":"2026/3/3,399"})");
    EXPECT_EQ(readRecord(services.port(), other),
              std::string(R"({"PlayerGameId":"game-under-test","PlayerIdCard":")") + other +
                  R"(","PlayerData":"2026/3/4,7"})");
    EXPECT_LE(rig.http().sentCount(), 3u + 100u + 2u * HttpPlayerID::kMaxUnsentWrites);
}

TEST(HttpPlayerID, RecordDataRoundTripsThePlayTime) {
    for (float s : {0.0f, 60.0166f, 5400.0f, 10799.9f}) {
        const std::string data = HttpPlayerID::recordData("2026/3/3", s);
        EXPECT_EQ(data.substr(0, 9), "2026/3/3,");
        EXPECT_EQ(HttpPlayerID::secondsOf(data), s) << data;
    }
}

TEST(ServiceOptions, TheCommandLineTakesHttpAddressesOnly) {
    auto o = fw::parseProgramOptions({"--services", "https://records.example:8443//", "--appcode", "abc"});
    EXPECT_EQ(o.services, "https://records.example:8443");
    EXPECT_EQ(o.appcode, "abc");
    for (const char* bad : {"127.0.0.1:8082", "file:///etc/passwd", ""})
        EXPECT_THROW(fw::parseProgramOptions({"--services", bad}), std::invalid_argument) << bad;
}

TEST(ServiceSettings, AFileWithAWrongValueKeepsTheBuiltInSettings) {
    TempDir dir;
    fw::Log log;
    log.setEcho(false);
    const auto file = (dir.path / "services.json").string();
    const std::pair<std::string, std::string> cases[] = {
        {R"({"playRecordService": "http://10.0.0.2:9000", "timeoutSeconds": 2.5})", "http://10.0.0.2:9000"},
        {R"({"playRecordService": 7})", "http://127.0.0.1:8082"},
        {R"({"playRecordService": "http://x", "timeoutSeconds": -1})", "http://127.0.0.1:8082"},
        {"not json", "http://127.0.0.1:8082"},
    };
    for (const auto& [text, base] : cases) {
        std::ofstream(file) << text;
        EXPECT_EQ(fw::ServiceSettings::load(file, log).playRecordBase, base) << text;
    }
    EXPECT_EQ(fw::ServiceSettings::load((dir.path / "none.json").string(), log).timeoutSeconds, 5);
    for (const auto& line : log.lines())
        EXPECT_NE(line.find("services.json"), std::string::npos) << line;
}

// No service can make the game hold a huge answer: past 1 MiB the request fails while the
// answer is still arriving, and says so in the log.
TEST(HttpClient, AnAnswerOverOneMebibyteIsRefusedWhileItIsRead) {
    httplib::Server server;
    server.Get("/answer", [](const httplib::Request& req, httplib::Response& res) {
        const std::size_t size = std::stoull(req.get_param_value("bytes"));
        // Chunks of 64 KiB made as they are asked for: the whole answer never exists at once.
        res.set_chunked_content_provider(
            "text/plain", [size, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                const std::string chunk(std::min<std::size_t>(64 * 1024, size - sent), 'x');
                if (!chunk.empty() && !sink.write(chunk.data(), chunk.size())) return false;
                sent += chunk.size();
                if (sent >= size) sink.done();
                return true;
            });
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    struct Case {
        std::size_t bytes;
        bool ok;
    };
    for (const Case& k :
         {Case{fw::HttpClient::kMaxAnswerBytes, true}, Case{fw::HttpClient::kMaxAnswerBytes + 1, false},
          Case{std::size_t{1536} << 20, false}}) {
        SCOPED_TRACE(k.bytes);
        ClientRig rig("http://127.0.0.1:" + std::to_string(port), 20);
        std::optional<fw::HttpResponse> got;
        fw::HttpRequest get;
        get.url = rig.http().settings().playRecordBase + "/answer?bytes=" + std::to_string(k.bytes);
        rig.http().send(get, [&](const fw::HttpResponse& r) { got = r; });
        ASSERT_TRUE(rig.http().waitIdle(20));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->ok, k.ok) << got->error;
        EXPECT_EQ(got->body.size(), k.ok ? k.bytes : 0u);
        if (k.ok) continue;
        EXPECT_TRUE(rig.rt.log().contains("HTTP GET http://127.0.0.1:" + std::to_string(port) +
                                          "/answer failed: the answer is over 1 MiB"))
            << (rig.rt.log().lines().empty() ? "" : rig.rt.log().lines().back());
    }
    server.stop();
    serving.join();
}

// A record whose play time a limit cannot use is no record: it must never lift the limits.
TEST(HttpPlayerID, ARecordOfANegativeOrUnreadableTimeIsRefused) {
    const std::pair<const char*, std::optional<float>> cases[] = {
        {"2026/3/3,61.25", 61.25f},      {"2026/3/3, 0 ", 0.0f},
        {"2026/3/3,-600", std::nullopt}, {"2026/3/3,-0.5", std::nullopt},
        {"2026/3/3,inf", std::nullopt},  {"2026/3/3,1e39", std::nullopt},
        {"2026/3/3,86400", 86400.0f},    {"2026/3/3,86400.5", std::nullopt},
        {"2026/3/3,3e38", std::nullopt}, {"2026/3/3,", std::nullopt},
        {"2026/3/3", std::nullopt},      {"2026/3/3,12abc", std::nullopt},
    };
    for (const auto& [data, seconds] : cases)
        EXPECT_EQ(HttpPlayerID::secondsOf(data), seconds) << data;
}
