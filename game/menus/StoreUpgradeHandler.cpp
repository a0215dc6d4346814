/*
 * Runs one upgrade row of the store: shows its level, price and next gain, and sells the next
 * level for coins. The level is a preference under the game object's name, and it indexes the
 * price, fill and gain lists. A purchase writes the new level and then calls ShowProgress(), which
 * reads it back and sets shownFill_; a full bar in turn ends the buying.
 */
#include "game/menus/StoreUpgradeHandler.h"

#include <algorithm>

#include "engine/app/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menus.h"
#include "game/menus/Wallet.h"

void StoreUpgradeHandler::onActivate() {
    // Added and removed with activation, so a hidden row does not answer a buy press.
    ToviButtonEvents::buttonDown.add<&StoreUpgradeHandler::OnButtonDown>(this);
    ShowProgress();
}

void StoreUpgradeHandler::onDeactivate() {
    ToviButtonEvents::buttonDown.remove<&StoreUpgradeHandler::OnButtonDown>(this);
}

int StoreUpgradeHandler::level() {
    // The object's name is the storage key: renaming the object starts its upgrade again at 0, and
    // two objects of one name share a level.
    return prefs().getInt(gameObject().name(), 0);
}

void StoreUpgradeHandler::ShowProgress() {
    const int lv = level();
    const auto n = static_cast<int>(ProgressFillAmount.size());
    // Level 0 is an empty bar whatever the first entry says, and a level past the list keeps the
    // last entry. With fills 0, 0.5 and 1, level 1 gives 0.5 and level 5 gives 1.
    shownFill_ = lv <= 0 || n == 0 ? 0.0f : ProgressFillAmount[static_cast<std::size_t>(std::min(lv, n - 1))];
    if (ProgressFill) ProgressFill->fillAmount = shownFill_;
    if (shownFill_ >= 1) {
        if (OnCompleteDisableObject) OnCompleteDisableObject->setActive(false);
        if (onCompleteStringText) onCompleteStringText->text = stringToWriteOnComplete;
    }
    const auto levels = static_cast<int>(purchaseCurrency.size());
    if (levelText)
        levelText->text = "等级 " + std::to_string(std::clamp(lv, 0, levels)) + "/" + std::to_string(levels);
    // Entry lv tells what buying from level lv brings, so the text goes blank once no further
    // level is for sale or the list has no entry.
    if (nextLevelText)
        nextLevelText->text = lv >= 0 && lv < static_cast<int>(nextLevelGives.size()) && lv < levels
                                  ? nextLevelGives[static_cast<std::size_t>(lv)]
                                  : std::string();
    if (CurrentUpgradeCurrency && !purchaseCurrency.empty()) {
        const int last = static_cast<int>(purchaseCurrency.size()) - 1;
        // Entry lv is the price of going from lv to lv + 1. After the last purchase lv equals the
        // list's size, and the clamp keeps the last price showing.
        CurrentUpgradeCurrency->text =
            std::to_string(purchaseCurrency[static_cast<std::size_t>(std::clamp(lv, 0, last))]);
    }
}

void StoreUpgradeHandler::OnButtonDown(const ToviSender& sender, const ToviEventArgs&) {
    // The name has to contain BuyButtonName, not equal it, so rows need names that are not part of
    // one another's.
    if (senderText(sender).find(BuyButtonName) == std::string_view::npos) return;
    if (shownFill_ == 1.0f) return;
    const int lv = level();
    // Guards the index below: with three prices, levels 0 to 2 can be bought from, and level 3 is
    // logged and sells nothing.
    if (lv < 0 || lv >= static_cast<int>(purchaseCurrency.size())) {
        log().write("Store row " + gameObject().name() + " has no price for level " + std::to_string(lv));
        return;
    }
    const int price = purchaseCurrency[static_cast<std::size_t>(lv)];
    // Coins equal to the price are enough. The new level is stored before ShowProgress(), which
    // would otherwise draw the old one.
    if (wallet::coins(*this) >= price) {
        wallet::spend(*this, price);
        prefs().setInt(gameObject().name(), lv + 1);
        ShowProgress();
    } else {
        // Too few coins: nothing is spent or stored, and the pop-up is shown instead.
        showMenu(NoCurrenPopUp, "InsufficientPopUp");
        raiseMenu("Store");
    }
}

void StoreUpgradeHandler::describe(fw::FieldVisitor& f) {
    f.field("purchaseCurrency", purchaseCurrency);
    f.field("ProgressFillAmount", ProgressFillAmount);
    f.field("ProgressFill", ProgressFill);
    f.field("CurrentUpgradeCurrency", CurrentUpgradeCurrency);
    f.field("BuyButtonName", BuyButtonName);
    f.field("NoCurrenPopUp", NoCurrenPopUp);
    f.field("DeactivateMenu", DeactivateMenu);
    f.field("OnCompleteDisableObject", OnCompleteDisableObject);
    f.field("onCompleteStringText", onCompleteStringText);
    f.field("stringToWriteOnComplete", stringToWriteOnComplete);
    f.field("levelText", levelText);
    f.field("nextLevelText", nextLevelText);
    f.field("nextLevelGives", nextLevelGives);
    f.method("ShowProgress", [this](std::string_view) { ShowProgress(); });
}
