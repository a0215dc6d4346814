#pragma once
// Drives the device's vibrator through the host: on first use it asks the activity for its
// "vibrator" service and keeps the answer; later calls go straight to that vibrator.
#include <cstdint>
#include <string>

namespace fw {
class Host;
class Runtime;
} // namespace fw

class Vibration {
  public:
    static inline fw::Runtime* playerClass = nullptr;  // what runs the game
    static inline fw::Host* currentActivity = nullptr; // the host activity
    static inline std::string vibrator;                // the host's vibrator service

    /// Vibrates for the duration; throws std::runtime_error when the host has no vibrator.
    static void Vibrate(fw::Runtime& rt, std::int64_t milliseconds);
    /// Stops a vibration; throws std::runtime_error when the host has no vibrator.
    static void Cancel(fw::Runtime& rt);
    /// Rumbles the gamepads that can, where the phone would shake in the hand; no pads, no rumble.
    static void Rumble(fw::Runtime& rt, double seconds);
    /// Drops the kept handles (a host going away, or any host when host is nullptr).
    static void forgetHost(const fw::Host* host = nullptr);

  private:
    static void obtain(fw::Runtime& rt);
};
