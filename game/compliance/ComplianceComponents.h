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
/// Hides the identity-card number in a run's report: the stored number and the text of the
/// number field.
void hideIdentityInReport(fw::Runtime& rt, nlohmann::json& report);
