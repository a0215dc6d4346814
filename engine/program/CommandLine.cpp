// The command line: one row per option, and the words read against the rows.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "engine/app/LocalClock.h"
#include "engine/program/Program.h"
#include "engine/reflect/JsonFile.h"
#include "engine/scene/AssetStore.h"

namespace fw {

namespace {

// ---- the command line -------------------------------------------------------------------------
//
// One row per option. A new option is a field in ProgramOptions and a row here: its name, the
// word its value is shown as in the usage (nullptr for a flag), one line of help, and a
// function that stores the value, throwing std::invalid_argument with a message naming the
// option when the value is bad.

struct OptionRow {
    const char* name;
    // Also decides how the word is parsed: with a value name the parser hands the following word
    // to store, with nullptr it hands over an empty string and takes nothing more.
    const char* value;
    const char* help;
    // Writes straight into the options being built and reports a bad value only by throwing; there
    // is no return value to check.
    std::function<void(ProgramOptions&, const std::string&)> store;
};

// Gives every refused value the same shape, for example "--quality: expected 0, 1 or 2, got '3'".
// Being noreturn, it lets the helpers below go on to their return without an else.
[[noreturn]] void badValue(const std::string& option, const std::string& expected, const std::string& got) {
    throw std::invalid_argument(option + ": expected " + expected + ", got '" + got + "'");
}

// A plain decimal number: no sign other than a leading '-', no hexadecimal, no infinity.
double decimal(const std::string& option, const std::string& v, double lo, double hi,
               const std::string& expected) {
    double d = 0;
    // The character test is needed because from_chars also reads words such as "inf" and "nan". It
    // is only a first sieve: "1.2.3" and "+5" pass it and are refused by the parse below.
    const bool plain = !v.empty() && v.find_first_not_of("0123456789.eE+-") == std::string::npos;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // The parse must reach the end of the text: "1.2.3" stops after 1.2 and is refused. Both
    // bounds are allowed values, and "1e3" is accepted as 1000.
    if (!plain || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d) || d < lo || d > hi)
        badValue(option, expected, v);
    return d;
}

// A whole decimal number in [lo, hi].
template <class T>
T whole(const std::string& option, const std::string& v, T lo, T hi, const std::string& expected) {
    T n{};
    // from_chars skips no blanks, takes no '+', and takes '-' only for signed types. A number too
    // large for T comes back as an error instead of wrapping, so 4294967296 is refused for a
    // 32-bit seed.
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi)
        badValue(option, expected, v);
    return n;
}

// Refuses only an empty name. Whether the file exists or can be opened is not looked at here.
std::string fileName(const std::string& option, const std::string& v) {
    if (v.empty()) throw std::invalid_argument(option + ": needs a file name");
    return v;
}

const std::vector<OptionRow>& optionRows() {
    // Built on the first call and shared by the parser and the usage text, so the order of the
    // rows is the order in the help.
    static const std::vector<OptionRow> rows = {
        {"--headless", nullptr, "no window (renders offscreen only for a screenshot)",
         [](ProgramOptions& o, const std::string&) { o.headless = true; }},
        {"--scene", "NAME|INDEX", "start scene (default: build index 0)",
         [](ProgramOptions& o, const std::string& v) {
             // Digits alone count as a build index and skip the name check, so "12" is an index
             // while "Level12" is a name. An empty value goes to the name check too.
             const bool index = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
             if (!index) {
                 try {
                     checkAssetName(v, "scene", false);
                 } catch (const LoadError& e) {
                     // Turned into the exception type that every other row throws, with the
                     // option's name put in front, so that a caller needs to catch one type only.
                     throw std::invalid_argument(std::string("--scene: ") + e.what());
                 }
             }
             o.scene = v;
         }},
        {"--assets", "DIR", "asset folder (default: $FREEWHEEL_ASSETS, else the program's own)",
         [](ProgramOptions& o, const std::string& v) { o.assets = fileName("--assets", v); }},
        {"--prefs", "FILE", "preference database (default: $XDG_DATA_HOME/freewheel/prefs.db)",
         [](ProgramOptions& o, const std::string& v) { o.prefs = fileName("--prefs", v); }},
        {"--seconds", "S", "stop after S seconds of unscaled time",
         [](ProgramOptions& o, const std::string& v) {
             o.seconds = decimal("--seconds", v, 0, 1e9, "a number of seconds from 0 to 1e9");
         }},
        {"--seed", "N", "seed the random generator",
         [](ProgramOptions& o, const std::string& v) {
             // The type is spelled out because the plain 0 and UINT32_MAX have different types,
             // from which T could not be deduced.
             o.seed = whole<std::uint32_t>("--seed", v, 0, UINT32_MAX, "a whole number from 0 to 4294967295");
         }},
        {"--input", "FILE", "scripted input",
         [](ProgramOptions& o, const std::string& v) { o.input = fileName("--input", v); }},
        {"--clock", "\"YYYY-MM-DD HH:MM:SS\"", "start the local clock at that moment",
         [](ProgramOptions& o, const std::string& v) {
             // The parse serves only as a check here; the text itself is what the options keep.
             if (!LocalClock::parse(v)) badValue("--clock", "\"YYYY-MM-DD HH:MM:SS\"", v);
             o.clock = v;
         }},
        {"--report", "FILE", "on exit, write a JSON report",
         [](ProgramOptions& o, const std::string& v) { o.report = fileName("--report", v); }},
        {"--screenshot", "FILE", "on exit, write the last frame as PNG",
         [](ProgramOptions& o, const std::string& v) { o.screenshot = fileName("--screenshot", v); }},
        {"--size", "WxH", "window or offscreen size (default: a window fits the display, offscreen 1280x720)",
         [](ProgramOptions& o, const std::string& v) {
             const std::string expected = "WxH such as 1280x720, each from 16 to 8192";
             const std::size_t x = v.find('x');
             // whole() would quote just the half it was given, so its exception is caught and
             // thrown again with the complete value: "1280x9" is reported as '1280x9', not as '9'.
             try {
                 if (x == std::string::npos) throw std::invalid_argument(v);
                 // Split at the first 'x': "1280x720" gives "1280" and "720". A second 'x' stays
                 // in the height part, where whole() refuses it.
                 o.width = whole<int>("--size", v.substr(0, x), 16, 8192, expected);
                 o.height = whole<int>("--size", v.substr(x + 1), 16, 8192, expected);
                 // Reached only when both halves were good, so the flag is never set for half a
                 // size.
                 o.sizeGiven = true;
             } catch (const std::invalid_argument&) {
                 badValue("--size", expected, v);
             }
         }},
        {"--benchmark", nullptr, "time every frame; print the median and 99th percentile",
         [](ProgramOptions& o, const std::string&) { o.benchmark = true; }},
        {"--quality", "N", "quality level 0 (fast), 1 (every effect) or 2 (best), over the device's choice",
         [](ProgramOptions& o, const std::string& v) {
             o.quality = whole<int>("--quality", v, 0, 2, "0, 1 or 2");
         }},
        {"--services", "URL", "base address of the compliance web services (default: services.json's)",
         [](ProgramOptions& o, const std::string& v) {
             // The match is on exact lower-case prefixes.
             if (!v.starts_with("http://") && !v.starts_with("https://"))
                 badValue("--services", "an http:// or https:// address", v);
             o.services = v;
             // Trailing slashes are dropped however many there are, so an address ending in
             // "/api//" is kept ending in "/api".
             while (o.services.ends_with('/'))
                 o.services.pop_back();
         }},
        {"--appcode", "CODE", "access code of the identity check (default: services.json's)",
         [](ProgramOptions& o, const std::string& v) { o.appcode = v; }},
        {"--replay", "FILE", "play a kept ride back (its seed, scene and input)",
         [](ProgramOptions& o, const std::string& v) { o.replay = fileName("--replay", v); }},
        {"--dev", nullptr, "developer mode: the developer keys (P, Q, R) and the console work",
         [](ProgramOptions& o, const std::string&) { o.developer = true; }},
        {"--version", nullptr, "print the version and the commit, then exit",
         [](ProgramOptions& o, const std::string&) { o.version = true; }},
        {"--help", nullptr, "print this help (also -h), then exit",
         [](ProgramOptions& o, const std::string&) { o.help = true; }},
    };
    return rows;
}

} // namespace

// The option lines come from the table, so a new row shows up by itself. The prefs commands have
// no row and are written out by hand.
std::string programUsage() {
    std::string u =
        "usage: freewheel [options]\n"
        "       freewheel prefs list|get KEY|set KEY int|float|string VALUE|clear [--prefs FILE]\n"
        "options:\n";
    for (const OptionRow& row : optionRows()) {
        std::string left = std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
        // Pads the left part to 26 columns, or to two blanks past its end when it is longer: "
        // --seed N" grows from 10 to 26, while the --clock row grows from 31 to 33 and pushes its
        // help text right. The new size always exceeds the old, so nothing is cut off.
        left.resize(std::max<std::size_t>(left.size() + 2, 26), ' ');
        u += left + row.help + "\n";
    }
    return u;
}

// Every word is looked up as an option, so args must not hold the program's name. The first bad
// word ends the parse with std::invalid_argument and no options are returned. When an option is
// repeated, the later value replaces the earlier one.
ProgramOptions parseProgramOptions(const std::vector<std::string>& args) {
    ProgramOptions o;
    const auto& rows = optionRows();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The short form has no row of its own; it is mapped to the long name before the lookup.
        const std::string name = a == "-h" ? "--help" : a;
        auto row = std::find_if(rows.begin(), rows.end(), [&](const OptionRow& r) { return name == r.name; });
        // Names must match whole, so "--seed=5" is unknown; the value has to be a separate word.
        if (row == rows.end()) throw std::invalid_argument("unknown option '" + a + "'");
        if (!row->value) {
            row->store(o, {});
            continue;
        }
        if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value (" + row->value + ")");
        // The next word is taken whatever it looks like, and the increment keeps it from being
        // read as an option. That is how "--seconds -1" gets as far as the range check and is
        // refused there.
        row->store(o, args[++i]);
    }
    return o;
}

} // namespace fw
