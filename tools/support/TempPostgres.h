#pragma once
// A PostgreSQL server of its own in a temporary folder on a free loopback port, for the services'
// tests and the load tool. The server refuses to run as root, so under root it runs as the
// "postgres" user (or "nobody").
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace services {

class TempPostgres {
  public:
    /// The folder holding initdb and postgres (the newest installed version), empty when
    /// PostgreSQL is not installed.
    static std::filesystem::path binDir();

    /// Creates the cluster and starts the server; throws std::runtime_error with the reason.
    TempPostgres();
    /// Stops the server and removes the folder.
    ~TempPostgres();
    TempPostgres(const TempPostgres&) = delete;
    TempPostgres& operator=(const TempPostgres&) = delete;

    /// The address of a database on the server ("postgres" is always there).
    std::string url(const std::string& database = "postgres") const;
    /// Creates an empty database and returns its address.
    std::string createDatabase(const std::string& name);
    /// Ends the server: `crash` kills it as a power cut would end its processes (the next start
    /// recovers from its log); otherwise it shuts down cleanly.
    void stop(bool crash);
    /// Starts the server again on the same port and waits until it accepts connections. The
    /// server ends with the thread that started it (so that no server outlives its program):
    /// start it from one that lives as long.
    void start();
    int port() const { return port_; }

  private:
    /// Runs a program of binDir() as the server's user, its output in the folder's log; returns
    /// its exit status when `wait`, its process id otherwise.
    int runAs(const std::vector<std::string>& args, bool wait);

    std::filesystem::path dir_;
    std::filesystem::path bin_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    int port_ = 0;
    pid_t server_ = -1;
};

} // namespace services
