#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh default
# The verification and home scenes are not built yet, so the game starts with the ride.
exec build/freewheel --assets "$PWD/assets" --scene GamePlay "$@"
