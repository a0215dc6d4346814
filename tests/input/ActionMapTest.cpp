// The action map: today's keys as defaults, remapping that refuses a key in use or kept by the
// game, the store round trip, and stored values it cannot use.
#include "engine/input/ActionMap.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/prefs/MemoryPreferences.h"

namespace fw {
namespace {

TEST(ActionMap, DefaultsAreTheKeysTheGameAlwaysAnsweredToAndNoneIsShared) {
    const ActionMap map;
    EXPECT_EQ(map.keys(Action::Jump), (std::vector<Key>{Key::Space, Key::W, Key::Up}));
    EXPECT_EQ(map.keys(Action::Duck), (std::vector<Key>{Key::S, Key::Down}));
    EXPECT_EQ(map.keys(Action::Pause), (std::vector<Key>{Key::Pause}));
    EXPECT_EQ(map.keys(Action::Back), (std::vector<Key>{Key::Escape}));
    // A key listed under two actions would fail here, since owner names one action for a key. The
    // defaults must also stay clear of the reserved keys, which bind refuses.
    for (Action a : kActions)
        for (Key k : map.keys(a)) {
            EXPECT_EQ(map.owner(k), a) << keyName(k);
            EXPECT_FALSE(ActionMap::reserved(k)) << keyName(k);
        }
}

TEST(ActionMap, BindingRefusesAKeyInUseOrKeptAndChangesNothingThen) {
    struct Case {
        Action action;
        Key key;
        const char* refusal; // nullptr: accepted
    };
    // Binding W to Jump is accepted because W is already Jump's own key; it still replaces the
    // list, so Space, W, Up becomes W alone. A key of another action is refused with that action's
    // name, and a reserved one as kept.
    for (const Case& c :
         {Case{Action::Jump, Key::J, nullptr}, Case{Action::Jump, Key::W, nullptr},
          Case{Action::Back, Key::Backspace, nullptr}, Case{Action::Pause, Key::F5, nullptr},
          Case{Action::Jump, Key::S, "S is already the key of Duck"},
          Case{Action::Duck, Key::Escape, "Escape is already the key of Back"},
          Case{Action::Pause, Key::Space, "Space is already the key of Jump"},
          Case{Action::Jump, Key::Enter, "Enter is kept"}, Case{Action::Duck, Key::Q, "Q is kept"},
          Case{Action::Back, Key::Left, "Left is kept"}, Case{Action::Jump, Key::PadB, "PadB is kept"}}) {
        // Each case gets a new map, so that a key accepted in one case cannot cause a refusal in
        // the next.
        ActionMap map;
        const auto refused = map.bind(c.action, c.key);
        if (!c.refusal) {
            EXPECT_FALSE(refused) << *refused;
            EXPECT_EQ(map.keys(c.action), std::vector<Key>{c.key});
            EXPECT_EQ(map.owner(c.key), c.action);
        } else {
            ASSERT_TRUE(refused) << keyName(c.key);
            EXPECT_NE(refused->find(c.refusal), std::string::npos) << *refused;
            // The whole map is compared with the defaults, so a refused bind may not have altered
            // the other actions either.
            EXPECT_EQ(map, ActionMap()) << keyName(c.key);
        }
    }
}

TEST(ActionMap, RemappedKeysSurviveTheStoreAndResetComesBack) {
    MemoryPreferences prefs;
    ActionMap map;
    ASSERT_FALSE(map.bind(Action::Jump, Key::J));
    ASSERT_FALSE(map.bind(Action::Back, Key::Backspace));
    // The old jump key is free now: another action may take it.
    ASSERT_FALSE(map.bind(Action::Duck, Key::Space));
    // Each action is stored under its own preference, and save also writes those still at their
    // defaults, such as Pause.
    map.save(prefs);
    EXPECT_EQ(prefs.getString("KeyJump"), "J");
    EXPECT_EQ(prefs.getString("KeyDuck"), "Space");
    EXPECT_EQ(prefs.getString("KeyPause"), "Pause");

    ActionMap read;
    EXPECT_FALSE(read.load(prefs));
    EXPECT_EQ(read, map);

    read.resetToDefaults();
    read.save(prefs);
    ActionMap again;
    // The map is changed before loading, so it can equal the defaults afterwards only if load
    // replaces its keys.
    ASSERT_FALSE(again.bind(Action::Jump, Key::K));
    EXPECT_FALSE(again.load(prefs));
    EXPECT_EQ(again, ActionMap());
    // Several keys are joined by commas in the order of the map's list.
    EXPECT_EQ(prefs.getString("KeyJump"), "Space,W,Up");
}

TEST(ActionMap, AStoredValueItCannotUseLeavesTheDefaultsAndTheStoreAlone) {
    // This makes 180001 names, far over the limit of 8. S and Down both belong to Duck, so no
    // clash with another action can be the reason for the refusal. The cases keep a pointer into
    // this string, which must therefore outlive them.
    std::string longList = "S";
    for (int i = 0; i < 180000; ++i)
        longList += ",Down";
    struct Case {
        const char* pref;
        const char* value;
        const char* reason;
    };
    // One preference is stored per case and the other actions keep their defaults. That is why S
    // under KeyJump clashes: Duck still has S. The list from Space to O holds nine keys, one over
    // the limit.
    for (const Case& c :
         {Case{"KeyJump", "Bogus", "\"Bogus\" is no keyboard key"}, Case{"KeyDuck", "", "no key"},
          Case{"KeyBack", "Escape,,", "\"\" is no keyboard key"},
          Case{"KeyPause", "PadStart", "no keyboard key"}, Case{"KeyJump", "Enter", "kept"},
          Case{"KeyJump", "S", "S is the key of both"},
          Case{"KeyJump", "Space,W,Up,J,K,L,M,N,O", "more than 8 keys"},
          Case{"KeyDuck", longList.c_str(), "more than 8 keys"}}) {
        MemoryPreferences prefs;
        prefs.setString(c.pref, c.value);
        ActionMap map;
        // Pause is moved to F9 first, so the comparison after the failed load shows that the map
        // goes back to its defaults and does not merely stay as it was.
        ASSERT_FALSE(map.bind(Action::Pause, Key::F9));
        const auto problem = map.load(prefs);
        ASSERT_TRUE(problem) << c.value;
        EXPECT_NE(problem->find(c.reason), std::string::npos) << *problem;
        EXPECT_EQ(map, ActionMap()) << c.value;
        // A failed load leaves the unusable text in the store and does not write the defaults over
        // it.
        EXPECT_EQ(prefs.getString(c.pref), c.value) << "nothing stored is lost";
    }
}

TEST(ActionMap, InputAndTheBackKeyFollowTheMap) {
    Input in;
    // The bindings are changed on the map held by the Input itself, so they take effect without a
    // further step.
    ASSERT_FALSE(in.actions().bind(Action::Back, Key::Backspace));
    ASSERT_FALSE(in.actions().bind(Action::Jump, Key::J));
    in.beginFrame();
    in.pressKey(Key::Escape);
    in.pressKey(Key::Space);
    EXPECT_FALSE(in.backKeyDown()) << "Escape is no longer the back key";
    EXPECT_FALSE(in.actionDown(Action::Jump));
    in.pressKey(Key::Backspace);
    in.pressKey(Key::J);
    EXPECT_TRUE(in.backKeyDown());
    EXPECT_TRUE(in.actionDown(Action::Jump));
    EXPECT_TRUE(in.action(Action::Jump));
    // The release belongs to a new frame, in which actionUp is true and the action no longer
    // counts as held.
    in.beginFrame();
    in.releaseKey(Key::J);
    EXPECT_TRUE(in.actionUp(Action::Jump));
    EXPECT_FALSE(in.action(Action::Jump));
}

} // namespace
} // namespace fw
