#pragma once
// Small worlds for the track tests: a temporary asset folder with tiny piece templates, a rider
// tagged "Player" and a creator on a child of a cursor object.
#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "support/TempAssets.h"

namespace tracktest {

using testsupport::TempAssets;

/// Marks a piece and counts the "REBUILD" message calls and deactivations it receives.
class PieceMark : public fw::Component {
  public:
    int rebuilds = 0;
    int deactivations = 0;
    void onDeactivate() override { ++deactivations; }
    void describe(fw::FieldVisitor& f) override {
        f.method("REBUILD", [this](std::string_view) { ++rebuilds; });
    }
};

/// A runtime with the track components, PieceMark and piece templates named
/// <prefix>0 .. <prefix>(n-1), each with a child "End" at (length, 0, 0).
class TrackWorld {
  public:
    TrackWorld();
    /// Writes n piece templates "<prefix><i>" with an "End" child at (length, 0, 0).
    std::vector<fw::TemplateRef> pieces(const std::string& prefix, int n, float length = 10);
    /// A template without an "End" child.
    fw::TemplateRef plainTemplate(const std::string& name);

    fw::Runtime& rt() { return *rt_; }
    /// The object tagged "Player", at the origin.
    fw::GameObject& rider() { return *rider_; }
    /// Runs frames of 1/60 s for the given seconds.
    void run(double seconds) { rt_->runFor(seconds); }
    /// Every live root object whose name starts with prefix.
    std::vector<fw::GameObject*> rootsNamed(const std::string& prefix) const;

  private:
    TempAssets assets_;
    std::unique_ptr<fw::Runtime> rt_;
    fw::GameObject* rider_ = nullptr;
};

} // namespace tracktest
