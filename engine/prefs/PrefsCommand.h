#pragma once
// `freewheel prefs list|get KEY|set KEY int|float|string VALUE|clear [--prefs FILE]`: reads and
// edits the preference store without starting the game.
#include <iosfwd>
#include <string>
#include <vector>

namespace fw {

/// Runs the command; args are the words after "prefs", with --prefs FILE anywhere (default:
/// defaultPrefsPath()). Returns the exit status: 0 done, 1 the key is missing or nothing could be
/// saved, 2 bad usage (nothing is opened then).
int runPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace fw
