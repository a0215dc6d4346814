// Input scripts: parsed, then played frame by frame into an Input, with every callback taking
// its names and texts as the program would (escaped for the log).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/app/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<fw::ScriptEvent> events;
    try {
        events = fw::parseInputScript(text, "fuzz.txt");
    } catch (const fw::InputScriptError&) {
        return 0;
    }
    fw::Log log;
    log.setEcho(false);
    fw::InputScriptPlayer player(std::move(events));
    player.onButtonDown = [&](const std::string& name) { log.write("button " + name); };
    player.onText = [&](const std::string& name, const std::string& s) {
        log.write("text " + name + " " + s);
    };
    player.onHost = [&](const std::string& o, const std::string& m, const std::optional<std::string>& a) {
        log.write("host " + o + "." + m + " " + a.value_or(""));
    };
    fw::Input input;
    // A bounded ride: events past its end are never reached, as in a run with --seconds.
    for (int frame = 0; frame < 600 && !player.finished(); ++frame) {
        input.beginFrame(frame / 60.0);
        player.update(frame / 60.0, input);
    }
    return 0;
}
