// What a recording keeps of the player's identity: nothing. The identity keys are blanked, text
// typed while the identity form is up is kept as placeholders (as many characters, so the
// playback types as many), and the values turn up nowhere else: not in scripted text, host
// arguments or the services' answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/replay/ReplaySession.h"
#include "engine/scene/Runtime.h"

namespace {

namespace fs = std::filesystem;

// Eighteen ASCII characters, so its mask is eighteen stars.
constexpr const char* kNumber = "110101201506019998";
// Two characters of three bytes each in UTF-8: a mask counted in bytes would give six stars where
// the test expects two.
constexpr const char* kName = "李四";

// A runtime recording into a folder of its own. Call frame once per frame, then keep once at the
// end.
struct Recording {
    Recording() {
        rt.log().setEcho(false);
        rt.setPrefs(std::make_unique<fw::MemoryPreferences>());
        // The identity is in the store before the session attaches, so the recording begins with
        // the values already there to be hidden.
        rt.prefs().setString("PlayerIdCard", kNumber);
        rt.prefs().setString("PlayerName", kName);
        auto made = fw::ReplaySession::record((dir / "p.db").string(), false);
        // The runtime takes ownership two lines down, so the plain pointer is taken before the
        // move and is good only while rt lives.
        session = made.get();
        rt.addSystem(std::move(made));
        session->attach(rt, 1, "Verification", {"PlayerIdCard", "PlayerName"});
        session->sceneLoading(rt, "Verification");
        session->runScript = [](const fw::ScriptCall&) {};
    }
    ~Recording() { fs::remove_all(dir); }
    void frame(const std::function<void()>& feed) {
        // The frame is opened before the feeding, so that what feed does is recorded in it.
        session->frameTime(1.0f / 60, true);
        feed();
    }
    // Reads the ride back from disk, so the checks see what the file holds and not what the
    // session had in memory.
    fw::Replay keep() {
        session->finish(rt, nlohmann::json{{"stats", {{"distance", 1.0}}}});
        return fw::loadReplay(dir / "p.db-replays" / "ride-1.fwr");
    }

    fs::path dir = fs::temp_directory_path() / ("replay-identity-" + std::to_string(::getpid()));
    fw::Runtime rt;
    fw::ReplaySession* session = nullptr;
};

// One string per event in order, empty parts included, so an event too many or too few also fails
// the comparison.
std::vector<std::string> texts(const fw::Replay& r) {
    std::vector<std::string> out;
    for (const auto& f : r.frames)
        for (const auto& e : f.events) {
            if (const auto* in = std::get_if<fw::InputEvent>(&e)) out.push_back(in->text);
            if (const auto* c = std::get_if<fw::ScriptCall>(&e))
                out.push_back(c->text + "|" + c->arg.value_or(""));
            if (const auto* a = std::get_if<fw::ServiceAnswer>(&e)) out.push_back(a->body + "|" + a->error);
        }
    return out;
}

} // namespace

TEST(ReplayIdentity, NoIdentityIsKeptWhereverItTurnsUp) {
    Recording rec;
    bool formUp = true;
    // Captured by reference: clearing formUp later changes the answer without setting the callback
    // again.
    rec.session->typingIsPrivate = [&] { return formUp; };
    rec.frame([&] { rec.rt.input().typeText("李"); });
    rec.frame([&] { rec.rt.input().typeText("四"); });
    rec.frame([&] { rec.session->script({fw::ScriptCall::Kind::Text, "IdField", kNumber, {}}); });
    formUp = false;
    rec.frame([&] { rec.rt.input().typeText("hello"); });
    // The form is down by now, so the name has to be found by its value, not by when it was
    // entered.
    rec.frame([&] {
        rec.session->script({fw::ScriptCall::Kind::Host, "Game", "Call", std::string("for ") + kName});
    });
    // An answer as the client hands it out: what the request lets a ride keep, and no identity.
    fw::HttpClient http(fw::ServiceSettings{});
    rec.session->attachServices(http);
    const std::string echo =
        std::string(R"({"status":"01","name":")") + kName + R"(","idCard":")" + kNumber + "\"}";
    // The test calls onAnswer itself, so no request is sent. The first request sets no
    // keptForReplay and its whole body is kept with the values replaced; the second keeps only
    // what its function returns.
    rec.frame([&] {
        fw::HttpRequest whole, part;
        part.keptForReplay = [](const std::string&) { return std::string("status only"); };
        http.onAnswer(whole, fw::HttpResponse{true, 200, echo, ""});
        http.onAnswer(part, fw::HttpResponse{true, 200, echo, ""});
    });
    const fw::Replay kept = rec.keep();

    for (const fw::PrefEntry& e : kept.prefs)
        if (e.key == "PlayerIdCard" || e.key == "PlayerName") {
            EXPECT_EQ(e.s, "(hidden)") << e.key;
        }
    // Typed and scripted text is masked with a star per character, answers with "(hidden)". The
    // raw string needs its x delimiter because the text itself contains a bracket followed by a
    // quote.
    EXPECT_EQ(texts(kept),
              (std::vector<std::string>{"*", "*", std::string(18, '*') + "|", "hello", "Call|for **",
                                        R"x({"status":"01","name":"(hidden)","idCard":"(hidden)"}|)x",
                                        "status only|"}));
}
