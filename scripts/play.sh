#!/usr/bin/env bash
# Installs what is missing, builds the release game and plays it (extra arguments are passed
# to the game, e.g. --headless --frames 600).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
cmake --preset release -S "$root" >/dev/null
cmake --build "$root/build/release" --target crashgame
exec "$root/build/release/src/app/crashgame" "$@"
