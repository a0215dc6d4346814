#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
# Playing needs the game only: the tests and benchmarks are built by ./test.sh.
FREEWHEEL_TARGET=freewheel scripts/setup.sh default
# The verification scene is not built yet, so the game starts at the home scene.
exec build/freewheel --assets "$PWD/assets" --scene MainMenu "$@"
