/*
 * Turns lifecycle callbacks into text that tests can compare for order. Each callback of a Probe
 * goes through note, which appends to one journal shared by the whole process. The describe method
 * gives the loader the fields by name and gives delayed calls the Ping method.
 */
#pragma once
// A small component that records what the frame loop does to it.
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"
#include "engine/scene/Runtime.h"
#include "support/TempAssets.h"

namespace fwtest {

// The list lives until the process ends, so entries from an earlier test stay in it until a
// fixture clears it.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public fw::Component {
  public:
    std::string label = "p";
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    fw::Vec3 offset{0, 0, 0};
    fw::ObjectRef target;
    fw::ComponentRef<Probe> peer;
    fw::TemplateRef spawn;
    std::vector<float> weights;
    int calls = 0;

    // The label keeps probes apart in the shared journal: label "boot" and event "frame" give
    // "boot.frame".
    void note(const std::string& what) const { journal().push_back(label + "." + what); }
    void onCreate() override { note("create"); }
    void onActivate() override { note("activate"); }
    void onStart() override { note("start"); }
    void physicsTick() override { note("physics"); }
    void frameTick() override { note("frame"); }
    void lateTick() override { note("late"); }
    void onDeactivate() override { note("deactivate"); }
    void onDestroy() override { note("destroy"); }

    void describe(fw::FieldVisitor& f) override {
        f.field("label", label);
        f.field("count", count);
        f.field("speed", speed);
        f.field("flag", flag);
        f.field("offset", offset);
        f.field("target", target);
        f.field("peer", peer);
        f.field("spawn", spawn);
        f.field("weights", weights);
        // Ping counts on the instance as well as in the journal. Its argument is appended without
        // a separator, so label "p" and argument "B" give "p.pingB".
        f.method("Ping", [this](std::string_view arg) {
            ++calls;
            note("ping" + std::string(arg));
        });
    }
};

/// Frame-tick-free component that only counts (for the loop benchmark as well).
class Quiet : public fw::Component {
  public:
    void describe(fw::FieldVisitor& f) override {}
};

void registerProbes(fw::ClassRegistry& r);

using testsupport::TempAssets;

/// Only the "frame"-free part of the journal that starts with prefix.
std::vector<std::string> entries(const std::string& prefix = "");

} // namespace fwtest
