// Linked into every test program: headless video and silent audio unless the caller chose
// otherwise, and what the sanitizer build's leak checker does here (see CMakeLists.txt).
#include <cstdlib>

extern "C" const char* __lsan_default_options() {
    return FREEWHEEL_LSAN_OPTIONS;
}

namespace {

const bool kHeadless = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

} // namespace
