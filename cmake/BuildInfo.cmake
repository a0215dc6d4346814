# Writes the program's version and commit into OUT (run at every build, see CMakeLists.txt). The
# file is rewritten only when its text changes, so that a build without a new commit recompiles
# nothing. Without git, or outside a checkout, the commit is "unknown" unless COMMIT is given.
if(NOT COMMIT)
  # Only the source's own checkout counts, not one that happens to hold an unpacked copy.
  execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --show-toplevel --short=12 HEAD
                  OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  set(COMMIT unknown)
  if(NOT failed)
    string(REPLACE "\n" ";" answer "${answer}")
    list(GET answer 0 top)
    list(GET answer 1 head)
    file(REAL_PATH "${SOURCE_DIR}" source)
    file(REAL_PATH "${top}" top)
    if(top STREQUAL source)
      set(COMMIT "${head}")
    endif()
  endif()
endif()
set(text "// Written by cmake/BuildInfo.cmake at build time.
#include \"engine/app/BuildInfo.h\"

std::string_view fw::programVersion() { return \"${VERSION}\"; }
std::string_view fw::programCommit() { return \"${COMMIT}\"; }
")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
