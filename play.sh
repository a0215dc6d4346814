#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh default
exec build/freewheel --assets "$PWD/assets" "$@"
