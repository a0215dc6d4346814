// `freewheel prefs ...` through runPrefsCommand.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/app/Log.h"
#include "engine/prefs/PrefsCommand.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempDir.h"

namespace {

struct Result {
    int status;
    std::string out, err;
};

class PrefsCommand : public testing::Test {
  protected:
    PrefsCommand() : path(dir.file("prefs.db")) { log.setEcho(false); }

    // args comes by value, so the added option stays out of the caller's list. path is read at
    // each call: a test that assigns it sends its later runs, and open(), to the new place.
    Result run(std::vector<std::string> args) {
        args.push_back("--prefs");
        args.push_back(path);
        std::ostringstream out, err;
        const int status = fw::runPrefsCommand(args, out, err);
        return {status, out.str(), err.str()};
    }
    std::unique_ptr<fw::Preferences> open() { return fw::SqlitePreferences::open(path, log); }

    fwtest::TempDir dir;
    std::string path;
    fw::Log log;
};

TEST_F(PrefsCommand, SetGetListClear) {
    EXPECT_EQ(run({"set", "TotalCurrency", "int", "-250"}).status, 0);
    EXPECT_EQ(run({"set", "x", "float", "3.73"}).status, 0);
    EXPECT_EQ(run({"set", "game111", "string", "kaishi"}).status, 0);
    EXPECT_EQ(run({"set", "PlayerName", "string", "张三"}).status, 0);
    EXPECT_EQ(run({"set", "note", "string", ""}).status, 0);

    const Result list = run({"list"});
    EXPECT_EQ(list.status, 0);
    // The keys come in byte order, capitals first: 'P' (0x50), 'T' (0x54), 'g' (0x67). An empty
    // string still has its row, which then ends with the tab.
    EXPECT_EQ(list.out, "PlayerName\tstring\t张三\n"
                        "TotalCurrency\tint\t-250\n"
                        "game111\tstring\tkaishi\n"
                        "note\tstring\t\n"
                        "x\tfloat\t3.73\n");
    EXPECT_EQ(list.err, "");

    EXPECT_EQ(run({"get", "x"}).out, "3.73\n");
    EXPECT_EQ(run({"get", "TotalCurrency"}).out, "-250\n");
    EXPECT_EQ(run({"get", "PlayerName"}).out, "张三\n");

    // The game sees exactly what was typed.
    {
        // The braces close this store before the next run: while it is open, the command would
        // report the file as in use and fail.
        auto store = open();
        EXPECT_EQ(store->getFloat("x"), 3.73f);
        EXPECT_EQ(store->getInt("TotalCurrency"), -250);
    }

    EXPECT_EQ(run({"clear"}).status, 0);
    EXPECT_EQ(run({"list"}).out, "");
    // 9 is the fallback for a key that is not there, so getting it back shows the key gone from
    // the file, not set to 0.
    EXPECT_EQ(open()->getInt("TotalCurrency", 9), 9);
}

TEST_F(PrefsCommand, SetReplacesTheKind) {
    run({"set", "PlayerIndex", "int", "2"});
    run({"set", "PlayerIndex", "string", "two"});
    EXPECT_EQ(run({"list"}).out, "PlayerIndex\tstring\ttwo\n");
}

TEST_F(PrefsCommand, GetOfAMissingKeyFails) {
    run({"set", "a", "int", "1"});
    const Result r = run({"get", "b"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("\"b\""), std::string::npos) << r.err;
}

TEST_F(PrefsCommand, TheOptionMayComeFirstAndMayUseEquals) {
    // run() puts the option last, so these calls go to the command directly. Both write to the
    // same out: that it ends as "5\n" also shows that a successful set prints nothing.
    std::ostringstream out, err;
    EXPECT_EQ(fw::runPrefsCommand({"--prefs", path, "set", "day", "int", "5"}, out, err), 0);
    EXPECT_EQ(fw::runPrefsCommand({"get", "--prefs=" + path, "day"}, out, err), 0);
    EXPECT_EQ(out.str(), "5\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(PrefsCommand, ListEscapesTabsAndNewlinesSoEachKeyStaysOnOneLine) {
    // The listing doubles a backslash as well, or a real newline and a typed backslash followed by
    // n would look the same. get prints the value raw.
    run({"set", "a\tb", "string", "line one\nline\\two"});
    EXPECT_EQ(run({"list"}).out, "a\\tb\tstring\tline one\\nline\\\\two\n");
    EXPECT_EQ(run({"get", "a\tb"}).out, "line one\nline\\two\n");
}

TEST_F(PrefsCommand, BadUsageIsRejectedAndChangesNothing) {
    run({"set", "TotalCurrency", "int", "100"});
    const std::string before = fwtest::readBytes(path);
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each message is a part of the expected error. The int limits are missed by one: 2147483647
    // is the largest and -2147483648 the smallest. 1e39 is beyond a float's largest value, about
    // 3.4e38, and the bytes 0xff and 0xfe occur in no UTF-8 text.
    const Case cases[] = {
        {{}, "no command"},
        {{"frobnicate"}, "unknown command"},
        {{"list", "extra"}, "wrong number"},
        {{"get"}, "wrong number"},
        {{"set", "TotalCurrency", "int"}, "wrong number"},
        {{"set", "TotalCurrency", "int", "1", "2"}, "wrong number"},
        {{"set", "TotalCurrency", "bool", "1"}, "unknown kind"},
        {{"set", "TotalCurrency", "int", "12x"}, "\"12x\" is not an int"},
        {{"set", "TotalCurrency", "int", ""}, "is not an int"},
        {{"set", "TotalCurrency", "int", " 12"}, "is not an int"},
        {{"set", "TotalCurrency", "int", "1.5"}, "is not an int"},
        {{"set", "TotalCurrency", "int", "2147483648"}, "out of range"},
        {{"set", "TotalCurrency", "int", "-2147483649"}, "out of range"},
        {{"set", "x", "float", "abc"}, "is not a float"},
        {{"set", "x", "float", "3.7.3"}, "is not a float"},
        {{"set", "x", "float", "1e39"}, "out of range"},
        {{"set", "x", "float", "nan"}, "not a finite float"},
        {{"set", "x", "float", "-NaN"}, "not a finite float"},
        {{"set", "x", "float", "inf"}, "not a finite float"},
        {{"set", "x", "float", "-infinity"}, "not a finite float"},
        {{"set", "s", "string", "\xff\xfe"}, "not valid UTF-8"},
        {{"set", "", "int", "1"}, "key must not be empty"},
        {{"list", "--colour"}, "unknown option"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        const std::string shown = testing::PrintToString(c.args);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << shown << ": " << r.err;
        EXPECT_NE(r.err.find("usage:"), std::string::npos) << shown;
    }
    EXPECT_EQ(fwtest::readBytes(path), before);
    EXPECT_EQ(open()->getInt("TotalCurrency"), 100);

    // An option without its value needs a direct call, since run() would add a second --prefs and
    // a path after it.
    std::ostringstream out, err;
    EXPECT_EQ(fw::runPrefsCommand({"list", "--prefs"}, out, err), 2);
}

TEST_F(PrefsCommand, AMistypedCommandCreatesNoFile) {
    path = dir.file("new/prefs.db");
    // Opening a store makes its missing folders, so the value has to be checked before the store
    // is opened.
    EXPECT_EQ(run({"set", "x", "float", "nope"}).status, 2);
    EXPECT_FALSE(std::filesystem::exists(dir.file("new")));
}

TEST_F(PrefsCommand, ABadFileIsReportedOnStderr) {
    fwtest::writeBytes(path, "not a database at all");
    const Result r = run({"list"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("moved it to " + path + ".corrupt-"), std::string::npos) << r.err;
}

TEST_F(PrefsCommand, AStoreHeldByTheGameIsReportedAsInUse) {
    auto game = open();
    game->setInt("TotalCurrency", 10);
    // game keeps its lock while it lives. Status 1 is for a well-formed command that could not be
    // carried out; bad usage gives 2.
    const Result r = run({"set", "TotalCurrency", "int", "20"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("in use"), std::string::npos) << r.err;
    EXPECT_EQ(game->getInt("TotalCurrency"), 10);
}

TEST_F(PrefsCommand, WritesFailWhenTheStoreCannotBeSaved) {
    // A plain file stands where the folder should be, so no store can be made. open() would fall
    // back to memory there, and a set that is lost on exit must not report success.
    fwtest::writeBytes(dir.file("plain-file"), "x");
    path = dir.file("plain-file/prefs.db");
    const Result r = run({"set", "x", "int", "1"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot use " + path), std::string::npos) << r.err;
}

} // namespace
