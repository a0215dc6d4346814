#pragma once
// Switches a scene's screen-space image effects and the main camera's high dynamic range by
// GameState::isEffectsEnabled, and paces a phone's frames in the scene (a desktop keeps the
// player's rate); also two coin grants for the host.
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DirectionalLight.h"
#include "engine/render/ImageEffect.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"

class QualityManager : public fw::Component {
  public:
    static constexpr int kFrameRate = 40;
    static constexpr int kTestCoins = 100;

    std::vector<fw::ComponentRef<fw::ImageEffect>> Effects;  // the scene's image effects
    fw::ComponentRef<fw::DirectionalLight> DirectionalLight; // set in the scene, not used

    void onStart() override;
    /// Adds num coins to the wallet; a text that is not a whole number adds nothing (logged).
    void addCoinAnd(std::string_view num);
    /// Adds 100 coins to the wallet.
    void addTest();

    void describe(fw::FieldVisitor& f) override;

  private:
    void grant(int coins);
};
