// The run's log file: bounded in size, and only the last runs' files kept in the folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/app/Log.h"
#include "engine/app/LogFile.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class LogFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("freewheel-logfile-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string slurp(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir;
};

TEST_F(LogFileTest, KeepsTheLastRunsAndLeavesOtherFilesAlone) {
    // Seven earlier runs, the oldest first, and a file of the player's own.
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 7; ++i) {
        const fs::path old = dir / ("freewheel-old-" + std::to_string(i) + ".log");
        std::ofstream(old) << "run " << i << "\n";
        fs::last_write_time(old, now - std::chrono::hours(10 - i));
    }
    std::ofstream(dir / "notes.txt") << "mine\n";
    auto file = fw::LogFile::openForRun(dir, "header");
    ASSERT_TRUE(file);
    int runs = 0;
    for (const auto& e : fs::directory_iterator(dir))
        runs += e.path().extension() == ".log";
    EXPECT_EQ(runs, static_cast<int>(fw::LogFile::kKeptRuns));
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(fs::exists(dir / ("freewheel-old-" + std::to_string(i) + ".log"))) << i;
    for (int i = 3; i < 7; ++i)
        EXPECT_TRUE(fs::exists(dir / ("freewheel-old-" + std::to_string(i) + ".log"))) << i;
    EXPECT_TRUE(fs::exists(dir / "notes.txt"));
}

// A run that is still going keeps its log however old the file is (a game that writes little,
// while the rides it shows start runs of their own); a log of a process that is gone goes.
TEST_F(LogFileTest, ARunStillGoingKeepsItsLog) {
    const auto now = fs::file_time_type::clock::now();
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    const std::string parent = std::to_string(::getppid()); // the shell or ctest: alive
    const fs::path running = dir / ("freewheel-2026-01-01_10-00-00-" + parent + ".log");
    const fs::path ended = dir / ("freewheel-2026-01-01_10-00-01-" + std::to_string(gone) + ".log");
    std::ofstream(running) << "header\n";
    std::ofstream(ended) << "header\n";
    fs::last_write_time(running, now - std::chrono::hours(20));
    fs::last_write_time(ended, now - std::chrono::hours(19));
    for (int i = 0; i < 6; ++i) {
        const fs::path later = dir / ("freewheel-later-" + std::to_string(i) + ".log");
        std::ofstream(later) << "run " << i << "\n";
        fs::last_write_time(later, now - std::chrono::hours(10 - i));
    }
    ASSERT_TRUE(fw::LogFile::openForRun(dir, "header"));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_FALSE(fs::exists(ended));
    int runs = 0;
    for (const auto& e : fs::directory_iterator(dir))
        runs += e.path().extension() == ".log";
    EXPECT_EQ(runs, static_cast<int>(fw::LogFile::kKeptRuns)) << "the running one counts among the kept";
}

TEST_F(LogFileTest, TheLogWritesEveryLineThereUntilTheFileIsFull) {
    fw::Log log;
    log.setEcho(false);
    log.setFile(fw::LogFile::openForRun(dir / "made" / "here", "freewheel test"));
    log.write("first line");
    fs::path path;
    for (const auto& e : fs::directory_iterator(dir / "made" / "here"))
        path = e.path();
    ASSERT_FALSE(path.empty());
    EXPECT_THAT(slurp(path), HasSubstr("freewheel test, started "));
    EXPECT_THAT(slurp(path), HasSubstr("\nfirst line\n")); // flushed at once, before the file closes

    const std::string line(1000, 'x');
    for (std::size_t i = 0; i < fw::LogFile::kMaxBytes / line.size() + 10; ++i)
        log.write(line);
    log.write("after the end");
    log.setFile(nullptr);
    const std::string text = slurp(path);
    EXPECT_LE(text.size(), fw::LogFile::kMaxBytes + 100);
    EXPECT_THAT(text, HasSubstr("the log file is full"));
    EXPECT_EQ(text.find("after the end"), std::string::npos);
    EXPECT_TRUE(log.contains("after the end")); // the run's own log goes on
}

TEST_F(LogFileTest, AFolderThatCannotBeMadeGivesNoFile) {
    std::ofstream(dir / "taken") << "a file where the folder would be";
    EXPECT_EQ(fw::LogFile::openForRun(dir / "taken", "h"), nullptr);
    EXPECT_EQ(fw::LogFile::openForRun({}, "h"), nullptr);
}

} // namespace
