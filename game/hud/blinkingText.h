#pragma once
// Makes a set of texts blink: on while the sine of a running phase is positive, off otherwise.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiText.h"

class blinkingText : public fw::Component {
  public:
    std::vector<fw::ComponentRef<fw::UiText>> targettext; // the texts that blink
    float timeCounter = 0;                                // phase of the blink, radians
    float modulationMul = 3.0f;                           // phase speed, radians per second

    void onStart() override; // a random starting phase, so that several texts blink out of step
    void frameTick() override;

    void describe(fw::FieldVisitor& f) override;
};
