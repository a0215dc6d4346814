#pragma once
// Where the compliance web services are and how the game introduces itself to them.
//
// Read from services.json beside the assets; the command line may override each value.
#include <string>

namespace fw {

class Log;

struct ServiceSettings {
    std::string verificationBase = "http://127.0.0.1:8082"; // scheme, host and port; "/nidCard" follows
    std::string playRecordBase = "http://127.0.0.1:8082";   // "/verified/…php" follows
    std::string appcode = "d83b0e7a61c4f9250ab7e3c1d06f8b42";
    std::string gameId = "rw4kt7zqh0gc3vbs9jf2np5xm8ed1loi"; // used when the build has no identifier
    double timeoutSeconds = 5;                               // per request, connecting included

    /// The settings in FILE over the defaults. A missing file keeps the defaults quietly; a
    /// file that is not a JSON object, or holds a value of the wrong type, is logged and its
    /// values are ignored (the file name is logged, never a value).
    static ServiceSettings load(const std::string& file, Log& log);
};

} // namespace fw
