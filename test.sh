#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and runs the whole test suite.
# Usage: ./test.sh [preset]   (default preset: "default"; "asan" for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")"
preset="${1:-default}"
scripts/setup.sh "$preset"
ctest --preset "$preset" -j "$(nproc)"
