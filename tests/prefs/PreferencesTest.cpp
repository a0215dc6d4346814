// The store's contract, run against both the memory store and the SQLite store.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>

#include "engine/app/Log.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/prefs/SqlitePreferences.h"
#include "tests/prefs/TempDir.h"

namespace {

using fw::PrefEntry;
using Kind = PrefEntry::Kind;

// Pairs a store with a name and a way to build it. The name ends up in the generated test names,
// so it has to be unique in the table and made of letters and digits.
struct StoreMaker {
    const char* name;
    std::function<std::unique_ptr<fw::Preferences>(const fwtest::TempDir&, fw::Log&)> make;
};

// Both makers share one signature, so the memory store simply ignores the folder and the log. The
// SQLite store gets a file in the fixture's own folder, so no test sees values left by another.
const StoreMaker kStores[] = {
    {"Memory", [](const fwtest::TempDir&, fw::Log&) { return std::make_unique<fw::MemoryPreferences>(); }},
    {"Sqlite", [](const fwtest::TempDir& dir,
                  fw::Log& log) { return fw::SqlitePreferences::open(dir.file("prefs.db"), log); }},
};

// Each test runs once per row of kStores on a fresh, empty store. The store is declared last so
// that it is destroyed first, while the log and the folder it was made with still exist.
class PreferencesContract : public testing::TestWithParam<StoreMaker> {
  protected:
    void SetUp() override {
        log.setEcho(false);
        store = GetParam().make(dir, log);
    }
    // A single logged line fails the test, so every contract test also checks that ordinary use is
    // silent. The message is evaluated only on failure, when there is a first line to show.
    void TearDown() override { EXPECT_TRUE(log.lines().empty()) << log.lines().front(); }

    fwtest::TempDir dir;
    fw::Log log;
    std::unique_ptr<fw::Preferences> store;
};

// Plain == cannot judge an exact round trip: it calls -0.0f equal to 0.0f, and a NaN unequal to
// itself.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

TEST_P(PreferencesContract, MissingKeysReadAsTheCallersDefault) {
    EXPECT_EQ(store->getInt("TotalCurrency"), 0);
    EXPECT_EQ(store->getInt("TotalCurrency", -7), -7);
    EXPECT_EQ(store->getFloat("x"), 0.0f);
    EXPECT_EQ(store->getFloat("x", 3.73f), 3.73f);
    EXPECT_EQ(store->getString("nextLevel"), "");
    EXPECT_EQ(store->getString("nextLevel", "Level_2"), "Level_2");
    EXPECT_FALSE(store->hasKey("TotalCurrency"));
    EXPECT_TRUE(store->entries().empty());
}

TEST_P(PreferencesContract, ValuesOfEveryKindReadBackExactly) {
    const int ints[] = {0, 1, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    // These values break when a store goes through rounded text or flushes tiny numbers to zero.
    const float floats[] = {3.73f,
                            -0.0f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::infinity(),
                            std::bit_cast<float>(0x7fc01234u)}; // a NaN with a payload
    // The explicit length 3 keeps the embedded zero byte; without it the string would end after
    // "a".
    const std::string strings[] = {"", "Level_2", "身份证 验证", std::string("a\0b", 3), "tab\tand\nnewline"};
    for (int v : ints) {
        store->setInt("i", v);
        // The default 42 is not among the stored values, so a write that got lost cannot pass
        // unnoticed.
        EXPECT_EQ(store->getInt("i", 42), v);
    }
    for (float v : floats) {
        store->setFloat("f", v);
        EXPECT_EQ(bits(store->getFloat("f", 42)), bits(v)) << v;
    }
    for (const auto& v : strings) {
        store->setString("s", v);
        EXPECT_EQ(store->getString("s", "default"), v);
    }
}

TEST_P(PreferencesContract, AKeyOfAnotherKindReadsAsTheDefault) {
    store->setInt("n", 5);
    store->setFloat("f", 1.5f);
    store->setString("s", "12");
    // Reads do not convert between kinds: the int 5 does not come back as 5.0f, nor the string
    // "12" as the int 12.
    EXPECT_EQ(store->getFloat("n", -1), -1);
    EXPECT_EQ(store->getString("n", "d"), "d");
    EXPECT_EQ(store->getInt("f", -1), -1);
    EXPECT_EQ(store->getString("f", "d"), "d");
    EXPECT_EQ(store->getInt("s", -1), -1);
    EXPECT_EQ(store->getFloat("s", -1), -1);
}

TEST_P(PreferencesContract, AWriteReplacesTheKeysKind) {
    store->setInt("PlayerIndex", 3);
    store->setString("PlayerIndex", "three");
    EXPECT_EQ(store->getInt("PlayerIndex", -1), -1);
    EXPECT_EQ(store->getString("PlayerIndex"), "three");
    store->setFloat("PlayerIndex", 2.5f);
    EXPECT_EQ(store->getString("PlayerIndex", "gone"), "gone");
    EXPECT_EQ(store->getFloat("PlayerIndex"), 2.5f);

    const auto all = store->entries();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].kind, Kind::Float);
    EXPECT_EQ(all[0].f, 2.5f);
    // The replaced value must leave no trace: after int, string and float writes, "three" is gone
    // from the entry.
    EXPECT_EQ(all[0].s, "");
}

TEST_P(PreferencesContract, KeysAreCaseSensitiveAndListedInByteOrder) {
    store->setInt("x", 1);
    store->setInt("X", 2);
    store->setString("Level_10", "ten");
    store->setInt("Level_2", 3);
    store->setFloat("times", 0.25f);
    EXPECT_EQ(store->getInt("x"), 1);
    EXPECT_EQ(store->getInt("X"), 2);

    // Byte order puts capitals first: L (0x4C), X (0x58), t (0x74), x (0x78). "Level_10" comes
    // before "Level_2" because '1' sorts below '2'; digits are not read as numbers.
    PrefEntry level10{"Level_10", Kind::String, 0, 0, "ten"};
    PrefEntry level2{"Level_2", Kind::Int, 3, 0, ""};
    PrefEntry upperX{"X", Kind::Int, 2, 0, ""};
    PrefEntry times{"times", Kind::Float, 0, 0.25f, ""};
    PrefEntry lowerX{"x", Kind::Int, 1, 0, ""};
    EXPECT_EQ(store->entries(), (std::vector<PrefEntry>{level10, level2, upperX, times, lowerX}));
}

TEST_P(PreferencesContract, DeletingKeys) {
    store->setInt("TotalCurrency", 500);
    store->setString("PlayerIdCard", "110101199003077777");
    store->deleteKey("TotalCurrency");
    // Deleting a key that does not exist does nothing, and TearDown checks that it is not logged
    // either.
    store->deleteKey("never-written");
    EXPECT_FALSE(store->hasKey("TotalCurrency"));
    EXPECT_EQ(store->getInt("TotalCurrency", 9), 9);
    EXPECT_TRUE(store->hasKey("PlayerIdCard"));

    store->setFloat("x", 3.73f);
    store->deleteAll();
    EXPECT_TRUE(store->entries().empty());
    EXPECT_EQ(store->getString("PlayerIdCard"), "");
    EXPECT_EQ(store->getFloat("x", 1), 1);

    // The store keeps working after being emptied.
    store->setInt("TotalCurrency", 1);
    EXPECT_EQ(store->getInt("TotalCurrency"), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferencesContract, testing::ValuesIn(kStores),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrefEntry, ValueTextIsTheShortestRoundTrip) {
    EXPECT_EQ((PrefEntry{"k", Kind::Float, 0, 3.73f, ""}.valueText()), "3.73");
    // Seven digits are not enough here: 0.3333333 parses to a neighbouring float, so an eighth is
    // needed. For 3.73f three digits already identify the value.
    EXPECT_EQ((PrefEntry{"k", Kind::Float, 0, 1.0f / 3, ""}.valueText()), "0.33333334");
    EXPECT_EQ((PrefEntry{"k", Kind::Int, -12, 0, ""}.valueText()), "-12");
    EXPECT_EQ((PrefEntry{"k", Kind::String, 0, 0, "kaishi"}.valueText()), "kaishi");
}

} // namespace
