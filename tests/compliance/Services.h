#pragma once
// The services program started for a test on a free loopback port, and a runtime with the
// game's verification scene that talks to it.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <httplib.h>
#include <sqlite3.h>

#include "engine/app/Device.h"
#include "engine/app/LocalClock.h"
#include "engine/net/HttpClient.h"
#include "engine/prefs/Preferences.h"
#include "engine/program/Platform.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"
#include "game/GameSetup.h"
#include "game/compliance/IDVerificantion.h"
#include "game/compliance/TimerManager.h"
#include "game/host/HostComponents.h"
#include "tools/services/RecordStore.h"
#include "tools/support/FreePort.h"
#include <nlohmann/json.hpp>

namespace compliancetest {

namespace fs = std::filesystem;

inline std::string servicesBinary() {
    return (fs::path(FREEWHEEL_BINARY).parent_path() / "freewheel-services").string();
}

/// A scratch folder, removed afterwards.
struct TempDir {
    TempDir() {
        std::string t = (fs::temp_directory_path() / "freewheel-compliance-XXXXXX").string();
        path = mkdtemp(t.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

/// freewheel-services on 127.0.0.1, port 0; the port is read from its "listening on" line.
/// `db`: a file or a postgresql:// address (empty: none given, the program's default); `env`:
/// "NAME=value" to set, "NAME" to unset.
class ServicesProcess {
  public:
    explicit ServicesProcess(const std::string& db, std::vector<std::string> extra = {},
                             std::vector<std::string> env = {}) {
        start(db, std::move(extra), std::move(env));
    }
    ~ServicesProcess() { stop(SIGTERM); }
    ServicesProcess(const ServicesProcess&) = delete;
    ServicesProcess& operator=(const ServicesProcess&) = delete;

    /// Ends the process with the signal and waits for it; returns its wait status.
    int stop(int signal) {
        if (pid_ <= 0) return 0;
        kill(pid_, signal);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return status;
    }
    /// As stop(), but waits at most `seconds`; a process still there then is killed (nullopt).
    std::optional<int> stopWithin(int signal, double seconds) {
        if (pid_ <= 0) return 0;
        kill(pid_, signal);
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > end) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                pid_ = -1;
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        return status;
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    void start(const std::string& db, std::vector<std::string> extra, std::vector<std::string> env) {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        std::vector<std::string> args{servicesBinary(), "--port", "0"};
        if (!db.empty()) args.insert(args.end(), {"--db", db});
        args.insert(args.end(), extra.begin(), extra.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            close(out[0]);
            close(out[1]);
            for (auto& e : env) {
                if (auto eq = e.find('='); eq != std::string::npos)
                    setenv(e.substr(0, eq).c_str(), e.c_str() + eq + 1, 1);
                else
                    unsetenv(e.c_str());
            }
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* f = fdopen(out[0], "r");
        char line[256] = {};
        const bool got = fgets(line, sizeof line, f) != nullptr;
        fclose(f);
        ASSERT_TRUE(got) << "freewheel-services printed nothing";
        ASSERT_EQ(std::sscanf(line, "listening on http://127.0.0.1:%d", &port_), 1) << line;
    }
    pid_t pid_ = -1;
    int port_ = 0;
};

/// Puts a record, well formed or not, straight into the services' SQLite file (the program
/// itself refuses a malformed one), for tests of how the game reads what it finds.
inline void plantRecord(const fs::path& file, const std::string& game, const std::string& id,
                        const std::string& data) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_exec(db, services::kCreateTable, nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO play_records VALUES (?1, ?2, '', 0, ?3)", -1, &s,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(s, 1, game.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 2, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(s, 3, data.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
    sqlite3_finalize(s);
    sqlite3_close(db);
}

/// A port where nothing listens.
inline int deadPort() {
    return services::unusedLoopbackPort();
}

/// The game's runtime with the real assets, the desktop host and an HTTP client pointed at
/// `base`; the local clock starts at `clock`.
class GameRuntime {
  public:
    GameRuntime(const std::string& base, const std::string& clock, double timeoutSeconds = 2) {
        TimerManager::Instance = nullptr;
        rt.log().setEcho(false);
        fw::registerPlatformComponents(rt.classes());
        fw::installPlatform(rt, fw::PlatformOptions{true, false, false});
        registerGameComponents(rt.classes());
        rt.setHost(makeDesktopHost(rt));
        fw::ServiceSettings settings;
        settings.verificationBase = settings.playRecordBase = base;
        settings.timeoutSeconds = timeoutSeconds;
        rt.addSystem(std::make_unique<fw::HttpClient>(settings, &rt.log()));
        rt.device().clock().startAt(*fw::LocalClock::parse(clock));
        rt.scenes().setBuildList(rt.assets().readBuildList());
    }
    ~GameRuntime() { TimerManager::Instance = nullptr; }

    void start(const std::string& scene = "Verification") { rt.scenes().switchNow(scene); }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.runFrame(1.0f / 60);
    }
    void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
    /// Frames until done() or `limit` seconds of real time; the HTTP answers come in real time.
    bool until(const std::function<bool()>& done, double limit = 8) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            rt.runFrame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    fw::HttpClient& http() { return *rt.system<fw::HttpClient>(); }
    IDVerificantion* form() {
        IDVerificantion* found = nullptr;
        rt.forEachObject([&](fw::GameObject& o) {
            if (auto* v = o.getComponent<IDVerificantion>()) found = v;
        });
        return found;
    }
    bool shown(const std::string& path) const { return rt.find(path) != nullptr; }
    std::string text(const std::string& path) const {
        fw::GameObject* o = rt.find(path);
        auto* t = o ? o->getComponent<fw::UiText>() : nullptr;
        return t && t->isRunning() ? t->text : "<not shown>";
    }
    /// Types into the form's fields and presses confirm.
    void submit(const std::string& name, const std::string& id) {
        IDVerificantion* v = form();
        ASSERT_NE(v, nullptr);
        v->nameInput->text = name;
        v->idInput->text = id;
        v->confirmOnClick();
    }

    fw::Runtime rt;
};

/// An 18-character number with the right check character for the 17 characters given.
inline std::string withCheck(const std::string& first17) {
    static constexpr int kWeights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int sum = 0;
    for (int i = 0; i < 17; ++i)
        sum += (first17[i] - '0') * kWeights[i];
    return first17 + "10X98765432"[sum % 11];
}

/// A test number of someone born on that day ("YYYYMMDD").
inline std::string idBornOn(const std::string& yyyymmdd) {
    return withCheck("110101" + yyyymmdd + "999");
}

inline constexpr const char* kAdultId = "110101199001019992"; // born 1 January 1990
inline constexpr const char* kMinorId = "110101201506019998"; // born 1 June 2015

} // namespace compliancetest
