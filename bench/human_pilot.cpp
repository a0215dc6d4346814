// Rides as a human rides them: a pilot that sees an obstacle only once it is on screen, needs a
// quarter of a second to answer it, and is never exactly on time (each answer is off by up to
// 0.08 s either way, drawn from the seed). It rides level 1 and level 2 for twenty seeds each and
// reports the mean distance between crashes, and which obstacles of which track pieces it crashed
// at: a piece it fails on every seed is one that a human cannot ride.
//
// It taps once per obstacle, as a player does: a jump asked for in the air, or a duck that ends
// too soon, is the player's loss. On the crash screens it presses Space until it rides again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HeadlessRuntime.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/program/Platform.h"
#include "engine/render/Camera.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/System.h"
#include "game/core/PrefKeys.h"
#include "game/core/ToviEvents.h"
#include "game/ride/PlayerController.h"

namespace {

constexpr double kReaction = 0.25;   // seconds from seeing an obstacle to the first answer
constexpr double kNoise = 0.08;      // an answer's timing is off by up to this, either way
constexpr double kRideSeconds = 300; // per seed
constexpr int kSeeds = 20;
// Where a rider who sees it in time answers an obstacle, in seconds before its near edge.
constexpr double kJumpLead = 0.2, kDuckLead = 0.3;

struct ClusterStats {
    int met = 0, crashes = 0;
    std::vector<bool> failedOnSeed = std::vector<bool>(kSeeds, false),
                      metOnSeed = std::vector<bool>(kSeeds, false);
};

struct Tally {
    double metres = 0;
    int crashes = 0;
    std::map<std::string, ClusterStats> clusters;
};

/// The track piece an obstacle belongs to and its name there: "HardTripleHurdle/Hurdle2".
std::string clusterOf(const fw::GameObject& o) {
    const fw::GameObject* top = &o;
    while (top->parent())
        top = top->parent();
    return top->name() + "/" + o.name();
}

class HumanPilot : public fw::System {
  public:
    HumanPilot(int seed, Tally& tally)
        : seed_(seed), rng_(static_cast<unsigned>(seed) * 7919u + 17u), tally_(tally) {
        ToviEvents::OnGameEnd.add<&HumanPilot::OnGameEnd>(this);
    }
    ~HumanPilot() override { ToviEvents::OnGameEnd.remove<&HumanPilot::OnGameEnd>(this); }

    void OnGameEnd(const ToviSender&, const ToviEventArgs&) {
        if (!rt_ || !rider_) return;
        ++tally_.crashes;
        const float x = rider_->transform().position().x;
        // The obstacle the rider is in: the nearest one around him.
        Seen* at = nullptr;
        for (Seen& s : seen_)
            if (s.object && s.x0 - 2.0f < x && x < s.x1 + 2.0f &&
                (!at || std::abs(s.x0 - x) < std::abs(at->x0 - x)))
                at = &s;
        if (at) {
            ClusterStats& c = tally_.clusters[at->cluster];
            ++c.crashes;
            c.failedOnSeed[static_cast<std::size_t>(seed_)] = true;
        }
        // Back at the save point, every obstacle ahead is met anew.
        seen_.clear();
    }

    void afterInput(fw::Runtime& rt) override {
        rt_ = &rt;
        fw::Input& in = rt.input();
        for (fw::Key k : release_)
            in.releaseKey(k);
        release_.clear();
        const double now = rt.time().unscaledTime();
        fw::GameObject* riderObject = rt.findWithTag("Player");
        rider_ = riderObject ? riderObject->getComponent<PlayerController>() : nullptr;
        if (!rider_) return;
        const float x = rider_->transform().position().x;

        if (rider_->currentPlayerState != playerStates::alive || rider_->revivePending()) {
            // Start the ride, and on the crash screens press on until riding again.
            if (now - lastPress_ > 0.4) press(in, fw::Key::Space, now);
            lastX_ = x;
            return;
        }
        if (x > lastX_) tally_.metres += (x - lastX_) / 10.0;
        lastX_ = x;
        look(rt, now, x);

        const float speed = std::max(1.0f, rider_->currentVelocity.x);
        for (Seen& s : seen_) {
            if (s.done || !s.object) continue;
            if (x > s.x1 + 0.5f) { // passed
                ++tally_.clusters[s.cluster].met;
                s.done = true;
                continue;
            }
            if (s.answered) continue;
            const double lead = (s.overhead ? kDuckLead : kJumpLead) + s.offset;
            const bool due = x >= s.x0 - static_cast<float>(lead) * speed;
            if (due && now >= s.seenAt + kReaction) {
                press(in, s.overhead ? duckKey_ : fw::Key::Space, now);
                s.answered = true;
            }
        }
        std::erase_if(seen_, [](const Seen& s) { return s.done; });
    }

  private:
    struct Seen {
        fw::ObjectRef object;
        std::string cluster;
        float x0 = 0, x1 = 0;
        bool overhead = false;
        double seenAt = 0, offset = 0;
        bool answered = false, done = false;
    };

    void press(fw::Input& in, fw::Key k, double now) {
        in.pressKey(k);
        release_.push_back(k);
        lastPress_ = now;
    }

    // Obstacles that came on screen this frame.
    void look(fw::Runtime& rt, double now, float riderX) {
        fw::GameObject* camObject = rt.findWithTag("MainCamera");
        auto* cam = camObject ? camObject->getComponent<fw::Camera>() : nullptr;
        if (!cam) return;
        const int w = rt.screen().width, h = rt.screen().height;
        for (fw::GameObject* o : rt.findObjectsWithTag("Obstacle")) {
            auto* box = o->getComponent<fw::BoxCollider>();
            if (!box) continue;
            const fw::Vec3 centre = o->transform().transformPoint(box->center);
            const fw::Vec3 half = box->size * o->transform().lossyScale() * 0.5f;
            if (std::abs(centre.z) > 3.0f || centre.x + half.x < riderX) continue;
            if (std::any_of(seen_.begin(), seen_.end(), [&](const Seen& s) { return s.object.get() == o; }))
                continue;
            const fw::Vec3 p = cam->worldToScreenPoint({centre.x - half.x, centre.y, centre.z}, w, h);
            if (p.x < 0 || p.x > static_cast<float>(w)) continue;
            Seen s;
            s.object = o;
            s.cluster = clusterOf(*o);
            s.x0 = centre.x - half.x;
            s.x1 = centre.x + half.x;
            s.overhead = centre.y - half.y > o->transform().position().y + 0.5f;
            s.seenAt = now;
            s.offset = std::uniform_real_distribution<double>(-kNoise, kNoise)(rng_);
            tally_.clusters[s.cluster].metOnSeed[static_cast<std::size_t>(seed_)] = true;
            seen_.push_back(std::move(s));
        }
    }

    int seed_;
    std::mt19937 rng_;
    Tally& tally_;
    fw::Runtime* rt_ = nullptr;
    PlayerController* rider_ = nullptr;
    std::vector<Seen> seen_;
    std::vector<fw::Key> release_;
    fw::Key duckKey_ = fw::Key::S;
    double lastPress_ = -1;
    float lastX_ = 0;
};

Tally rideLevel(int level) {
    Tally tally;
    for (int seed = 0; seed < kSeeds; ++seed) {
        auto rt = headlessRuntime();
        rt->random().seed(static_cast<std::uint64_t>(seed + 1));
        rt->prefs().setInt(PrefKeys::AlreadyShownCount, 4);
        rt->prefs().setInt(PrefKeys::Level, level);
        fw::installPlatform(*rt, fw::PlatformOptions{true, false});
        rt->addSystem(std::make_unique<HumanPilot>(seed, tally));
        rt->scenes().setBuildList(rt->assets().readBuildList());
        rt->scenes().switchNow("GamePlay");
        rt->runFor(kRideSeconds);
    }
    return tally;
}

void report(int level, const Tally& t) {
    std::printf("\nlevel %d: %.0f m ridden, %d crashes, %.1f m between crashes (%d seeds, %.0f s each)\n",
                level + 1, t.metres, t.crashes, t.metres / std::max(1, t.crashes), kSeeds, kRideSeconds);
    std::vector<std::pair<std::string, const ClusterStats*>> rows;
    for (const auto& [name, c] : t.clusters)
        rows.emplace_back(name, &c);
    const auto rate = [](const ClusterStats* c) {
        return c->crashes / std::max(1.0, double(c->crashes + c->met));
    };
    std::sort(rows.begin(), rows.end(),
              [&](const auto& a, const auto& b) { return rate(a.second) > rate(b.second); });
    std::printf("  %-36s %8s %8s %10s %12s\n", "obstacle", "passed", "crashes", "fail rate", "seeds failed");
    for (const auto& [name, c] : rows) {
        const int seedsMet = static_cast<int>(std::count(c->metOnSeed.begin(), c->metOnSeed.end(), true));
        const int seedsFailed =
            static_cast<int>(std::count(c->failedOnSeed.begin(), c->failedOnSeed.end(), true));
        std::printf("  %-36s %8d %8d %9.0f%% %7d of %d%s\n", name.c_str(), c->met, c->crashes, 100 * rate(c),
                    seedsFailed, seedsMet, seedsMet > 0 && seedsFailed == seedsMet ? "  <- every seed" : "");
    }
}

void BM_HumanPilot(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    Tally t;
    for (auto _ : state)
        t = rideLevel(level);
    report(level, t);
    state.counters["metres_between_crashes"] = t.metres / std::max(1, t.crashes);
    state.counters["crashes"] = t.crashes;
    state.counters["metres"] = t.metres;
}
BENCHMARK(BM_HumanPilot)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
