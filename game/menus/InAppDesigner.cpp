/*
 * Builds a store list by copying one card template per table row and filling the copy's texts by
 * the names of its descendants. Each card is named after its row's heading, and OnButtonDown looks
 * for that same heading in the pressed button's text to find the row again. The answer, made of
 * heading, price and refusal, goes to the log and to the notice text if there is one. Presses are
 * heard only between activation and deactivation.
 */
#include "game/menus/InAppDesigner.h"

#include <functional>

#include "engine/app/Log.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiText.h"

namespace {
// Visits parents before their children, at any depth, but not the starting object itself.
void eachDescendant(fw::GameObject& o, const std::function<void(fw::GameObject&)>& fn) {
    for (fw::Transform* c : o.transform().children()) {
        fw::GameObject& child = c->gameObject();
        fn(child);
        eachDescendant(child, fn);
    }
}
} // namespace

void InAppDesigner::onStart() {
    SetUpData();
}

void InAppDesigner::onActivate() {
    ToviButtonEvents::buttonDown.add<&InAppDesigner::OnButtonDown>(this);
    if (noticeText) noticeText->text.clear();
}

void InAppDesigner::onDeactivate() {
    ToviButtonEvents::buttonDown.remove<&InAppDesigner::OnButtonDown>(this);
}

void InAppDesigner::OnButtonDown(const ToviSender& sender, const ToviEventArgs&) {
    const std::string_view pressed = senderText(sender);
    for (const InAppDataLayout& row : Layouts) {
        // A row without a heading cannot be pressed, and of two rows with the same heading the
        // first one answers.
        if (row.Heading.empty() || pressed != row.Heading) continue;
        const std::string notice = row.Heading + " " + row.Price + "：" + notForSale;
        log().write("Store: " + notice);
        if (noticeText) noticeText->text = notice;
        return;
    }
}

void InAppDesigner::SetUpData() {
    if (!Layout) return;
    for (const InAppDataLayout& row : Layouts) {
        fw::GameObject& card = runtime().instantiate(*Layout, &transform());
        card.setName(row.Heading);
        card.transform().setLocalScale({1, 1, 1});
        eachDescendant(card, [&](fw::GameObject& o) {
            auto* text = o.getComponent<fw::UiText>();
            if (!text) return;
            const std::string& n = o.name();
            // The three tests are independent, so the last match wins: a text named
            // "PriceCurrency" ends up with CurrencyToGain.
            if (n.find("Price") != std::string::npos) text->text = row.Price;
            if (n.find("Heading") != std::string::npos) text->text = row.Heading;
            if (n.find("Currency") != std::string::npos) text->text = row.CurrencyToGain;
        });
    }
    // The template is hidden only after the copying, so that the cards are taken from it as the
    // scene set it up.
    Layout->setActive(false);
}

void InAppDesigner::describe(fw::FieldVisitor& f) {
    fw::records(f, "Layouts", Layouts);
    f.field("Layout", Layout);
    f.field("noticeText", noticeText);
    f.field("notForSale", notForSale);
    f.method("SetUpData", [this](std::string_view) { SetUpData(); });
}
