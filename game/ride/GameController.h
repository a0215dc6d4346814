#pragma once
// Prepares the ride of the gameplay scene: normal game speed, invisible ground colliders, and
// exactly one rider (the one chosen in the rider selection unless the scene holds one).
#include <vector>

#include "engine/math/Math.h"
#include "engine/reflect/Template.h"
#include "engine/scene/Handles.h"
#include "game/core/Tovi.h"
#include "game/track/ObjectCreatorOnScene.h"

class GameController : public Tovi {
  public:
    /// The controller of the current gameplay scene, set when it is activated.
    static fw::ComponentRef<GameController> Static;

    bool isGameStarted = false;
    std::vector<fw::ComponentRef<fw::Component>> ScriptsToEnable;
    fw::ObjectRef Player;
    std::vector<fw::TemplateRef> Players;
    std::vector<fw::ComponentRef<ObjectCreatorOnScene>> Scripts;
    fw::Color startColor;

    void onCreate() override;
    // Neither calls the base: this component takes no button presses.
    void onActivate() override;
    void onDeactivate() override;

    void GameStart(const ToviSender& sender, const ToviEventArgs& args) {}

    void describe(fw::FieldVisitor& f) override;
};
