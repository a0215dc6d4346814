/*
 * Exchanges play time with the record service and keeps the local copy in the preferences.
 * ReadDate posts the player's number, parses "<date>,<seconds>" from the answer and merges it with
 * "LastDateTime" and "PlayTime" before it calls back. WriteDate builds a body and hands it to
 * UnsentWrites, a per-runtime system that holds each write until it is acknowledged or pushed out
 * by newer ones. Both directions go through HttpPost, which reports failure as the reply
 * kPostFailed. The parsing helpers return nullopt for unusable input, so callers must decide what
 * a damaged record means.
 */
#include "game/compliance/HttpPlayerID.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <system_error>

#include "engine/net/HttpClient.h"
#include "engine/net/Json.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/System.h"
#include "game/compliance/IDVerificantion.h"
#include "game/compliance/IdData.h"

namespace {

/// The writes of one runtime the service has not acknowledged, oldest first. A write goes out
/// when it is made, as ever; one that fails is kept and sent again, before the next, with the
/// next write. An acknowledged write makes the older ones of the same player moot: it carries
/// the newer total (and the service keeps one record a player).
class UnsentWrites : public fw::System {
  public:
    // The first call for a runtime adds the system, which changes the runtime's list of systems;
    // later calls only find it.
    static UnsentWrites& of(fw::Runtime& rt) {
        if (auto* w = rt.system<UnsentWrites>()) return *w;
        return static_cast<UnsentWrites&>(rt.addSystem(std::make_unique<UnsentWrites>()));
    }
    void write(fw::Runtime& rt, std::string idCard, std::string body) {
        // Only failed writes go out again; one still waiting for its answer is left alone. Without
        // an HTTP client the reply comes back inside this loop, but always as a failure, which
        // sets a flag and erases nothing, so the iteration stays valid.
        for (Write& w : writes_)
            if (w.failed) send(rt, w);
        // The write has to be in the queue before it is sent, because answered looks it up there
        // by its number.
        writes_.push_back({next_++, std::move(idCard), std::move(body)});
        send(rt, writes_.back());
        // Checked after the push, so a seventeenth write pushes out the first, even if that one is
        // still waiting for its answer.
        if (writes_.size() > HttpPlayerID::kMaxUnsentWrites) {
            writes_.pop_front();
            rt.log().write("Play record: too many writes unacknowledged; the oldest is dropped");
        }
    }

  private:
    struct Write {
        std::uint64_t id;
        std::string idCard, body;
        bool failed = false;
    };
    void send(fw::Runtime& rt, Write& w) {
        // Cleared for the new attempt, so that a write under way is not sent a second time by the
        // next call of write.
        w.failed = false;
        // The callback carries the number and not a reference to the write, which may have left
        // the queue by the time the answer comes. The last argument keeps nothing of the answer
        // for a replay.
        HttpPlayerID::HttpPost(
            rt, HttpPlayerID::writeUrl, w.body,
            [this, &rt, id = w.id](const std::string& reply) {
                answered(rt, id, reply != HttpPlayerID::kPostFailed);
            },
            [](const std::string&) { return std::string(); });
    }
    void answered(fw::Runtime& rt, std::uint64_t id, bool ok) {
        const auto it = std::ranges::find(writes_, id, &Write::id);
        if (it == writes_.end()) return; // dropped or made moot meanwhile
        if (!ok) {
            it->failed = true;
            rt.log().write("Play record: a write was not acknowledged; it is sent again with the next one");
            return;
        }
        // The number is copied because remove_if moves elements over the one that it points to.
        // The range ends just past the acknowledged write, so newer ones stay: with 0 (player A),
        // 1 (B), 2 (A) and 3 (A) queued, an answer to 2 removes 0 and 2 and leaves 1 and 3.
        const std::string idCard = it->idCard;
        const auto end = std::next(it);
        writes_.erase(
            std::remove_if(writes_.begin(), end, [&](const Write& w) { return w.idCard == idCard; }), end);
    }

    std::deque<Write> writes_;
    std::uint64_t next_ = 0;
};

} // namespace

void HttpPlayerID::setUrls(fw::Runtime& rt) {
    // Every use, not only the first: each runtime (a test makes several) has its own settings.
    const fw::HttpClient* client = rt.system<fw::HttpClient>();
    const std::string base = client ? client->settings().playRecordBase : std::string();
    readUrl = base + "/verified/output.php";
    writeUrl = base + "/verified/input.php";
}

// Every path ends in one call of reply, if there is one. Without a client that call happens before
// this function returns, so a caller must be ready for it at once.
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

// Takes what stands between the first comma and the next one, or the end: "2026/3/3, 1250.5 ,x"
// gives 1250.5.
std::optional<float> HttpPlayerID::secondsOf(std::string_view playerData) {
    const auto comma = playerData.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view s = playerData.substr(comma + 1);
    s = s.substr(0, s.find(','));
    // from_chars does not skip leading blanks, and trailing ones would fail the test below that
    // the whole text was read.
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A record that cannot be a play time (NaN, infinite, negative, more than a day) would lift
    // the limits or overflow the minutes shown.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v) || v < 0 ||
        v > kDaySeconds)
        return std::nullopt;
    return v;
}

// Reads year, month and day in turn, with a slash or hyphen before the last two: "2026/3/3" and
// "2026-03-03" both give 20260303. The numbers order as the dates do, which ReadDate relies on
// when it compares two days.
std::optional<int> HttpPlayerID::dayOf(std::string_view date) {
    int part[3] = {};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (date.empty() || (date.front() != '/' && date.front() != '-')) return std::nullopt;
            date.remove_prefix(1);
        }
        auto [end, ec] = std::from_chars(date.data(), date.data() + date.size(), part[i]);
        const auto digits = end - date.data();
        if (ec != std::errc() || digits == 0 || digits > (i == 0 ? 4 : 2)) return std::nullopt;
        date.remove_prefix(static_cast<std::size_t>(digits));
    }
    // Text left after the day makes the date unreadable. The lower bounds also catch a minus sign,
    // which from_chars accepts as part of a number.
    if (!date.empty() || part[0] < 1000 || part[1] < 1 || part[1] > 12 || part[2] < 1 || part[2] > 31)
        return std::nullopt;
    return part[0] * 10000 + part[1] * 100 + part[2];
}

bool HttpPlayerID::sameDay(std::string_view a, std::string_view b) {
    // Without the test of da, two unreadable dates would compare equal as nullopt and pass for the
    // same day.
    const auto da = dayOf(a);
    return da && da == dayOf(b);
}

float HttpPlayerID::storedPlayTime(fw::Runtime& rt) {
    // A missing figure reads as 0, a day not yet played, unlike a damaged one.
    const float v = rt.prefs().getFloat("PlayTime", 0);
    if (std::isfinite(v) && v >= 0 && v <= kDaySeconds) return v;
    rt.log().write("Play record: the stored play time is unreadable; the day counts as used up");
    return kDaySeconds;
}

std::string HttpPlayerID::recordData(const std::string& date, float seconds) {
    char buf[32];
    // to_chars ignores the locale, so the decimal sign is a point and cannot be taken for the
    // separating comma: 1250.5 gives "2026/3/3,1250.5".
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
    const std::string body =
        fw::compactObject({{"game_id", IDVerificantion::gameId(rt)}, {"id_card", idCard_data}});
    HttpPost(
        rt, readUrl, body,
        [&rt, action = std::move(action), failed = std::move(failed)](const std::string& reply) {
            auto fail = [&](const char* why) {
                rt.log().write(std::string("Play record: the read failed: ") + why);
                if (failed) failed();
            };
            if (reply == kPostFailed) return fail("no answer from the service");
            // The service has no record of this player: the stored date and time stay as they are,
            // and that counts as a successful read.
            if (reply == "null") {
                if (action) action();
                return;
            }
            auto record = IdData::fromJson(reply);
            if (!record) return fail("the answer is not a record");
            // Without a comma the whole text is taken as the date, and secondsOf finds no play
            // time.
            const auto comma = record->PlayerData.find(',');
            std::string date = record->PlayerData.substr(0, comma);
            date.erase(std::remove(date.begin(), date.end(), ' '), date.end());
            auto seconds = secondsOf(record->PlayerData);
            const std::string storedDate = rt.prefs().getString("LastDateTime", "");
            const auto stored = dayOf(storedDate), served = dayOf(date);
            if (seconds && stored && served && *stored > *served) {
                // What this device played on a later day than the service knows of stays.
                if (action) action();
                return;
            }
            // Decided before the date is overwritten below. Testing stored keeps two unreadable
            // dates from counting as the same day.
            const bool today = seconds && stored && stored == served;
            rt.prefs().setString("LastDateTime", date);
            if (!seconds) return fail("the record holds no play time");
            // On the same day, 1800 s stored and 1200 s served give 1800; if the served day is
            // later, the 1200 replaces the old day's figure.
            rt.prefs().setFloat("PlayTime", today ? std::max(*seconds, storedPlayTime(rt)) : *seconds);
            if (action) action();
        },
        keptOfRecord);
}

void HttpPlayerID::prepareWrites(fw::Runtime& rt) {
    UnsentWrites::of(rt);
}

void HttpPlayerID::WriteDate(fw::Runtime& rt, const std::string& idCard_data, const std::string& date_data,
                             float time_data) {
    setUrls(rt);
    const std::string body = fw::compactObject({{"game_id", IDVerificantion::gameId(rt)},
                                                {"id_card", idCard_data},
                                                {"data", recordData(date_data, time_data)}});
    // The player's number goes along beside the body, because an acknowledgement clears older
    // writes by comparing it.
    UnsentWrites::of(rt).write(rt, idCard_data, body);
}
