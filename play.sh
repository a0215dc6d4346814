#!/usr/bin/env bash
# Sets everything up on a fresh Debian machine, builds, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
# Playing needs the game and its services only: the tests and benchmarks are built by ./test.sh.
FREEWHEEL_TARGETS="freewheel freewheel-services" scripts/setup.sh default
# The compliance web services run on loopback for as long as the game does.
data="${XDG_DATA_HOME:-$HOME/.local/share}/freewheel"
mkdir -p "$data"
coproc services { exec build/freewheel-services --port 0 --db "$data/services.db"; }
services_pid=$services_PID
trap 'kill "$services_pid" 2>/dev/null; wait "$services_pid" 2>/dev/null || true' EXIT
read -r line <&"${services[0]}" || { echo "play.sh: the services did not start" >&2; exit 1; }
url="${line#listening on }"
build/freewheel --assets "$PWD/assets" --services "$url" "$@"
