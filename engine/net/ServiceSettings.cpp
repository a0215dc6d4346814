/*
 * Reads the service settings from a JSON file, all or nothing. Values go into a copy of the
 * defaults, and that copy is returned only when each one passes its check.
 */
#include "engine/net/ServiceSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/app/Log.h"
#include "engine/net/Json.h"

namespace fw {

ServiceSettings ServiceSettings::load(const std::string& file, Log& log) {
    ServiceSettings s;
    if (!std::filesystem::exists(file)) return s;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto j = parseJsonObject(text.str());
    if (!j) {
        log.write("Services: " + file + " is not a JSON object; the built-in settings stay");
        return s;
    }
    ServiceSettings read = s;
    auto readText = [&](const char* key, std::string& into) {
        auto it = j->find(key);
        // A missing member is no error; the default stays.
        if (it == j->end()) return true;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return true;
    };
    bool ok = readText("verificationService", read.verificationBase) &&
              readText("playRecordService", read.playRecordBase) && readText("appcode", read.appcode) &&
              readText("gameId", read.gameId);
    if (auto it = j->find("timeoutSeconds"); ok && it != j->end()) {
        // is_number comes first because get<double> throws on a string. A time-out of 0 or 601
        // rejects the whole file, valid texts included.
        ok = it->is_number() && it->get<double>() > 0 && it->get<double>() <= 600;
        if (ok) read.timeoutSeconds = it->get<double>();
    }
    if (!ok) {
        log.write("Services: " + file + " holds a value of the wrong type; the built-in settings stay");
        return s;
    }
    return read;
}

} // namespace fw
