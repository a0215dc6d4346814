/*
 * Registers the compliance components under their class names and masks the identity-card number
 * in a report. Both masks overwrite entries that already exist and add none.
 */
#include "game/compliance/ComplianceComponents.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/ClassRegistry.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiInputField.h"
#include "game/compliance/HealthGameAdvice.h"
#include "game/compliance/IDVerificantion.h"
#include "game/compliance/TimerManager.h"
#include "game/compliance/jishiqi.h"

void registerComplianceComponents(fw::ClassRegistry& classes) {
    classes.add<IDVerificantion>("IDVerificantion");
    classes.add<TimerManager>("TimerManager");
    classes.add<jishiqi>("jishiqi");
    classes.add<HealthGameAdvice>("HealthGameAdvice");
}

void hideIdentityInReport(fw::Runtime& rt, nlohmann::json& report) {
    constexpr const char* kHidden = "(hidden)";
    // The entry stays in the report and its value alone is replaced.
    if (auto prefs = report.find("prefs"); prefs != report.end() && prefs->contains("PlayerIdCard"))
        (*prefs)["PlayerIdCard"]["value"] = kHidden;
    auto texts = report.find("texts");
    if (texts == report.end()) return;
    // Texts are keyed by object path, so the number field is found through each form's idInput.
    for (auto* form : rt.findObjectsOfType<IDVerificantion>())
        if (form->idInput)
            if (auto it = texts->find(form->idInput->gameObject().path()); it != texts->end()) *it = kHidden;
}
