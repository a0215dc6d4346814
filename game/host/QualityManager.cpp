/*
 * Applies the effects flag to the listed image effects and the main camera when the component
 * starts. The flag is read only then, so a later change to it does not reach them from here. Both
 * coin entry points end in grant, which pays through the wallet on screen.
 */
#include "game/host/QualityManager.h"

#include <charconv>

#include "engine/app/Device.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Runtime.h"
#include "game/core/CoinWallet.h"
#include "game/core/GameState.h"

void QualityManager::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    fw::refs(f, "Effects", Effects);
    f.field("DirectionalLight", DirectionalLight);
    f.method("addCoinAnd", [this](std::string_view num) { addCoinAnd(num); });
    f.method("addTest", [this](std::string_view) { addTest(); });
}

void QualityManager::onStart() {
    fw::Runtime& rt = runtime();
    if (fw::Renderer* renderer = fw::rendererOf(rt); renderer && rt.device().handheld())
        renderer->setTargetFrameRate(kFrameRate);
    const bool on = GameState::of(rt).isEffectsEnabled;
    // The list may hold unset references, which are skipped.
    for (auto& effect : Effects)
        if (effect) effect->setEnabled(on);
    if (fw::Camera* camera = fw::Camera::main(rt)) camera->allowHDR = on;
}

void QualityManager::addCoinAnd(std::string_view num) {
    // Surrounding blanks and a sign are part of a whole number; anything else is not.
    while (!num.empty() && (num.front() == ' ' || num.front() == '\t'))
        num.remove_prefix(1);
    while (!num.empty() && (num.back() == ' ' || num.back() == '\t'))
        num.remove_suffix(1);
    // from_chars accepts a minus but no plus, so "+5" has to lose its sign to be read as 5.
    if (!num.empty() && num.front() == '+') num.remove_prefix(1);
    int coins = 0;
    const auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), coins);
    // The end check refuses "12a", which parses as 12 but stops early; a number too big for int
    // fails through ec.
    if (num.empty() || ec != std::errc() || end != num.data() + num.size()) {
        log().write("QualityManager.addCoinAnd: '" + std::string(num) +
                    "' is not a whole number; no coins added");
        return;
    }
    grant(coins);
}

void QualityManager::addTest() {
    grant(kTestCoins);
}

// Without a wallet on screen the coins are not kept for later.
void QualityManager::grant(int coins) {
    CoinWallet* shown = CoinWallet::onScreen(runtime());
    if (!shown) {
        log().write("QualityManager: there is no wallet in this scene; no coins added");
        return;
    }
    shown->AddCurrency(coins);
}
