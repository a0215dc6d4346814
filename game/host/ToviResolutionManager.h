#pragma once
// Fits the game to the device once per process: paces a phone's frames, lowers the rendering
// resolution (large screens to 720p, others by a fifth) and decides from the screen, the memory
// and the graphics whether the device gets the screen-space image effects
// (GameState::isEffectsEnabled) and which quality level it runs at.
#include "engine/scene/Component.h"

class ToviResolutionManager : public fw::Component {
  public:
    static constexpr int kFrameRate = 30;
    static constexpr int kLargeScreen = 1300;     // pixels along the long side
    static constexpr int kEffectsMemoryMB = 2048; // less memory: no effects

    int width = 0; // the screen size found at set-up
    int height = 0;
    // Whether the set-up has run is GameState::OnlyOnce: once per runtime, which is the process.

    void onStart() override;
    void describe(fw::FieldVisitor& f) override;
};
