/*
 * Answers for the desktop what is asked of the device: build name, memory, screen sleep and
 * opening links. When headless, requests are still recorded but SDL and the browser are left
 * alone. An opened link starts a child process, whose id is kept until a later openUrl or the
 * destructor finds it ended; neither waits for it.
 */
#include "engine/app/Device.h"

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fw {
namespace {

#ifdef FREEWHEEL_BUILD_ID
constexpr const char* kBuildIdentifier = FREEWHEEL_BUILD_ID;
#else
constexpr const char* kBuildIdentifier = "freewheel-dev";
#endif

int installedMemoryMB() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Multiplied in 64 bits before the division: 4194304 pages of 4096 bytes give 16384 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

} // namespace

DesktopDevice::DesktopDevice() : buildIdentifier_(kBuildIdentifier), memoryMB_(installedMemoryMB()) {}

DesktopDevice::~DesktopDevice() {
    reapChildren();
}

void DesktopDevice::setScreenSleepTimeout(int timeout) {
    sleepTimeout_ = timeout;
    if (headless_ || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (timeout == kNeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

void DesktopDevice::openUrl(std::string_view url) {
    openedUrls_.emplace_back(url);
    reapChildren();
    // A leading '-' would reach xdg-open as an option.
    if (headless_ || url.empty() || url.front() == '-') return;
    std::string program = "xdg-open";
    std::string argument(url);
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) children_.push_back(pid);
}

void DesktopDevice::reapChildren() {
    // With WNOHANG a result of 0 means still running; an ended child gives its id and an error
    // gives -1, and both are dropped from the list.
    std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

} // namespace fw
