#pragma once
// The rider menu: browse the riders with next and previous (wrapping round both ways), buy one
// with coins after a confirmation, and go on to level selection with an owned rider. The browsed
// rider is stored at once as the one that rides. The menu opens on the rider in use (the owned
// rider last taken on to level selection) and marks it.
#include <string>
#include <vector>

#include "engine/scene/Handles.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/Tovi.h"
#include "game/menus/players.h"

class PlayerSelectionMenu : public Tovi {
  public:
    static constexpr const char* kOwned = "使用"; // select button of an owned rider
    static constexpr const char* kBuy = "购买";   // ... of one still to buy
    static constexpr const char* kAlreadyOwned = "已经拥有";
    static constexpr const char* kInUse = "使用中"; // price label of the rider in use

    std::vector<players> AllPlayers;
    int playerIndex = 0;
    fw::ComponentRef<fw::UiText> priceText;
    fw::ComponentRef<fw::UiText> popUpPriceText;
    std::vector<fw::ComponentRef<fw::UiText>> infoTexts;
    fw::ObjectRef MainMenu;
    std::vector<fw::ComponentRef<fw::UiImage>> FillImages;
    fw::ComponentRef<fw::UiText> selectButtonText;
    fw::ObjectRef SelectionMenu;
    fw::ObjectRef PurchacePopUp;
    fw::ObjectRef InsufficientFundPopUp;
    fw::ObjectRef LevelSelect;
    fw::ObjectRef WatchVideoObj;

    void onActivate() override; // starts at the rider in use (rider 0 is always owned)
    void OnButtonClick(const ToviSender& sender, const ToviEventArgs& args) override;

    void OnNext();
    void OnPrevious();
    /// Shows the rider at playerIndex and stores it as "PlayerIndex".
    void updateInfo();
    /// Wraps playerIndex into the list and hides every rider.
    void limitBoundsForIndex();
    /// Owned: on to level selection. Not owned: the purchase or the not-enough-coins pop-up.
    void OnSelectPress();
    /// Buys the browsed rider.
    void OnPlayerConfirmation();

    bool owned(int index);
    /// The owned rider last taken on to level selection; rider 0 when that is not an owned rider.
    int riderInUse();

    void describe(fw::FieldVisitor& f) override;
};
