/*
 * Ties the compliance components to the rest of the program: it registers their classes, creates
 * the objects that must exist before a scene does, and masks personal data in a report. Both
 * identity functions work by finding live IDVerificantion components in the runtime.
 */
#include "game/compliance/ComplianceComponents.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/AssetStore.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiInputField.h"
#include "game/compliance/HealthGameAdvice.h"
#include "game/compliance/IDVerificantion.h"
#include "game/compliance/TimerManager.h"
#include "game/compliance/jishiqi.h"
#include "game/core/PrefKeys.h"

void registerComplianceComponents(fw::ClassRegistry& classes) {
    classes.add<IDVerificantion>("IDVerificantion");
    classes.add<TimerManager>("TimerManager");
    classes.add<jishiqi>("jishiqi");
    classes.add<HealthGameAdvice>("HealthGameAdvice");
}

void startComplianceObjects(fw::Runtime& rt) {
    for (const char* name : {"compliance/TimerManager", "compliance/jishiqi"}) {
        // An asset folder of a test or a tool may leave the play-time system out; the game's own has it.
        if (!std::filesystem::exists(rt.assets().path("templates/" + std::string(name) + ".json"))) {
            rt.log().write(std::string("Play time: no ") + name + " in this asset folder");
            continue;
        }
        rt.instantiate(rt.loadTemplate(name));
    }
}

bool identityFormShown(fw::Runtime& rt) {
    return rt.findObjectOfType<IDVerificantion>() != nullptr;
}

void hideIdentityInReport(fw::Runtime& rt, nlohmann::json& report) {
    constexpr const char* kHidden = "(hidden)";
    // Only keys the report already holds are masked, so a player without a stored identity gets no
    // new entries.
    if (auto prefs = report.find("prefs"); prefs != report.end())
        for (const char* key : {PrefKeys::PlayerIdCard, PrefKeys::PlayerName})
            if (prefs->contains(key)) (*prefs)[key]["value"] = kHidden;
    auto texts = report.find("texts");
    if (texts == report.end()) return;
    // Texts are keyed by object path, so a field's own path leads to what was typed in it. The
    // forms must therefore still be in the runtime when the report is masked.
    for (auto* form : rt.findObjectsOfType<IDVerificantion>())
        for (const auto* field : {form->idInput.get(), form->nameInput.get()})
            if (field)
                if (auto it = texts->find(field->gameObject().path()); it != texts->end()) *it = kHidden;
}
