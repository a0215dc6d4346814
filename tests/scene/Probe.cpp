/*
 * Registers the probe classes under the names scene files use, and filters the journal by prefix,
 * empty matching all.
 */
#include "Probe.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fwtest {

void registerProbes(fw::ClassRegistry& r) {
    r.add<Probe>("Probe");
    r.add<Quiet>("Quiet");
}

std::vector<std::string> entries(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

} // namespace fwtest
