#pragma once
// What this build of the program is, as the build system wrote it.
#include <string_view>

namespace fw {

std::string_view programVersion(); // the project's version, e.g. "0.1.0"
std::string_view programCommit();  // the source's git commit, "unknown" outside a checkout

} // namespace fw
