// The services program on a loopback port, on each back-end: the identity check's rules, the
// play records, their survival across restarts and kills, the rule that a write never lowers the
// day's total, and the signal that ends it.
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "services/Backends.h"

using namespace compliancetest;
using namespace servicestest;

namespace {

const httplib::Headers kAuth = {{"Authorization", "APPCODE d83b0e7a61c4f9250ab7e3c1d06f8b42"}};

nlohmann::json check(httplib::Client& c, const std::string& id, const std::string& name,
                     int expectStatus = 200) {
    auto r = c.Get(("/nidCard?idCard=" + id + "&name=" + name).c_str(), kAuth);
    EXPECT_TRUE(r);
    if (!r) return {};
    EXPECT_EQ(r->status, expectStatus) << id;
    return nlohmann::json::parse(r->body, nullptr, false);
}

std::string post(httplib::Client& c, const std::string& path, const std::string& body,
                 int* status = nullptr) {
    auto r = c.Post(path.c_str(), body, "application/x-www-form-urlencoded");
    if (!r) return "<no answer>";
    if (status) *status = r->status;
    return r->body;
}

} // namespace

class Services : public OnBothBackends {};
INSTANTIATE_TEST_SUITE_P(, Services, testing::Values(Backend::Sqlite, Backend::Postgres), backendName);

TEST_P(Services, IdentityCheckAcceptsOnlyWellFormedNumbersWithANameAndTheAccessCode) {
    ServicesProcess services(db());
    httplib::Client c("127.0.0.1", services.port());
    c.set_url_encode(false); // the queries below are written escaped already

    struct Case {
        std::string id, name, status, birthday;
    };
    const Case cases[] = {
        {kAdultId, "%E5%BC%A0%E4%B8%89", "01", "1990-01-01"},
        {"11010519491231002X", "Li", "01", "1949-12-31"}, // X as the check character
        {"110101199001019993", "Li", "02", ""},           // wrong check character
        {"11010119900101999", "Li", "02", ""},            // 17 characters
        {"1101011990010199922", "Li", "02", ""},          // 19 characters
        {idBornOn("19900230"), "Li", "02", ""},           // 30 February
        {idBornOn("21000101"), "Li", "02", ""},           // not born yet
        {"11010119900101999x", "Li", "02", ""},           // lower-case x is no check character
        {kAdultId, "", "03", ""},                         // no name
    };
    for (const auto& k : cases) {
        auto j = check(c, k.id, k.name);
        EXPECT_EQ(j.value("status", "?"), k.status) << k.id << " " << k.name;
        EXPECT_EQ(j.value("birthday", ""), k.birthday) << k.id;
    }
    EXPECT_EQ(check(c, kAdultId, "%E5%BC%A0+%E4%B8%89").value("name", ""), "张 三");

    for (const httplib::Headers& h :
         {httplib::Headers{}, httplib::Headers{{"Authorization", "APPCODE 0000"}},
          httplib::Headers{{"Authorization", "d83b0e7a61c4f9250ab7e3c1d06f8b42"}}}) {
        auto r = c.Get((std::string("/nidCard?idCard=") + kAdultId + "&name=Li").c_str(), h);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401);
    }
}

TEST_P(Services, PlayRecordsAreKeptPerGameAndNumberAcrossRestarts) {
    {
        ServicesProcess services(db());
        httplib::Client c("127.0.0.1", services.port());
        EXPECT_EQ(post(c, "/verified/output.php", R"({"game_id":"g1","id_card":"A"})"), "null");
        EXPECT_EQ(post(c, "/verified/input.php", R"({"game_id":"g1","id_card":"A","data":"2026/3/3,60.5"})"),
                  R"({"status":"ok"})");
        post(c, "/verified/input.php", R"({"game_id":"g1","id_card":"A","data":"2026/3/3,120.5"})");
        post(c, "/verified/input.php", R"({"game_id":"g2","id_card":"A","data":"2026/3/3,7"})");
        int status = 0;
        for (const char* bad :
             {"", "not json", R"({"game_id":"g1"})", R"({"game_id":1,"id_card":"A","data":"x"})"}) {
            post(c, "/verified/input.php", bad, &status);
            EXPECT_EQ(status, 400) << bad;
        }
        EXPECT_EQ(services.stop(SIGTERM), 0) << "SIGTERM ends it cleanly";
    }
    ServicesProcess again(db());
    httplib::Client c("127.0.0.1", again.port());
    EXPECT_EQ(post(c, "/verified/output.php", R"({"game_id":"g1","id_card":"A"})"),
              R"({"PlayerGameId":"g1","PlayerIdCard":"A","PlayerData":"2026/3/3,120.5"})");
    EXPECT_EQ(post(c, "/verified/output.php", R"({"game_id":"g2","id_card":"A"})"),
              R"({"PlayerGameId":"g2","PlayerIdCard":"A","PlayerData":"2026/3/3,7"})");
    EXPECT_EQ(post(c, "/verified/output.php", R"({"game_id":"g1","id_card":"B"})"), "null");
}

TEST_P(Services, AKillMidWriteLosesNoAnsweredWrite) {
    auto services = std::make_unique<ServicesProcess>(db());
    const int port = services->port();
    // Eight writers, each counting up its own record; the last answered value of each is kept.
    constexpr int kWriters = 8;
    std::vector<int> answered(kWriters, 0);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client c("127.0.0.1", port);
            c.set_connection_timeout(1);
            for (int n = 1; !stop; ++n) {
                const std::string body = R"({"game_id":"g","id_card":"W)" + std::to_string(w) +
                                         R"(","data":"2026/3/3,)" + std::to_string(n) + "\"}";
                auto r = c.Post("/verified/input.php", body, "application/x-www-form-urlencoded");
                if (!r || r->status != 200) {
                    if (n == 1)
                        ADD_FAILURE()
                            << "writer " << w << ": "
                            << (r ? std::to_string(r->status) + r->body : httplib::to_string(r.error()));
                    break;
                }
                answered[w] = n;
            }
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int status = services->stop(SIGKILL);
    stop = true;
    for (auto& t : writers)
        t.join();
    EXPECT_TRUE(WIFSIGNALED(status));

    ServicesProcess again(db());
    httplib::Client c("127.0.0.1", again.port());
    int total = 0;
    for (int w = 0; w < kWriters; ++w) {
        auto reply = nlohmann::json::parse(
            post(c, "/verified/output.php", R"({"game_id":"g","id_card":"W)" + std::to_string(w) + "\"}"));
        if (answered[w] == 0) continue;
        ASSERT_TRUE(reply.is_object()) << "writer " << w << " lost its record";
        const std::string data = reply["PlayerData"];
        const int kept = std::stoi(data.substr(data.find(',') + 1));
        // The kill may land after a commit whose answer never arrived: kept can be one ahead.
        EXPECT_GE(kept, answered[w]) << "writer " << w;
        EXPECT_LE(kept, answered[w] + 1) << "writer " << w;
        total += answered[w];
    }
    EXPECT_GT(total, 100) << "the writers barely wrote before the kill";
    for (int w = 0; w < kWriters; ++w)
        EXPECT_GT(answered[w], 0) << "writer " << w << " never got an answer";
    RecordProperty("answeredWrites", total);
}

namespace {

std::string writeBody(const std::string& id, const std::string& data) {
    return nlohmann::json{{"game_id", "g"}, {"id_card", id}, {"data", data}}.dump();
}

std::string keptData(httplib::Client& c, const std::string& id) {
    auto reply = nlohmann::json::parse(
        post(c, "/verified/output.php", R"({"game_id":"g","id_card":")" + id + "\"}"), nullptr, false);
    return reply.is_object() ? reply.value("PlayerData", "?") : reply.dump();
}

} // namespace

TEST_P(Services, AWriteNeverLowersTheDaysTotal) {
    ServicesProcess services(db());
    httplib::Client c("127.0.0.1", services.port());
    struct Step {
        const char* what;
        std::string data; // sent
        int status;
        std::string kept; // the record afterwards
    };
    const Step steps[] = {
        {"the first report", "2026/3/3,600", 200, "2026/3/3,600"},
        {"another device's smaller total the same day", "2026/3/3,300", 200, "2026/3/3,600"},
        {"the same total again", "2026/3/3,600.0", 200, "2026/3/3,600"},
        {"a larger total", "2026/3/3,600.5", 200, "2026/3/3,600.5"},
        {"the same day written with spaces", "2026 / 3 / 3,100", 200, "2026/3/3,600.5"},
        {"a new day starts low", "2026/3/4,10", 200, "2026/3/4,10"},
        {"an exponent", "2026/3/4,1e+03", 200, "2026/3/4,1e+03"},
        {"no comma", "2026/3/4", 400, "2026/3/4,1e+03"},
        {"no seconds", "2026/3/4,", 400, "2026/3/4,1e+03"},
        {"no date", ",5000", 400, "2026/3/4,1e+03"},
        {"a negative total", "2026/3/5,-1", 400, "2026/3/4,1e+03"},
        {"not a number", "2026/3/5,soon", 400, "2026/3/4,1e+03"},
        {"nan", "2026/3/5,nan", 400, "2026/3/4,1e+03"},
        {"infinity", "2026/3/5,inf", 400, "2026/3/4,1e+03"},
        {"two commas", "2026/3/5,5,6", 400, "2026/3/4,1e+03"},
        {"another date replaces the record", "2026/3/3,5000", 200, "2026/3/3,5000"},
    };
    for (const auto& k : steps) {
        int status = 0;
        post(c, "/verified/input.php", writeBody("A", k.data), &status);
        EXPECT_EQ(status, k.status) << k.what;
        EXPECT_EQ(keptData(c, "A"), k.kept) << k.what;
    }
}

TEST_P(Services, TwoDevicesThroughTwoInstancesKeepTheLargerTotal) {
    // Each device reports its own running total every minute, to its own instance of the service;
    // the phone played 20 minutes today, the tablet 10, interleaved in every order the threads find.
    ServicesProcess first(db()), second(db());
    auto device = [](int port, int minutes) {
        httplib::Client c("127.0.0.1", port);
        for (int m = 1; m <= minutes; ++m) {
            int status = 0;
            post(c, "/verified/input.php", writeBody("M", "2026/3/3," + std::to_string(m * 60)), &status);
            EXPECT_EQ(status, 200);
        }
    };
    for (int round = 0; round < 3; ++round) {
        std::thread phone(device, first.port(), 20), tablet(device, second.port(), 10);
        phone.join();
        tablet.join();
        for (int port : {first.port(), second.port()}) {
            httplib::Client c("127.0.0.1", port);
            EXPECT_EQ(keptData(c, "M"), "2026/3/3,1200") << "round " << round;
        }
    }
    // The tablet's last report alone, after the phone's: still the phone's total.
    httplib::Client c("127.0.0.1", second.port());
    post(c, "/verified/input.php", writeBody("M", "2026/3/3,600"));
    EXPECT_EQ(keptData(c, "M"), "2026/3/3,1200");
}
