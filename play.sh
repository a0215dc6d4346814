#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh default
# The home scene is not built yet, so the game starts with the ride. Its buttons would write
# "x" = 3.73 (no saved position) before a ride starts; do the same, so that a new ride begins at
# the start of the track rather than at a save point of an earlier one.
build/freewheel prefs set x float 3.73 >/dev/null
exec build/freewheel --assets "$PWD/assets" --scene GamePlay "$@"
