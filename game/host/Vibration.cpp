/*
 * Vibrate and Cancel send their commands to the host once obtain has made sure that the static
 * handles belong to the given runtime and its present host. Rumble bypasses those handles and
 * works on the runtime's gamepads, so it needs no vibrator service.
 */
#include "game/host/Vibration.h"

#include <stdexcept>

#include "engine/app/Host.h"
#include "engine/input/Gamepads.h"
#include "engine/scene/Runtime.h"

void Vibration::obtain(fw::Runtime& rt) {
    // Kept from the first use; a runtime that put in another host is another device.
    if (!vibrator.empty() && playerClass == &rt && currentActivity == &rt.host()) return;
    // Cleared before asking, so that a failed lookup leaves nothing of the old host and the next
    // call asks again.
    forgetHost();
    std::string service = rt.host().call("getSystemService", {"vibrator"});
    if (service.empty()) throw std::runtime_error("Vibration: the host has no vibrator service");
    playerClass = &rt;
    currentActivity = &rt.host();
    vibrator = std::move(service);
}

void Vibration::Vibrate(fw::Runtime& rt, std::int64_t milliseconds) {
    obtain(rt);
    currentActivity->call("vibrate", {std::to_string(milliseconds)});
}

void Vibration::Cancel(fw::Runtime& rt) {
    obtain(rt);
    currentActivity->call("cancel", {});
}

void Vibration::Rumble(fw::Runtime& rt, double seconds) {
    if (auto* pads = rt.gamepads()) pads->rumble(seconds);
}

void Vibration::forgetHost(const fw::Host* host) {
    if (host && host != currentActivity) return;
    playerClass = nullptr;
    currentActivity = nullptr;
    vibrator.clear();
}
