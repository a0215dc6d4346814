/*
 * Lets the player page through the riders, buy one, and take an owned one on to level selection.
 * Next and Previous step playerIndex and call updateInfo, which wraps the index, rewrites the
 * texts and shows that rider's object alone. The select button then acts on its own label: an
 * owned rider leads to the levels, an unowned one to the purchase pop-up or the one for too few
 * coins. Two stored values are kept apart: PlayerIndex follows the rider on show, while
 * PlayerInUse is set when an owned rider is selected.
 */
#include "game/menus/PlayerSelectionMenu.h"

#include "engine/app/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/core/PrefKeys.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"
#include "game/menus/Wallet.h"

namespace {
void setActive(fw::ObjectRef& o, bool active) {
    if (o) o->setActive(active);
}
void setText(fw::ComponentRef<fw::UiText>& t, const std::string& s) {
    if (t) t->text = s;
}
} // namespace

void PlayerSelectionMenu::onActivate() {
    Tovi::onActivate();
    // Rider 0 is granted before updateInfo asks about ownership, so the rider that riderInUse
    // falls back on is one the player has.
    prefs().setInt(PrefKeys::PlayerPurchaseStatus(0), 1);
    // A store from before the rider in use was kept: the rider stored for the ride stands for it.
    if (!prefs().hasKey(PrefKeys::PlayerInUse))
        prefs().setInt(PrefKeys::PlayerInUse, prefs().getInt(PrefKeys::PlayerIndex, 0));
    // The menu opens on the rider in use, not the last one looked at. updateInfo then overwrites
    // PlayerIndex, so the seeding of PlayerInUse above has to come first.
    playerIndex = riderInUse();
    updateInfo();
    setActive(PurchacePopUp, false);
    setActive(InsufficientFundPopUp, false);
    setActive(SelectionMenu, true);
}

bool PlayerSelectionMenu::owned(int index) {
    return prefs().getInt(PrefKeys::PlayerPurchaseStatus(index), 0) == 1;
}

int PlayerSelectionMenu::riderInUse() {
    const int n = static_cast<int>(AllPlayers.size());
    const int stored = prefs().getInt(PrefKeys::PlayerInUse, 0);
    // An index outside the list, or of a rider not owned, gives 0: with three riders a stored 3
    // fails stored < n.
    return stored >= 0 && stored < n && owned(stored) ? stored : 0;
}

void PlayerSelectionMenu::limitBoundsForIndex() {
    const int n = static_cast<int>(AllPlayers.size());
    // Paging goes round: with four riders, index 4 becomes 0 and -1 becomes 3.
    if (playerIndex > n - 1)
        playerIndex = 0;
    else if (playerIndex < 0)
        playerIndex = n - 1;
    // All riders are hidden here, and updateInfo turns the current one back on as it ends.
    for (players& p : AllPlayers)
        setActive(p.playerObject, false);
}

void PlayerSelectionMenu::updateInfo() {
    limitBoundsForIndex();
    if (AllPlayers.empty()) return;
    players& rider = AllPlayers[static_cast<std::size_t>(playerIndex)];
    const std::string price = std::to_string(rider.price);
    setText(priceText, price);
    setText(popUpPriceText, "您想要花费 " + price + " 购买么?");
    // A rider with fewer info entries than fields leaves the rest empty.
    for (std::size_t i = 0; i < infoTexts.size(); ++i)
        setText(infoTexts[i], i < rider.info.size() ? rider.info[i] : "");
    // The price written above stays only for an unowned rider; an owned one shows its status in
    // the same text.
    if (owned(playerIndex)) {
        setText(selectButtonText, kOwned);
        setText(priceText, playerIndex == riderInUse() ? kInUse : kAlreadyOwned);
    } else {
        setText(selectButtonText, kBuy);
    }
    setActive(rider.playerObject, true);
    prefs().setInt(PrefKeys::PlayerIndex, playerIndex);
}

void PlayerSelectionMenu::OnNext() {
    ++playerIndex;
    updateInfo();
}

void PlayerSelectionMenu::OnPrevious() {
    --playerIndex;
    updateInfo();
}

void PlayerSelectionMenu::OnButtonClick(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view s = senderText(sender);
    auto popUpsBounce = [] {
        ToviEvents::ToviTweenCall.raise(std::string("PricePopUp"));
        ToviEvents::ToviTweenCall.raise(std::string("SelectPoPUp"));
    };
    if (s == "Select") {
        OnSelectPress();
    } else if (s == "Next") {
        popUpsBounce();
        OnNext();
    } else if (s == "Previous") {
        popUpsBounce();
        OnPrevious();
    } else if (s == "backToplayerMenu") {
        raiseMenu("PlayerSelection");
        raiseMenu("PlayerSelectInfficient");
    } else if (s == "PYes") {
        OnPlayerConfirmation();
        // The pop-up gives way to the rider menu whether or not the purchase went through.
        raiseMenu("PlayerSelectBuy");
        raiseMenu("PlayerSelection");
    } else if (s == "PNo") {
        // Raising a group toggles it. OnSelectPress slid the rider menu away when the pop-up came,
        // so this pair hides the pop-up and brings the menu back.
        raiseMenu("PlayerSelectBuy");
        raiseMenu("PlayerSelection");
    } else if (s == "FreeCoin") {
        // With PlaySelections recorded as the previous menu, MenuBackButton returns from the free
        // coins to the rider menu instead of the main menu.
        state().Menus.moveTo(MenuStates::FreeCoinsScene, MenuStates::PlaySelections);
        // From the not-enough-coins pop-up the rider menu has already slid away: the pop-up goes
        // instead, so that the free coins come up alone.
        if (menuShown(runtime(), "PlayerSelectInfficient"))
            raiseMenu("PlayerSelectInfficient");
        else
            raiseMenu("PlayerSelection");
        showMenu(WatchVideoObj, "FreeCurrency");
    }
}

void PlayerSelectionMenu::OnSelectPress() {
    // The choice rests on the label updateInfo last wrote, so changing that text elsewhere changes
    // what the button does.
    const std::string label = selectButtonText ? selectButtonText->text : std::string();
    if (label.find(kOwned) != std::string::npos) {
        raiseMenu("LevelSelection");
        raiseMenu("PlayerSelection");
        state().Menus.moveTo(MenuStates::LevelSelection, MenuStates::PlaySelections);
        setActive(LevelSelect, true);
        // Browsing or buying leaves the rider in use alone; it changes here, once an owned rider
        // is selected.
        prefs().setInt(PrefKeys::PlayerInUse, playerIndex);
        setText(priceText, kInUse);
    } else if (label.find(kBuy) != std::string::npos && !AllPlayers.empty()) {
        const int price = AllPlayers[static_cast<std::size_t>(playerIndex)].price;
        // An exact amount is enough: a price of 500 with 500 coins gives false and opens the
        // purchase pop-up.
        const bool shortOfCoins = price > wallet::coins(*this);
        // onActivate leaves both pop-ups inactive, so the first showing activates the object and
        // later ones raise its group.
        showMenu(shortOfCoins ? InsufficientFundPopUp : PurchacePopUp,
                 shortOfCoins ? "PlayerSelectInfficient" : "PlayerSelectBuy");
        raiseMenu("PlayerSelection");
    }
}

void PlayerSelectionMenu::OnPlayerConfirmation() {
    if (AllPlayers.empty()) return;
    // The pop-up's "yes" can be reached again after the purchase (it only slides away), and the
    // wallet can change while it is open: a rider is paid for once, and only with coins there.
    const int price = AllPlayers[static_cast<std::size_t>(playerIndex)].price;
    if (owned(playerIndex) || price > wallet::coins(*this)) {
        log().write("Rider " + std::to_string(playerIndex) +
                    " not bought: already owned or not enough coins");
        return;
    }
    prefs().setInt(PrefKeys::PlayerPurchaseStatus(playerIndex), 1);
    wallet::spend(*this, price);
    // The redraw turns the label from kBuy to kOwned, so the next press on select leads to the
    // levels instead of a second purchase.
    updateInfo();
}

void PlayerSelectionMenu::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    fw::records(f, "AllPlayers", AllPlayers);
    f.field("playerIndex", playerIndex);
    f.field("priceText", priceText);
    f.field("popUpPriceText", popUpPriceText);
    fw::refs(f, "infoTexts", infoTexts);
    f.field("MainMenu", MainMenu);
    fw::refs(f, "FillImages", FillImages);
    f.field("selectButtonText", selectButtonText);
    f.field("SelectionMenu", SelectionMenu);
    f.field("PurchacePopUp", PurchacePopUp);
    f.field("InsufficientFundPopUp", InsufficientFundPopUp);
    f.field("LevelSelect", LevelSelect);
    f.field("WatchVideoObj", WatchVideoObj);
    f.method("OnNext", [this](std::string_view) { OnNext(); });
    f.method("OnPrevious", [this](std::string_view) { OnPrevious(); });
    f.method("OnSelectPress", [this](std::string_view) { OnSelectPress(); });
    f.method("OnPlayerConfirmation", [this](std::string_view) { OnPlayerConfirmation(); });
}
