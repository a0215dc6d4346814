#pragma once
// Asks the host for an interstitial advertisement; scenes bind its method to controls.
#include "engine/scene/Component.h"

class Sorvosu : public fw::Component {
  public:
    /// Calls the host's "chaping"; the game neither waits nor pauses.
    void chaping();
    void describe(fw::FieldVisitor& f) override;
};
