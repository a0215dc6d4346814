#pragma once
// The stand-in for the identity-card check: which numbers it accepts and the birth date it reads.
#include <optional>
#include <string>

#include "engine/app/LocalClock.h"

namespace services {

/// The birth date of an 18-character number (17 digits and the ISO 7064 MOD 11-2 check
/// character), nullopt when the number is not well formed or the date is not a real day that
/// has already come.
std::optional<fw::LocalDateTime> birthDateOf(const std::string& id);

} // namespace services
