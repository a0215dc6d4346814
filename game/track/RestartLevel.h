#pragma once
// Developer key: in developer mode, R on a hardware keyboard reloads the active scene.
#include "engine/scene/Component.h"

class RestartLevel : public fw::Component {
  public:
    void describe(fw::FieldVisitor& f) override { fw::Component::describe(f); }
    void frameTick() override;
};
