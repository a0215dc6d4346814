// Methods called by name from the assets reach a method that some component describes: a
// misspelt name or a call aimed at the wrong object is no error at run time (a message call
// with no receiver does nothing), so it is caught here, on every scene and template as loaded.
//
// Checked: UI buttons (target, method), the scene-set call lists (ToviAction's ActionEvent,
// ToviTweener's CompletionEvent, any record with a target and a method), ToviAction's message
// tasks, the stand-in video's rewards, the script-call buttons' action names, and the `host`
// lines of the input scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/prefs/MemoryPreferences.h"
#include "engine/program/Platform.h"
#include "engine/reflect/ClassRegistry.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiButton.h"
#include "game/GameSetup.h"
#include "game/uikit/ToviAction.h"
#include "game/uikit/ToviButton.h"
#include "game/uikit/ToviTweener.h"

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = FREEWHEEL_ASSETS;

std::unique_ptr<fw::Runtime> freshRuntime() {
    auto rt = std::make_unique<fw::Runtime>(kAssets.string());
    rt->setHeadless(true);
    rt->log().setEcho(false);
    rt->setPrefs(std::make_unique<fw::MemoryPreferences>());
    fw::registerPlatformComponents(rt->classes());
    registerGameComponents(rt->classes());
    fw::installPlatform(*rt, fw::PlatformOptions{true, false});
    rt->scenes().setBuildList(rt->assets().readBuildList());
    return rt;
}

struct MethodLister final : fw::FieldVisitor {
    std::set<std::string> names;
    void method(std::string_view name, const std::function<void(std::string_view)>&) override {
        names.emplace(name);
    }
};

/// Every registered class and the methods it describes.
std::map<std::string, std::set<std::string>> describedMethods(fw::Runtime& rt) {
    std::map<std::string, std::set<std::string>> out;
    for (const std::string& name : rt.classes().names()) {
        MethodLister lister;
        rt.classes().find(name)->create()->describe(lister);
        out[name] = std::move(lister.names);
    }
    return out;
}

/// What one component (or one of its records) calls by name: a target and a method, or a
/// reward's offer class and method.
struct Call {
    bool hasTarget = false;
    fw::ObjectRef target;
    std::string method, offer;
};

/// Collects the calls of one component: its own fields and those of each record it lists.
struct CallFinder final : fw::FieldVisitor {
    std::deque<Call> calls{1}; // [0]: the component itself, then one per record
    Call* scope = &calls[0];

    void field(std::string_view name, fw::ObjectRef& v) override {
        if (name != "target") return;
        scope->hasTarget = true;
        scope->target = v;
    }
    void field(std::string_view name, std::string& v) override {
        if (name == "method") scope->method = v;
        if (name == "offer") scope->offer = v;
    }
    void records(std::string_view, fw::RecordListBase& list) override {
        Call* outer = scope;
        for (std::size_t i = 0; i < list.size(); ++i) {
            scope = &calls.emplace_back();
            list.describeAt(i, *this);
        }
        scope = outer;
    }
};

bool describes(fw::GameObject& o, const std::string& method, bool descendants) {
    for (const auto& c : o.components())
        if (c->hasMethod(method)) return true;
    if (descendants)
        for (fw::Transform* child : o.transform().children())
            if (describes(child->gameObject(), method, true)) return true;
    return false;
}

fw::GameObject* findAny(fw::Runtime& rt, const std::string& nameOrPath) {
    fw::GameObject* found = nullptr;
    rt.forEachObject([&](fw::GameObject& o) {
        if (!found && (o.name() == nameOrPath || o.path() == nameOrPath)) found = &o;
    });
    return found;
}

class MethodNames : public ::testing::Test {
  protected:
    /// Checks every call of what the runtime holds. `whole`: a whole scene, so that objects
    /// found by name or tag at run time must be there; otherwise one template on its own.
    void checkCalls(fw::Runtime& rt, const std::string& where, bool whole) {
        std::set<std::string> scriptNames;                            // what script calls may name
        std::vector<std::pair<std::string, std::string>> scriptCalls; // (caller, name)
        rt.forEachObject([&](fw::GameObject& o) {
            for (const auto& c : o.components()) {
                const std::string at = where + ": " + o.path() + " (" + c->className() + ")";
                CallFinder finder;
                c->describe(finder);
                for (const Call& call : finder.calls)
                    check(o, *c, call, at);
                if (auto* action = dynamic_cast<ToviAction*>(c.get())) {
                    checkMessageTask(rt, o, *action, at, whole);
                    if (action->SelectionState == ActionState::ScriptCall)
                        scriptNames.insert(action->ScriptName);
                }
                if (auto* tween = dynamic_cast<ToviTweener*>(c.get())) scriptNames.insert(tween->ScriptName);
                if (auto* button = dynamic_cast<ToviButton*>(c.get()))
                    if (button->SelectedButtonType == ButtonType::ToviActionScriptCall ||
                        button->SelectedButtonType == ButtonType::ToviTweenScriptCall)
                        scriptCalls.emplace_back(at, button->toviActionScriptIDName);
            }
        });
        if (!whole) return;
        for (const auto& [at, name] : scriptCalls)
            EXPECT_TRUE(scriptNames.contains(name))
                << at << ": no action or tweener is named '" << name << "'";
    }

    void check(fw::GameObject& o, fw::Component& c, const Call& call, const std::string& at) {
        if (!call.offer.empty()) {
            // A reward: the host calls the method on the open offer's own object.
            const auto found = described.find(call.offer);
            if (found == described.end()) {
                ADD_FAILURE() << at << ": the reward's offer '" << call.offer << "' is no component class";
                return;
            }
            EXPECT_TRUE(found->second.contains(call.method))
                << at << ": " << call.offer << " describes no method '" << call.method << "'";
            return;
        }
        if (!call.hasTarget || call.method.empty()) return;
        ++checked;
        // A UI button with no target calls its own object.
        fw::GameObject* receiver = call.target                       ? call.target.get()
                                   : dynamic_cast<fw::UiButton*>(&c) ? &o
                                                                     : nullptr;
        if (!receiver) {
            ADD_FAILURE() << at << ": the call of '" << call.method << "' has no target";
            return;
        }
        EXPECT_TRUE(describes(*receiver, call.method, false))
            << at << ": nothing on " << receiver->path() << " describes '" << call.method << "'";
    }

    void checkMessageTask(fw::Runtime& rt, fw::GameObject& o, ToviAction& a, const std::string& at,
                          bool whole) {
        const bool broadcast = a.selectedTask == TaskType::BroadCastMessage;
        if (a.selectedTask != TaskType::SendMessage && !broadcast) return;
        ++checked;
        const bool anywhere = std::any_of(described.begin(), described.end(),
                                          [&](const auto& d) { return d.second.contains(a.functionName); });
        EXPECT_TRUE(anywhere) << at << ": no component describes '" << a.functionName << "'";
        fw::GameObject* target = nullptr;
        switch (a.findMethod) {
        case TargetFindMedhtod::thisObject:
            target = a.Target ? a.Target.get() : &o;
            break;
        case TargetFindMedhtod::byName:
            target = findAny(rt, a.value);
            break;
        case TargetFindMedhtod::byTag:
            target = rt.findWithTag(a.value);
            break;
        case TargetFindMedhtod::byCollision:
        case TargetFindMedhtod::byTriggered:
            return; // whatever touches it
        }
        if (!target) {
            // A template on its own: what it finds by name is in the scenes that hold it.
            EXPECT_FALSE(whole) << at << ": no object '" << a.value << "' to call '" << a.functionName
                                << "' on";
            return;
        }
        EXPECT_TRUE(describes(*target, a.functionName, broadcast))
            << at << ": nothing on " << target->path() << " describes '" << a.functionName << "'";
    }

    std::unique_ptr<fw::Runtime> classesOnly = freshRuntime();
    std::map<std::string, std::set<std::string>> described = describedMethods(*classesOnly);
    int checked = 0;
};

TEST_F(MethodNames, EveryCallInTheScenesReachesADescribedMethod) {
    const std::vector<std::string> scenes = classesOnly->scenes().buildList();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes) {
        auto rt = freshRuntime();
        rt->scenes().switchNow(scene);
        checkCalls(*rt, "scene " + scene, true);
    }
    EXPECT_GE(checked, 10) << "the calls of the shipped scenes were not found";
}

TEST_F(MethodNames, EveryCallInTheTemplatesReachesADescribedMethod) {
    int templates = 0;
    for (const auto& e : fs::recursive_directory_iterator(kAssets / "templates")) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        const std::string name = fs::relative(e.path(), kAssets / "templates").replace_extension().string();
        auto rt = freshRuntime();
        rt->instantiate(rt->loadTemplate(name));
        checkCalls(*rt, "template " + name, false);
        ++templates;
    }
    EXPECT_GT(templates, 50);
}

TEST_F(MethodNames, TheHostLinesOfTheInputScriptsNameDescribedMethods) {
    std::vector<fs::path> scripts;
    for (const fs::path& dir : {kAssets / "scripts", kAssets.parent_path() / "tests"})
        for (const auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file() && e.path().extension() == ".txt" &&
                e.path().parent_path().filename() == "scripts")
                scripts.push_back(e.path());
    ASSERT_FALSE(scripts.empty());
    int hostLines = 0;
    for (const fs::path& script : scripts)
        for (const fw::ScriptEvent& ev : fw::loadInputScript(script.string())) {
            if (ev.type != fw::ScriptEvent::Type::Host) continue;
            ++hostLines;
            const bool anywhere = std::any_of(described.begin(), described.end(),
                                              [&](const auto& d) { return d.second.contains(ev.method); });
            EXPECT_TRUE(anywhere) << script.string() << ":" << ev.line << ": no component describes '"
                                  << ev.method << "'";
        }
    EXPECT_GT(hostLines, 0);
}

} // namespace
