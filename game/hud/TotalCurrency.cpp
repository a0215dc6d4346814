/*
 * Keeps a balance label in step with the coin count held in the preference store. Changes go to
 * the store through the wallet functions and are followed by a fresh read, so totalCurrency is the
 * value last read and not a second balance. Each frame compares it with the store and redraws on a
 * difference, which also picks up the developer keys' wipe. The host reaches the same operations
 * by name, with amounts given as text that must parse before anything is changed.
 */
#include "game/hud/TotalCurrency.h"

#include <charconv>
#include <string>

#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "game/core/Wallet.h"

namespace {

// Amounts from the host arrive as text; anything but a whole number is logged and ignored.
bool parseAmount(fw::Component& c, std::string_view method, std::string_view arg, int& out) {
    const char* end = arg.data() + arg.size();
    // from_chars accepts a leading minus but no plus sign or leading space, and reports a number
    // too large for int as an error. For "12a" it succeeds with 12 and stops at the "a", so the
    // check of p against end is what refuses it. The output may already be written then, so use it
    // only when this returns true.
    auto [p, ec] = std::from_chars(arg.data(), end, out);
    if (arg.empty() || ec != std::errc() || p != end) {
        c.log().write("TotalCurrency." + std::string(method) + ": '" + std::string(arg) +
                      "' is not a whole number");
        return false;
    }
    return true;
}

} // namespace

void TotalCurrency::onStart() {
    UpdateCurrency();
    Static = this;
    takePlace(*this);
    time().setTimeScale(1.0f);
}

void TotalCurrency::frameTick() {
    if (runtime().developerMode()) {
        if (input().keyDown(fw::Key::P)) AddCurrency(kDeveloperGrant);
        if (input().keyDown(fw::Key::Q)) prefs().deleteAll();
    }
    // Others write the key directly (the result card, the publisher's grant): the label follows.
    if (getCurrencyCount() != totalCurrency) UpdateCurrency();
}

void TotalCurrency::UpdateCurrency() {
    totalCurrency = wallet::coins(prefs());
    if (TotalCurrencytext) TotalCurrencytext->text = std::to_string(wallet::coins(prefs()));
}

void TotalCurrency::AddCurrency(int AddingCurrency) {
    wallet::add(prefs(), AddingCurrency);
    UpdateCurrency();
}

void TotalCurrency::SubtractCurrency(int SubtractingCurrency) {
    // Widened before the sign is turned, because negating the lowest int would overflow an int.
    wallet::add(prefs(), -static_cast<long long>(SubtractingCurrency));
    UpdateCurrency();
}

int TotalCurrency::getCurrencyCount() {
    return wallet::coins(prefs());
}

void TotalCurrency::AddCoinSV() {
    AddCurrency(kHostGrant);
}

void TotalCurrency::ClearCurrency() {
    // The label is not touched here; the comparison in frameTick brings it up to date.
    prefs().deleteAll();
}

void TotalCurrency::describe(fw::FieldVisitor& f) {
    Component::describe(f);
    f.field("TotalCurrencytext", TotalCurrencytext);
    f.field("totalCurrency", totalCurrency);
    f.method("UpdateCurrency", [this](std::string_view) { UpdateCurrency(); });
    f.method("AddCurrency", [this](std::string_view arg) {
        if (int n = 0; parseAmount(*this, "AddCurrency", arg, n)) AddCurrency(n);
    });
    f.method("SubtractCurrency", [this](std::string_view arg) {
        if (int n = 0; parseAmount(*this, "SubtractCurrency", arg, n)) SubtractCurrency(n);
    });
    f.method("AddCoinSV", [this](std::string_view) { AddCoinSV(); });
    f.method("ClearCurrency", [this](std::string_view) { ClearCurrency(); });
}
