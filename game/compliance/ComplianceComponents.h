#pragma once
// Play-time compliance: real-name verification, the play-record client, the minor's limits,
// the host-driven play timer and the health-advice screen.
#include <nlohmann/json_fwd.hpp>

namespace fw {
class ClassRegistry;
class Runtime;
} // namespace fw

/// Registers IDVerificantion, TimerManager, jishiqi and HealthGameAdvice.
void registerComplianceComponents(fw::ClassRegistry& classes);
/// Makes the persistent play-time objects (the minor's time-keeper and the play timer) before
/// the start scene loads, whatever scene that is: they act from the first frame. The copies
/// the verification scene holds then remove themselves.
void startComplianceObjects(fw::Runtime& rt);
/// The identity form is up: what is typed now is the player's name or identity number.
bool identityFormShown(fw::Runtime& rt);
/// Hides the player's identity in a run's report: the stored number and name, and the text of
/// the form's fields.
void hideIdentityInReport(fw::Runtime& rt, nlohmann::json& report);
