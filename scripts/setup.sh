#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [preset]   (default preset: "default")
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libgl1-mesa-dri libegl1 libegl-mesa0
  libbullet-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libsimdjson-dev libcpp-httplib-dev
  libpq-dev postgresql
  libfontconfig-dev fonts-wqy-microhei libpng-dev zlib1g-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  clang-14 libclang-rt-14-dev clang-format-14 python3
  librsvg2-bin desktop-file-utils appstream dpkg-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

# FREEWHEEL_JOBS caps the parallel compile jobs (several builds sharing one machine).
jobs=${FREEWHEEL_JOBS:-$(nproc)}
# CI treats warnings as errors.
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake --preset "$preset" -DFREEWHEEL_WERROR="$werror" >/dev/null
# FREEWHEEL_TARGETS builds those targets only (play.sh: the game and its services); by default
# everything.
read -r -a targets <<< "${FREEWHEEL_TARGETS:-}"
cmake --build --preset "$preset" -j "$jobs" ${targets[@]:+--target "${targets[@]}"}
