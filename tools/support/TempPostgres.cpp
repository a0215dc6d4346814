/*
 * Runs a throwaway PostgreSQL server as a child process, with its data and log in one temporary
 * folder. The constructor picks the installed version, makes the folder, runs initdb and calls
 * start(), which returns once the server answers. runAs() launches both programs, waiting for
 * initdb but not for the server. server_ holds a process id only while a started server has not
 * been stopped, which lets stop() be repeated and the destructor follow an earlier stop().
 */
#include "tools/support/TempPostgres.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tools/support/FreePort.h"

namespace services {

namespace fs = std::filesystem;

namespace {

/// The last lines of a log, for an error message.
std::string tail(const fs::path& log) {
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string out;
    // Ten lines start at index 2, which leaves the last eight.
    for (std::size_t i = lines.size() > 8 ? lines.size() - 8 : 0; i < lines.size(); ++i)
        out += "\n  " + lines[i];
    return out;
}

} // namespace

fs::path TempPostgres::binDir() {
    fs::path best;
    int bestVersion = -1;
    std::error_code ec;
    // With the error code given, a missing folder yields an empty range instead of an exception,
    // and the result stays empty.
    for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        // Versions compare as numbers, so 16 beats 9, which a comparison of the names would get
        // wrong.
        const int version = std::atoi(entry.path().filename().c_str());
        if (version > bestVersion && fs::exists(entry.path() / "bin" / "initdb") &&
            fs::exists(entry.path() / "bin" / "postgres")) {
            best = entry.path() / "bin";
            bestVersion = version;
        }
    }
    return best;
}

TempPostgres::TempPostgres() : bin_(binDir()) {
    if (bin_.empty())
        throw std::runtime_error("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
    std::string t = (fs::temp_directory_path() / "freewheel-postgres-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer.
    if (!mkdtemp(t.data())) throw std::runtime_error("cannot create a temporary folder");
    dir_ = t;
    uid_ = geteuid();
    gid_ = getegid();
    if (uid_ == 0) {
        const passwd* user = getpwnam("postgres");
        if (!user) user = getpwnam("nobody");
        if (!user)
            throw std::runtime_error("running as root, and there is neither a postgres nor a nobody user");
        uid_ = user->pw_uid;
        gid_ = user->pw_gid;
        // mkdtemp gives access to the owner alone, so without this the server's user could not
        // enter the folder.
        if (chown(dir_.c_str(), uid_, gid_) != 0)
            throw std::runtime_error("cannot hand the folder to the server's user");
    }
    if (runAs({"initdb", "-D", (dir_ / "data").string(), "-U", "freewheel", "--auth=trust", "-E", "UTF8",
               "--no-locale", "--no-sync", "--no-instructions"},
              true) != 0)
        throw std::runtime_error("initdb failed:" + tail(dir_ / "server.log"));
    // Three attempts at most, each with a newly chosen port; the last failure goes to the caller.
    for (int attempt = 0;; ++attempt) {
        port_ = unusedLoopbackPort();
        try {
            start();
            return;
        } catch (const std::exception&) {
            // Someone took the port between our look and the server's bind.
            if (attempt == 2) throw;
        }
    }
}

TempPostgres::~TempPostgres() {
    stop(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string TempPostgres::url(const std::string& database) const {
    return "postgresql://freewheel@127.0.0.1:" + std::to_string(port_) + "/" + database;
}

std::string TempPostgres::createDatabase(const std::string& name) {
    PGconn* c = PQconnectdb(url().c_str());
    PGresult* r = PQexec(c, ("CREATE DATABASE \"" + name + "\"").c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // The message belongs to the connection, so it is copied before PQfinish frees it.
    const std::string why = PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
    if (!ok) throw std::runtime_error("cannot create database " + name + ": " + why);
    return url(name);
}

void TempPostgres::stop(bool crash) {
    // This also protects the kill below: a process id of -1 would signal every process the caller
    // may signal.
    if (server_ <= 0) return;
    // SIGINT makes PostgreSQL disconnect its clients and shut down cleanly; SIGQUIT makes it quit
    // without a checkpoint.
    kill(server_, crash ? SIGQUIT : SIGINT);
    int status = 0;
    // Waiting reaps the child and ensures it has ended before a restart or the removal of its
    // folder.
    waitpid(server_, &status, 0);
    server_ = -1;
}

void TempPostgres::start() {
    server_ = -1;
    const pid_t pid = runAs({"postgres", "-D", (dir_ / "data").string(), "-p", std::to_string(port_), "-c",
                             "listen_addresses=127.0.0.1", "-c", "unix_socket_directories=", "-c",
                             "max_connections=200", "-c", "shared_buffers=32MB"},
                            false);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (PQping(url().c_str()) != PQPING_OK) {
        int status = 0;
        // With WNOHANG this returns 0 while the server runs and its id once it has ended, so an
        // early failure is reported without waiting out the minute.
        if (waitpid(pid, &status, WNOHANG) == pid)
            throw std::runtime_error("the PostgreSQL server ended at start:" + tail(dir_ / "server.log"));
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGQUIT);
            waitpid(pid, &status, 0);
            throw std::runtime_error("the PostgreSQL server did not start within a minute:" +
                                     tail(dir_ / "server.log"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Set only after the server answers. Both failure paths above have already reaped the process,
    // so stop() has nothing left to do after them.
    server_ = pid;
}

int TempPostgres::runAs(const std::vector<std::string>& args, bool wait) {
    std::vector<std::string> argv = args;
    argv[0] = (bin_ / args[0]).string();
    // The parent opens the log, so the server's user needs no right to create it. O_CLOEXEC closes
    // this descriptor at execv, while the copies on 1 and 2 stay open.
    const int log = open((dir_ / "server.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(log, 1);
        dup2(log, 2);
        const int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        if (chdir(dir_.c_str()) != 0) _exit(126);
        // The order matters: after setuid the process may no longer change its groups. The prctl
        // call below has to follow, since a change of user clears the death signal.
        if (getuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(gid_) != 0 || setuid(uid_) != 0))
            _exit(126);
        // The server goes with the program that started it, however that ends.
        prctl(PR_SET_PDEATHSIG, SIGQUIT);
        // If the parent ended before prctl took effect, no signal would come; a different parent
        // id reveals that.
        if (getppid() != parent) _exit(1);
        std::vector<char*> cargv;
        for (auto& a : argv)
            cargv.push_back(a.data());
        cargv.push_back(nullptr);
        execv(cargv[0], cargv.data());
        // Reached only when execv fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, so its output does not appear twice.
        _exit(127);
    }
    close(log);
    if (!wait) return pid;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and gives -1, which initdb's caller treats as
    // failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace services
