#pragma once
// A build whose product name contains "allLevels" opens every grid level with three stars.
#include "engine/scene/Component.h"

class AllLevelsUnlock : public fw::Component {
  public:
    static constexpr int kLevels = 80;
    void onActivate() override;
};
