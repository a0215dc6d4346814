#include "Probe.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fwtest {

void registerProbes(fw::ClassRegistry& r) {
    r.add<Probe>("Probe");
    r.add<Quiet>("Quiet");
}

TempAssets::TempAssets() {
    char tmpl[] = "/tmp/freewheel-assets-XXXXXX";
    dir_ = mkdtemp(tmpl);
    std::filesystem::create_directories(dir_ + "/scenes");
    std::filesystem::create_directories(dir_ + "/templates");
}

TempAssets::~TempAssets() { std::filesystem::remove_all(dir_); }

void TempAssets::write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir_ + "/" + relative) << text;
}

std::vector<std::string> entries(const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : journal())
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

} // namespace fwtest
