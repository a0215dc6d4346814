// Scene and template files, copies, and the scene manager.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "Probe.h"
#include "engine/reflect/JsonFile.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneFile.h"

using namespace fwtest;
using ::testing::HasSubstr;

namespace {

// The references are paths that begin with the template's own root name. They have to resolve
// inside each copy, even one placed under another name such as "Coin A".
const char* kCoin = R"({"objects": [{"name": "Coin", "tag": "Coin",
  "components": [{"type": "Probe", "label": "coin", "target": "Coin/Shine", "peer": "Coin/Shine"}],
  "children": [{"name": "Shine", "components": [{"type": "Probe", "label": "shine"}]}]}]})";

// World's count, speed and flag differ from the defaults in Probe (7 against 3, 2.5 against 1.5,
// true against false), so a field the loader skipped would show. Arm starts inactive, which makes
// World's target a reference to an inactive object.
const char* kMain = R"({"objects": [
  {"name": "World", "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0]},
   "components": [{"type": "Probe", "label": "world", "count": 7, "speed": 2.5, "flag": true,
                   "offset": [1, 0, -1], "target": "World/Arm", "spawn": "Coin", "weights": [0.5, 1]}],
   "children": [{"name": "Arm", "active": false, "components": [{"type": "Probe", "label": "arm"}]}]},
  {"template": "Coin", "name": "Coin A", "transform": {"position": [10, 0, 0]}}
]})";

class SceneFileTest : public ::testing::Test {
  protected:
    // The files are written first because the build list is read from build.json at the end. Probe
    // is registered before any scene is loaded, since the scenes name it as a component type. The
    // list puts Boot at index 0 and Main at index 1.
    void SetUp() override {
        journal().clear();
        assets.write("build.json", R"({"scenes": ["Boot", "Main"]})");
        assets.write("templates/Coin.json", kCoin);
        assets.write("scenes/Main.json", kMain);
        assets.write(
            "scenes/Boot.json",
            R"({"objects": [{"name": "Splash", "components": [{"type": "Probe", "label": "boot"}]}]})");
        rt = std::make_unique<fw::Runtime>(assets.dir());
        registerProbes(rt->classes());
        rt->log().setEcho(false);
        rt->scenes().setBuildList(rt->assets().readBuildList());
    }
    // Writes the text as scene "Bad" and returns the message of the LoadError it causes, or an
    // empty string when the scene loads. After a successful load the scene stays active.
    std::string loadError(const std::string& sceneJson) {
        assets.write("scenes/Bad.json", sceneJson);
        try {
            rt->scenes().switchNow("Bad");
        } catch (const fw::LoadError& e) {
            return e.what();
        }
        return "";
    }
    // Declared before rt and so destroyed after it: the runtime was given this object's directory
    // and must not outlive it.
    TempAssets assets;
    std::unique_ptr<fw::Runtime> rt;
};

// Covers each kind of field a Probe describes except peer, which the template test below checks.
// The yaw is compared with a tolerance because the angle is read back from a rotation, while the
// small whole numbers and halves are exact in a float.
TEST_F(SceneFileTest, LoadsFieldsTransformsAndReferences) {
    rt->scenes().switchNow("Main");
    fw::GameObject* world = rt->find("World");
    ASSERT_NE(world, nullptr);
    auto* p = world->getComponent<Probe>();
    EXPECT_EQ(p->count, 7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->offset, fw::Vec3(1, 0, -1));
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(p->spawn.name(), "Coin");
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Arm");
    EXPECT_FALSE(p->target->activeInHierarchy());
    EXPECT_NEAR(world->transform().eulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(rt->scenes().activeSceneName(), "Main");
    // The index is the scene's place in build.json, counted from zero, so Main is 1 after Boot.
    EXPECT_EQ(rt->scenes().activeSceneIndex(), 1);
}

// Two copies of one template are made, so that a reference still pointing into the template or
// into the other copy would be caught. Both the object reference and the component reference are
// followed to the copy's own Shine.
TEST_F(SceneFileTest, TemplateCopiesPointAtTheirOwnParts) {
    rt->scenes().switchNow("Main");
    auto* templ = rt->find("World")->getComponent<Probe>();
    fw::GameObject& a = rt->instantiate(templ->spawn, fw::Vec3(5, 0, 0), fw::quatIdentity());
    fw::GameObject& b = rt->instantiate(templ->spawn);
    auto* pa = a.getComponent<Probe>();
    auto* pb = b.getComponent<Probe>();
    EXPECT_EQ(pa->target.get(), a.findChild("Shine"));
    EXPECT_EQ(pb->target.get(), b.findChild("Shine"));
    EXPECT_EQ(pa->peer.get(), a.findChild("Shine")->getComponent<Probe>());
    EXPECT_EQ(a.transform().position(), fw::Vec3(5, 0, 0));
    EXPECT_EQ(a.tag(), "Coin");
    // The instance placed by the scene file got its overrides.
    fw::GameObject* placed = rt->find("Coin A");
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->transform().position(), fw::Vec3(10, 0, 0));
}

TEST_F(SceneFileTest, CopyOfALiveObjectKeepsValuesAndRemapsInnerReferences) {
    rt->scenes().switchNow("Main");
    fw::GameObject* world = rt->find("World");
    // Changed after loading: the file says 7, so finding 99 in the copy proves that it was made
    // from the live values and not from the file.
    world->getComponent<Probe>()->count = 99;
    fw::GameObject& copy = rt->instantiate(*world);
    auto* p = copy.getComponent<Probe>();
    EXPECT_EQ(p->count, 99);
    // A reference to something inside the copied tree moves to the matching part of the copy. The
    // next check rules out that it still points at the original's Arm.
    EXPECT_EQ(p->target.get(), copy.findChild("Arm"));
    EXPECT_NE(p->target.get(), world->findChild("Arm"));
    EXPECT_FALSE(copy.findChild("Arm")->activeSelf());
}

TEST_F(SceneFileTest, DescribeWritesFieldsAsAFileWould) {
    rt->scenes().switchNow("Main");
    // The live reference is written back as a path from the root object, the same form the scene
    // file used for it.
    auto j = fw::describeComponent(*rt->find("World")->getComponent<Probe>());
    EXPECT_EQ(j["type"], "Probe");
    EXPECT_EQ(j["count"], 7);
    EXPECT_EQ(j["target"], "World/Arm");
}

// One broken scene text, a name to show when the case fails, and the pieces of text that must all
// occur in the error message.
struct BadCase {
    const char* name;
    const char* json;
    std::vector<const char*> mentions;
};

TEST_F(SceneFileTest, BadFilesNameTheFileObjectAndField) {
    // Each text has one mistake, and the pieces expected are those that lead an author to it: the
    // file, the path of the object, the component, the field. For a nested object the whole path
    // "A/B" is wanted.
    const BadCase cases[] = {
        {"not json", "{objects: ", {"Bad.json", "not valid JSON"}},
        {"unknown component",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {"Bad.json", "A/B", "unknown component 'Nope'"}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "sped": 1}]}]})",
         {"Bad.json", "'A'", "Probe", "sped", "unknown field"}},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "count": "many"}]}]})",
         {"'A'", "count", "expected an integer"}},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/Gone"}]}]})",
         {"'A'", "target", "A/Gone"}},
        {"missing template",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "Ghost"}]}]})",
         {"'A'", "spawn", "Ghost"}},
        {"wrong component type",
         R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "B"}]}, {"name": "B"}]})",
         {"peer", "has no"}},
        {"object without name", R"({"objects": [{"tag": "x"}]})", {"name"}},
    };
    // Each round overwrites the same Bad.json, which works because a load that fails does not keep
    // the scene. The assertion on an empty message ends the test as soon as one of the texts
    // loads.
    for (const auto& c : cases) {
        std::string err = loadError(c.json);
        ASSERT_FALSE(err.empty()) << c.name;
        for (const char* m : c.mentions)
            EXPECT_THAT(err, HasSubstr(m)) << c.name;
    }
    // Nothing of a bad scene was left half-loaded.
    EXPECT_TRUE(rt->roots().empty());
}

TEST_F(SceneFileTest, ObjectsAreCountedAndNestedWithTemplatesExpanded) {
    // A Coin is two objects, two levels deep.
    rt->assets().setObjectLimits({.maxObjects = 5, .maxTemplateDepth = 16, .maxLevels = 3});
    const std::string coins = R"({"template": "Coin", "name": "C1"}, {"template": "Coin", "name": "C2"})";
    // A is the first object, C0 brings the count to 3 and C1 to 5, so C2 is the one that goes over
    // and the one the message names.
    EXPECT_THAT(
        loadError(R"({"objects": [{"name": "A"}, {"template": "Coin", "name": "C0"}, )" + coins + "]}"),
        HasSubstr("Bad.json: object 'C2': the file makes more than 5 objects"));
    // A, B and Coin fill levels 1 to 3, and Shine inside the template would be level 4. The
    // message names the template's root, which takes the name Coin because the entry gives none.
    EXPECT_THAT(
        loadError(
            R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"template": "Coin"}]}]}]})"),
        HasSubstr("object 'A/B/Coin': objects nested more than 3 levels deep"));
    // A and two coins make exactly five objects, so this load passes the count and fails only when
    // the reference is looked up.
    EXPECT_THAT(
        loadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "C1/Gone"}]}, )" +
                  coins + "]}"),
        HasSubstr("no object at path 'C1/Gone'"));
    // Last: a scene that loads is kept, and the next write of the file would not be read.
    EXPECT_EQ(
        loadError(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "peer": "C1/Shine"}]}, )" +
                  coins + "]}"),
        "")
        << "five objects, and a path into a template's own parts resolves";
}

// A load asked for between frames must leave the running scene alone until the next frame has
// finished, so that its objects still get their last ticks.
TEST_F(SceneFileTest, SynchronousLoadSwitchesAtTheEndOfTheFrame) {
    rt->scenes().switchNow("Boot");
    // One frame lets Boot's objects go through their creation and start, and the journal is then
    // cleared so that it holds only what happens around the switch.
    rt->runFrame(0.01f);
    journal().clear();
    rt->scenes().loadScene(1);
    EXPECT_EQ(rt->scenes().activeSceneName(), "Boot");
    rt->runFrame(0.01f);
    EXPECT_EQ(rt->scenes().activeSceneName(), "Main");
    EXPECT_EQ(rt->find("Splash"), nullptr);
    auto e = journal();
    // Gives the position of an entry in the journal, or the size of the journal if the entry is
    // absent.
    auto pos = [&](const std::string& s) { return std::find(e.begin(), e.end(), s) - e.begin(); };
    // The old scene is gone before the new one creates anything, and it still ran its frame tick
    // before it was switched off.
    EXPECT_LT(pos("boot.destroy"), pos("world.create"));
    EXPECT_LT(pos("boot.frame"), pos("boot.deactivate"));
}

TEST_F(SceneFileTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    rt->scenes().switchNow("Boot");
    auto op = rt->scenes().loadSceneAsync("Main");
    // Holds the new scene back once it is loaded. Progress then stops at 0.9, and the rest is
    // reached only when activation is allowed.
    op->allowSceneActivation = false;
    // Starts below any progress value, so the first comparison holds; after that each frame's
    // progress must be at least that of the frame before.
    float last = -1;
    for (int i = 0; i < 10; ++i) {
        rt->runFrame(0.01f);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(rt->scenes().activeSceneName(), "Boot");
    op->allowSceneActivation = true;
    // A single frame is enough from here, because loading was already complete and only the switch
    // was waiting.
    rt->runFrame(0.01f);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(rt->scenes().activeSceneName(), "Main");
}

TEST_F(SceneFileTest, PersistentObjectsSurviveLoadsAndReloadMakesFreshObjects) {
    rt->scenes().switchNow("Main");
    auto& keeper = rt->createObject("Keeper");
    rt->dontDestroyOnLoad(keeper);
    // Held as an ObjectRef because it turns false once its object is destroyed. A plain pointer
    // would dangle after the reload, and a new World could even have the same address.
    fw::ObjectRef oldWorld(rt->find("World"));
    rt->scenes().reloadActive();
    rt->runFrame(0.01f);
    EXPECT_FALSE(oldWorld);
    EXPECT_NE(rt->find("World"), nullptr);
    // Comparing addresses shows that the kept object is the very same one, not a new object with
    // the same name.
    EXPECT_EQ(rt->find("Keeper"), &keeper);
    // The first switch and the reload each count as one load.
    EXPECT_EQ(rt->scenes().loadCount(), 2u);
}

} // namespace

namespace {

// An unknown scene name is not an exception in either form of load. The async form still returns
// an operation, which stays unfinished, so code waiting on it would wait for good.
TEST_F(SceneFileTest, ALoadOfASceneTheAssetsDoNotHoldIsLoggedAndIgnored) {
    rt->scenes().switchNow("Boot");
    rt->scenes().loadScene("Nowhere");
    auto op = rt->scenes().loadSceneAsync("AlsoNowhere");
    // Several frames' worth of time, so that a load which was merely late would show up as a
    // switch away from Boot.
    rt->runFor(0.2);
    EXPECT_EQ(rt->scenes().activeSceneName(), "Boot");
    EXPECT_NE(rt->find("Splash"), nullptr);
    EXPECT_FALSE(op->isDone());
    EXPECT_TRUE(rt->log().contains("Scene 'Nowhere' is not in the assets"));
    EXPECT_TRUE(rt->log().contains("Scene 'AlsoNowhere' is not in the assets"));
}

// A file that exists but cannot be read is treated more strictly than a missing scene. The
// exception comes out of runFrame, where the load is carried out, and not out of loadScene, which
// only records the request.
TEST_F(SceneFileTest, ABadSceneFileLoadedDuringTheGameIsAnError) {
    rt->scenes().switchNow("Boot");
    assets.write("scenes/Broken.json", "{ nope");
    rt->scenes().loadScene("Broken");
    EXPECT_THROW(rt->runFrame(0.01f), fw::LoadError);
}

} // namespace

namespace {

// A file is read in pieces up to one byte past the limit: sizes around the limit and around the
// piece, and a file that never ends.
TEST(JsonFileTest, ReadsWholeFilesUpToTheLimitAndRefusesLargerOrEndlessOnes) {
    TempAssets assets;
    struct Case {
        std::size_t limit;
        std::size_t padding;
        bool fits;
    };
    // The 8 bytes around the padding decide the edge cases: 992 + 8 is 1000 and fits a limit of
    // 1000, while 993 + 8 is 1001 and does not. The second case comes to 131085 bytes, under its
    // limit of 204800.
    const Case cases[] = {
        {4u << 20, 10, true},                    // a small file under the usual limit
        {200u << 10, (64u << 10) * 2 + 5, true}, // over several pieces
        {1000, 1000 - 8, true},                  // exactly the limit
        {1000, 1000 - 7, false},                 // one byte past it
        {100u << 10, 300u << 10, false},         // well past it, over pieces
    };
    for (const Case& c : cases) {
        // {"a":"..."} is 8 bytes plus the padding.
        assets.write("big.json", "{\"a\":\"" + std::string(c.padding, 'x') + "\"}");
        fw::JsonLimits limits;
        limits.maxBytes = c.limit;
        // Raised together with the byte limit, because the padding is one long string and could
        // otherwise be refused for its length before the file size matters.
        limits.maxString = c.limit;
        const auto file = assets.path() / "big.json";
        if (c.fits) {
            EXPECT_EQ(fw::readJsonFile(file, limits).at("a").get<std::string>().size(), c.padding)
                << c.padding;
        } else {
            // The exception is caught by hand so that its text can be checked: a LoadError for
            // some other reason must not pass as a refusal for size.
            try {
                fw::readJsonFile(file, limits);
                ADD_FAILURE() << "read a file of " << c.padding + 8 << " bytes within " << c.limit;
            } catch (const fw::LoadError& e) {
                EXPECT_THAT(e.what(), HasSubstr("larger than")) << c.padding;
            }
        }
    }
    // This device exists only on Unix-like systems and never reaches an end, so the call returns
    // only if reading stops at the default limit.
    if (std::filesystem::exists("/dev/zero")) {
        EXPECT_THROW(fw::readJsonFile("/dev/zero"), fw::LoadError);
    }
}

// Long strings and keys, and big lists and objects, are refused wherever they sit; at the limit
// they are read.
TEST(JsonFileTest, RefusesStringsKeysListsAndObjectsBeyondTheirLimitsAtAnyDepth) {
    fw::JsonLimits limits;
    limits.maxString = 8;
    limits.maxItems = 3;
    struct Case {
        const char* text;
        const char* refusal;
    }; // nullptr: read
    // The first text sits exactly at both limits, with a string of 8 bytes and a list of 3
    // entries. The others go one over, in a value, a key, a list, an object and a bare string at
    // the top. Keys count as strings.
    const Case cases[] = {
        {R"({"a": ["12345678", {"b": [1, 2, 3]}]})", nullptr},
        {R"({"a": ["123456789"]})", "a string longer than 8 bytes"},
        {R"({"a": [{"b": {"123456789": 1}}]})", "a string longer than 8 bytes"},
        {R"({"a": [{"b": [1, 2, 3, 4]}]})", "a list of more than 3 entries"},
        {R"([{"a": {"p": 1, "q": 2, "r": 3, "s": 4}}])", "an object of more than 3 entries"},
        {R"("123456789")", "a string longer than 8 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.refusal) {
            EXPECT_NO_THROW(fw::parseJsonText(c.text, "f.json", limits));
            continue;
        }
        try {
            fw::parseJsonText(c.text, "f.json", limits);
            ADD_FAILURE() << "read";
        } catch (const fw::LoadError& e) {
            // The whole message is compared: the name passed in, then the reason. No parser
            // wording may be mixed in, which separates these refusals from invalid JSON.
            EXPECT_EQ(std::string(e.what()), std::string("f.json: ") + c.refusal);
        }
    }
}

// However a text is read, the value is the one nlohmann's own parser makes, to the kind of each
// number; what the quick reader leaves alone gets nlohmann's reading and messages.
TEST(JsonFileTest, ReadsEveryTextAsNlohmannWould) {
    // The numbers include the largest unsigned and the smallest signed 64-bit value, negative zero
    // in both spellings, and one too big for 64 bits. The rest covers escapes, raw UTF-8, a
    // repeated key, deep nesting and comments.
    const char* texts[] = {
        R"({"a": 1, "b": -2, "c": 0, "d": 18446744073709551615, "e": -9223372036854775808})",
        R"({"f": 1.5, "g": -0.25, "h": 1e-7, "i": 6.02214076e23, "j": -0, "k": -0.0, "l": 0.0})",
        R"({"s": "caf\u00e9 \ud83d\udeb2 \"q\" \\ \n", "t": "距离", "u": ""})",
        R"({"same": 1, "same": 2, "nested": [[], {}, [null, true, false, {"x": [1, [2, [3]]]}]]})",
        R"([1, 2.0, "3"])",
        "{\"c\": 1 /* a comment */, // another\n \"d\": 2}",
        R"({"big": 123456789012345678901234567890})",
    };
    // Every value with the kind of every number: 1 and 1.0 are told apart, and 1 and -1 too.
    std::function<std::string(const nlohmann::json&)> kinds = [&](const nlohmann::json& j) {
        // The unsigned test comes first because is_number_integer is also true for unsigned
        // values. So 1 gives "number+", -1 gives "number-" and 1.0 gives plain "number".
        std::string out = std::string(j.type_name()) + (j.is_number_unsigned()  ? "+"
                                                        : j.is_number_integer() ? "-"
                                                                                : "");
        if (j.is_structured())
            for (auto it = j.begin(); it != j.end(); ++it)
                out += (j.is_object() ? it.key() : "") + "(" + kinds(*it) + ")";
        return out;
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The last two arguments turn on exceptions and the skipping of comments; without the
        // latter the text with comments would be rejected here.
        const nlohmann::json want = nlohmann::json::parse(text, nullptr, true, true);
        const nlohmann::json got = fw::parseJsonText(text, "f.json");
        EXPECT_EQ(got.dump(), want.dump());
        EXPECT_EQ(kinds(got), kinds(want));
    }
    // A missing value, a list cut short, a byte that is not valid UTF-8, and no text at all.
    for (const char* bad : {"{\"a\": }", "[1, 2", "{\"a\": \"\xff\"}", ""}) {
        SCOPED_TRACE(bad);
        try {
            fw::parseJsonText(bad, "f.json");
            ADD_FAILURE() << "read";
        } catch (const fw::LoadError& e) {
            EXPECT_THAT(e.what(), HasSubstr("f.json: not valid JSON: ")) << e.what();
        }
    }
}

} // namespace
