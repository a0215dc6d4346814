#include "game/compliance/HttpPlayerID.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/net/HttpClient.h"
#include "engine/net/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "game/compliance/IDVerificantion.h"
#include "game/compliance/IdData.h"

void HttpPlayerID::setUrls(fw::Runtime& rt) {
    // Every use, not only the first: each runtime (a test makes several) has its own settings.
    const fw::HttpClient* client = rt.system<fw::HttpClient>();
    const std::string base = client ? client->settings().playRecordBase : std::string();
    readUrl = base + "/verified/output.php";
    writeUrl = base + "/verified/input.php";
}

void HttpPlayerID::HttpPost(fw::Runtime& rt, const std::string& url, const std::string& content,
                            std::function<void(const std::string&)> reply,
                            std::function<std::string(const std::string&)> keptForReplay) {
    fw::HttpClient* client = rt.system<fw::HttpClient>();
    if (!client) {
        rt.log().write("Play record: no HTTP client in this program");
        if (reply) reply(kPostFailed);
        return;
    }
    fw::HttpRequest request;
    request.method = "POST";
    request.url = url;
    // The service expects this content type, although the body is JSON.
    request.contentType = "application/x-www-form-urlencoded";
    request.body = content;
    request.keptForReplay = std::move(keptForReplay);
    client->send(std::move(request), [reply = std::move(reply)](const fw::HttpResponse& r) {
        if (reply) reply(r.ok ? r.body : std::string(kPostFailed));
    });
}

std::optional<float> HttpPlayerID::secondsOf(std::string_view playerData) {
    const auto comma = playerData.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view s = playerData.substr(comma + 1);
    s = s.substr(0, s.find(','));
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A record that cannot be a play time (NaN, infinite, negative) would lift the limits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

std::string HttpPlayerID::recordData(const std::string& date, float seconds) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, seconds);
    return date + "," + std::string(buf, ec == std::errc() ? end : buf);
}

std::string HttpPlayerID::keptOfRecord(const std::string& reply) {
    if (reply == "null") return reply;
    auto record = IdData::fromJson(reply);
    return record ? fw::compactObject({{"PlayerData", record->PlayerData}}) : std::string();
}

void HttpPlayerID::ReadDate(fw::Runtime& rt, const std::string& idCard_data, std::function<void()> action,
                            std::function<void()> failed) {
    setUrls(rt);
    const std::string body = fw::compactObject({{"game_id", IDVerificantion::gameId(rt)}, {"id_card", idCard_data}});
    HttpPost(rt, readUrl, body, [&rt, action = std::move(action), failed = std::move(failed)](const std::string& reply) {
        auto fail = [&](const char* why) {
            rt.log().write(std::string("Play record: the read failed: ") + why);
            if (failed) failed();
        };
        if (reply == kPostFailed) return fail("no answer from the service");
        if (reply == "null") {
            if (action) action();
            return;
        }
        auto record = IdData::fromJson(reply);
        if (!record) return fail("the answer is not a record");
        const auto comma = record->PlayerData.find(',');
        std::string date = record->PlayerData.substr(0, comma);
        date.erase(std::remove(date.begin(), date.end(), ' '), date.end());
        rt.prefs().setString("LastDateTime", date);
        auto seconds = secondsOf(record->PlayerData);
        if (!seconds) return fail("the record holds no play time");
        rt.prefs().setFloat("PlayTime", *seconds);
        if (action) action();
    }, keptOfRecord);
}

void HttpPlayerID::WriteDate(fw::Runtime& rt, const std::string& idCard_data, const std::string& date_data,
                             float time_data) {
    setUrls(rt);
    const std::string body = fw::compactObject(
        {{"game_id", IDVerificantion::gameId(rt)}, {"id_card", idCard_data}, {"data", recordData(date_data, time_data)}});
    HttpPost(rt, writeUrl, body, [](const std::string&) {}, [](const std::string&) { return std::string(); });
}
