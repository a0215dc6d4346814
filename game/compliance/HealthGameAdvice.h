#pragma once
// The health-advice screen shown when the first scene opens; it takes itself away after 3 s
// of game time.
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"

class HealthGameAdvice : public fw::Component {
  public:
    fw::ComponentRef<fw::UiImage> healthAdviceImage;

    void onStart() override;
    void describe(fw::FieldVisitor& f) override;

  private:
    fw::Routine removeLater();
};
