#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing (clang 14 and its
# runtime libraries build the fuzz targets).
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config python3
  libbullet-dev libsqlite3-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libstb-dev fonts-dejavu-core libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
