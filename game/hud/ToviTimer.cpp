/*
 * Runs a timed display on game time. StartTimer fixes the start and end, shows the container and
 * schedules its hiding; frameTick then derives the number and the fill from the clock on each
 * frame, so nothing is summed up and uneven frames cause no drift.
 */
#include "game/hud/ToviTimer.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/app/Log.h"
#include "engine/math/Math.h"
#include "engine/reflect/Fields.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

void ToviTimer::onActivate() {
    if (Container) Container->setActive(false);
}

void ToviTimer::onDeactivate() {}

void ToviTimer::StartTimer(float lifeTime) {
    totalSeconds = lifeTime;
    startTime = static_cast<float>(time().time());
    EndTime = startTime + totalSeconds;
    if (Container) Container->setActive(true);
    // An earlier run's pending hide stays: a restart still ends when the first run would have.
    invoke("DisableContainer", lifeTime);
}

void ToviTimer::DisableContainer() {
    if (Container) Container->setActive(false);
}

void ToviTimer::frameTick() {
    const float now = static_cast<float>(time().time());
    // Past the end, or before any run, the widgets keep their last values. Passing this test also
    // keeps the divisor below above zero, as the clock has not gone behind startTime.
    if (!(EndTime > now)) return;
    const float f = (now - startTime) / (EndTime - startTime);
    // Five seconds into a 20 s run f is 0.25: counting down shows 15 with the fill at 0.75,
    // counting up shows 5 with the fill at 0.25.
    const float shown = isInverse ? totalSeconds * f : totalSeconds * (1 - f);
    if (fillImage) fillImage->fillAmount = shown / totalSeconds;
    if (Count) Count->text = std::to_string(fw::roundToEven(shown));
}

void ToviTimer::describe(fw::FieldVisitor& f) {
    Tovi::describe(f);
    f.field("Container", Container);
    f.field("Count", Count);
    f.field("fillImage", fillImage);
    f.field("startTime", startTime);
    f.field("EndTime", EndTime);
    f.field("totalSeconds", totalSeconds);
    f.field("isInverse", isInverse);
    f.method("StartTimer", [this](std::string_view arg) {
        // A length from outside that is not a number would start a run that ends at once.
        float seconds = 0;
        const char* end = arg.data() + arg.size();
        auto [p, ec] = std::from_chars(arg.data(), end, seconds);
        // from_chars accepts "inf" and "nan" as floats, so finiteness needs its own test.
        if (arg.empty() || ec != std::errc() || p != end || !std::isfinite(seconds)) {
            log().write("ToviTimer.StartTimer: '" + std::string(arg) + "' is not a number of seconds");
            return;
        }
        StartTimer(seconds);
    });
    f.method("DisableContainer", [this](std::string_view) { DisableContainer(); });
}
