#pragma once
// One upgrade row of the store: a bar, the level bought, what the next level gives, a price and
// a buy button. Buying spends coins and raises the row's level by one; the level is kept under
// the row's own object name.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/ToviEvents.h"

class StoreUpgradeHandler : public fw::Component {
  public:
    std::vector<int> purchaseCurrency;     // price of the next level, by current level
    std::vector<float> ProgressFillAmount; // bar fill, by level
    fw::ComponentRef<fw::UiImage> ProgressFill;
    fw::ComponentRef<fw::UiText> CurrentUpgradeCurrency;
    std::string BuyButtonName = "Buy"; // presses of buttons whose name contains this count
    fw::ObjectRef NoCurrenPopUp;
    fw::ObjectRef DeactivateMenu;          // scene dressing
    fw::ObjectRef OnCompleteDisableObject; // hidden once the row is complete
    fw::ComponentRef<fw::UiText> onCompleteStringText;
    std::string stringToWriteOnComplete;
    fw::ComponentRef<fw::UiText> levelText;     // "等级 2/5": bought of all there are
    fw::ComponentRef<fw::UiText> nextLevelText; // what the next level gives
    std::vector<std::string> nextLevelGives;    // by current level; none past the last

    void onActivate() override; // listens to buttonDown, redraws
    void onDeactivate() override;

    void OnButtonDown(const ToviSender& sender, const ToviEventArgs& args);
    /// Bar, price and completion state from the stored level.
    void ShowProgress();
    /// The stored level of this row.
    int level();

    void describe(fw::FieldVisitor& f) override;

  private:
    float shownFill_ = 0;
};
