/*
 * Turns the words of a shell command into one operation on the preference database and an exit
 * status. The words pass through two gates, one that separates options from words and one that
 * checks the command and parses any value, and either can end the run with a status before the
 * disk is touched. After that the store is opened, one small function does the work, and the
 * status is settled. The store's setters return nothing, so failures are noticed by watching
 * whether its log has grown since it was opened.
 */
#include "engine/prefs/PrefsCommand.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>

#include "engine/app/Log.h"
#include "engine/app/Utf8Text.h"
#include "engine/prefs/SqlitePreferences.h"

namespace fw {

namespace {

constexpr std::string_view kUsage = "usage: freewheel prefs list [--prefs FILE]\n"
                                    "       freewheel prefs get KEY [--prefs FILE]\n"
                                    "       freewheel prefs set KEY int|float|string VALUE [--prefs FILE]\n"
                                    "       freewheel prefs clear [--prefs FILE]\n";

// The text of a key or value on one line of `list`.
std::string escaped(std::string_view s) {
    // The backslash is escaped too, so the result can be read back without doubt: a real tab
    // becomes \t, while a typed backslash followed by t becomes \\t.
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The value typed for `set`, or an error message.
struct ParsedValue {
    PrefEntry entry;
    // Empty means that entry is usable. The entry's own key stays empty, as the key travels
    // separately.
    std::string error;
};

ParsedValue parseValue(std::string_view kind, std::string_view text) {
    ParsedValue p;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (kind == "int") {
        p.entry.kind = PrefEntry::Kind::Int;
        // The parse must consume the whole text: "12x" yields 12 but stops at the x, so it is
        // refused. "3000000000" is read to its end and gets the range message, while "3000000000x"
        // is simply not an int. Leading spaces and a plus sign are refused as well.
        auto [end, ec] = std::from_chars(first, last, p.entry.i);
        if (ec == std::errc::result_out_of_range && end == last)
            p.error = quoted + " is out of range for an int (-2147483648 to 2147483647)";
        else if (ec != std::errc{} || end != last || text.empty())
            p.error = quoted + " is not an int";
    } else if (kind == "float") {
        p.entry.kind = PrefEntry::Kind::Float;
        // Exponents are accepted, so "1e3" gives 1000, and "1e99" is out of range. The words "inf"
        // and "nan" parse without error here, which is why a separate finiteness test follows.
        auto [end, ec] = std::from_chars(first, last, p.entry.f);
        if (ec == std::errc::result_out_of_range && end == last)
            p.error = quoted + " is out of range for a float";
        else if (ec != std::errc{} || end != last || text.empty())
            p.error = quoted + " is not a float";
        // No reader of the store has a meaning for these; a NaN play time lifted a day's limit.
        else if (!std::isfinite(p.entry.f))
            p.error = quoted + " is not a finite float";
    } else if (kind == "string") {
        p.entry.kind = PrefEntry::Kind::String;
        p.entry.s = text;
        if (!isValidUtf8(text)) p.error = "the value is not valid UTF-8";
    } else {
        p.error = "unknown kind \"" + std::string(kind) + "\" (use int, float or string)";
    }
    return p;
}

int usageError(std::ostream& err, std::string_view message) {
    err << "freewheel prefs: " << message << "\n" << kUsage;
    return 2;
}

// Splits the words from the options; the status to stop with on --help or a bad option.
std::optional<int> readOptions(const std::vector<std::string>& args, std::vector<std::string_view>& words,
                               std::optional<std::string>& path, std::ostream& out, std::ostream& err) {
    // Only a double dash marks an option, so `set lives int -5` works as typed. A word that itself
    // begins with two dashes has to come after a bare "--".
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (optionsEnded || !a.starts_with("--")) {
            // These are views into the strings of args, which must outlive words.
            words.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--prefs") {
            if (i + 1 == args.size()) return usageError(err, "--prefs needs a file");
            // The next argument is taken as the file whatever it looks like, even "--help". When
            // the option is repeated, the last one wins.
            path = args[++i];
        } else if (a.starts_with("--prefs=")) {
            path = std::string(a.substr(8));
        } else if (a == "--help") {
            out << kUsage;
            return 0;
        } else {
            return usageError(err, "unknown option " + std::string(a));
        }
    }
    // Tested after the loop so that one check covers both `--prefs=` and an empty argument after
    // `--prefs`.
    if (path && path->empty()) return usageError(err, "--prefs needs a file");
    if (words.empty()) return usageError(err, "no command given");
    return std::nullopt;
}

// Checks the whole command before anything is opened, so that a typo creates no file; the
// status to stop with when the words are wrong.
std::optional<int> checkCommand(const std::vector<std::string_view>& words, ParsedValue& value,
                                std::ostream& err) {
    // Needs at least one word; readOptions has already stopped the run when there is none.
    const std::string_view command = words[0];
    const std::size_t operands = words.size() - 1;
    auto wrongCount = [&](std::string_view form) {
        return usageError(err, "wrong number of words for " + std::string(command) + " (" +
                                   std::string(form) + ")");
    };
    if (command == "list" || command == "clear") {
        if (operands != 0) return wrongCount(command);
    } else if (command == "get") {
        if (operands != 1) return wrongCount("get KEY");
    } else if (command == "set") {
        if (operands != 3) return wrongCount("set KEY int|float|string VALUE");
        if (words[1].empty()) return usageError(err, "the key must not be empty");
        if (!isValidUtf8(words[1])) return usageError(err, "the key is not valid UTF-8");
        // Only `set` fills value; for the other commands it keeps its defaults and is not read.
        value = parseValue(words[2], words[3]);
        if (!value.error.empty()) return usageError(err, value.error);
    } else {
        return usageError(err, "unknown command \"" + std::string(command) + "\"");
    }
    return std::nullopt;
}

void list(Preferences& store, std::ostream& out) {
    // Tabs separate the columns and a newline ends the entry, so both are escaped inside keys and
    // string values.
    for (const PrefEntry& e : store.entries())
        out << escapeInvalidUtf8(escaped(e.key)) << '\t' << kindName(e.kind) << '\t'
            << escapeInvalidUtf8(escaped(e.valueText())) << '\n';
}

int get(Preferences& store, std::string_view key, const std::string& file, std::ostream& out,
        std::ostream& err) {
    // Searches the full listing because the typed getters need the kind in advance and answer a
    // mismatch with a default, which would hide a missing key. The value is printed without the
    // backslash escapes of `list`, so a string with newlines spans several lines.
    int status = 1;
    for (const PrefEntry& e : store.entries()) {
        if (e.key == key) {
            out << escapeInvalidUtf8(e.valueText()) << '\n';
            status = 0;
        }
    }
    if (status)
        err << "freewheel prefs: no key \"" << escapeInvalidUtf8(key) << "\" in " << escapeInvalidUtf8(file)
            << "\n";
    return status;
}

void set(Preferences& store, const std::string& key, const PrefEntry& value) {
    switch (value.kind) {
    case PrefEntry::Kind::Int:
        store.setInt(key, value.i);
        break;
    case PrefEntry::Kind::Float:
        store.setFloat(key, value.f);
        break;
    case PrefEntry::Kind::String:
        store.setString(key, value.s);
        break;
    }
}

} // namespace

int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string_view> words;
    std::optional<std::string> path;
    if (const auto stop = readOptions(args, words, path, out, err)) return *stop;
    ParsedValue value;
    if (const auto stop = checkCommand(words, value, err)) return *stop;
    const std::string_view command = words[0];

    const std::string file = path ? *path : defaultPrefsPath();
    // Only `set` makes a store; the others find nothing in a file that is not there, and must not
    // leave one (or its folders) behind.
    std::error_code ec;
    // With an error code passed, exists does not throw; a path that cannot be examined counts as
    // absent.
    if (command != "set" && !std::filesystem::exists(file, ec)) {
        if (command == "get") {
            err << "freewheel prefs: no key \"" << escapeInvalidUtf8(words[1]) << "\" in "
                << escapeInvalidUtf8(file) << " (no such file)\n";
            return 1;
        }
        // Listing or clearing a store that does not exist succeeds with nothing to do.
        return 0;
    }
    // Declared before the store, and so destroyed after it: the store may still write to the log
    // while it closes.
    Log log;
    log.setEcho(false);
    // tryOpen gives null on failure, whereas open would fall back to a store in memory and a `set`
    // would seem to succeed and then be lost.
    auto store = SqlitePreferences::tryOpen(file, log);
    // Index of the first log line not yet printed. Lines from opening, such as a damaged file
    // being moved aside, are shown but do not make the command fail: with one such line this is 1,
    // and only a second line changes the status.
    std::size_t reported = 0;
    auto printLog = [&] {
        for (; reported < log.lines().size(); ++reported)
            err << log.lines()[reported] << "\n";
    };
    printLog();
    if (!store) {
        err << "freewheel prefs: cannot use " << file << "\n";
        return 1;
    }

    int status = 0;
    if (command == "list")
        list(*store, out);
    else if (command == "get")
        status = get(*store, words[1], file, out, err);
    else if (command == "clear")
        store->deleteAll();
    else
        set(*store, std::string(words[1]), value.entry);
    // The store reports a failed read or write in the log.
    if (reported < log.lines().size()) {
        // A logged failure overrides the status, so a `set` on a read-only file ends with 1
        // although set itself reports nothing.
        printLog();
        return 1;
    }
    return status;
}

} // namespace fw
