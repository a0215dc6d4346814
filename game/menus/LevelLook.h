#pragma once
// Reads "Level" as the ride starts: lays the track with that level's switch to hard pieces and
// gives the sky, the fog and the sun that level's time of day. It takes the place of the track
// system's entry in the ride scene, because the track creators read their switch time the moment
// they come up.
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Component.h"

/// One level's look and pace.
struct LevelLookRow {
    fw::Color skyTopColor{0.3f, 0.55f, 0.88f, 1};
    fw::Color skyHorizonColor{0.8f, 0.89f, 0.97f, 1};
    fw::Color fogColor{0.8f, 0.89f, 0.97f, 1};
    fw::Color groundColor{0.62f, 0.66f, 0.62f, 1};
    fw::Color sunColor{1, 0.96f, 0.88f, 1};
    float sunIntensity = 1.05f;
    fw::Vec3 sunRotation{44, 28, 0};
    fw::Color ambientSky{0.55f, 0.62f, 0.72f, 1};
    fw::Color ambientGround{0.36f, 0.33f, 0.3f, 1};
    int SwitchObjectTime = 50; // seconds of riding before hard pieces join the easy ones

    void describe(fw::FieldVisitor& f);
};

class LevelLook : public fw::Component {
  public:
    std::vector<LevelLookRow> levels; // by the stored "Level" (repeating past the last; below 0: level 0)
    fw::TemplateRef TrackSystem;
    int level = 0; // the level this ride uses

    void onActivate() override;
    void describe(fw::FieldVisitor& f) override;

  private:
    bool laid_ = false;
};
