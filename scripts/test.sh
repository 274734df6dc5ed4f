#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test, then
# builds and runs the tests again with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# tests that run threads beside the frame with ThreadSanitizer (CRASH_SANITIZE=0 skips both
# passes), then builds the fuzz targets with clang and runs each
# for a fixed, short number of runs over its corpus (CRASH_FUZZ=0 skips that pass; for long
# runs see scripts/fuzz.sh). Screenshot tests need a display: when there is none, a private
# Xvfb is started for them.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"

cmake --preset debug -S "$root" >/dev/null
cmake --build "$root/build/debug" -j "$(nproc)"

xvfb_pid=""
if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY="$display"
  sleep 1
fi
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT

ctest --test-dir "$root/build/debug" --output-on-failure -j "$(nproc)" --timeout 600

if [ "${CRASH_SANITIZE:-1}" != "0" ]; then
  cmake --preset asan -S "$root" >/dev/null
  cmake --build "$root/build/asan" -j "$(nproc)"
  ctest --test-dir "$root/build/asan" --output-on-failure -j "$(nproc)" --timeout 900

  # ThreadSanitizer over the tests that run threads beside the frame (label "threads"): the
  # preset filters them and names the suppressions of code outside the project.
  cmake --preset tsan -S "$root" >/dev/null
  cmake --build "$root/build/tsan" -j "$(nproc)" --target thread_tests
  (cd "$root" && ctest --preset tsan -j "$(nproc)" --timeout 900)
fi

if [ "${CRASH_FUZZ:-1}" != "0" ]; then
  cmake --preset fuzz -S "$root" >/dev/null
  cmake --build "$root/build/fuzz" -j "$(nproc)"
  ctest --test-dir "$root/build/fuzz" --output-on-failure -j "$(nproc)" --timeout 900
fi
