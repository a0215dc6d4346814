// The game's command line: the input's NUL bytes split it into arguments. Only the options are
// parsed; nothing is opened or run, so no file anywhere is touched.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/Utf8Text.h"
#include "engine/program/Program.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    try {
        const fw::ProgramOptions o = fw::parseProgramOptions(args);
        if (o.width < 16 || o.width > 8192 || o.height < 16 || o.height > 8192) __builtin_trap();
        if (o.seconds && !(*o.seconds >= 0 && *o.seconds <= 1e9)) __builtin_trap();
    } catch (const std::invalid_argument& e) {
        if (!fw::isValidUtf8(fw::escapeInvalidUtf8(e.what()))) __builtin_trap();
    }
    return 0;
}
