#!/usr/bin/env bash
# Runs the fuzz targets for as long as asked, side by side, one process each:
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default: 600 s; every target)
# Targets: record, remote_config, referrer, asset. Builds the fuzz preset (clang, libFuzzer,
# AddressSanitizer, UBSan) first. Each target starts from its seeds in fuzz/corpus/<target>
# (and the asset loader also from assets/); the inputs it finds collect in
# build/fuzz/found/<target>, its findings (crash-*, leak-*, timeout-*, oom-*) in
# build/fuzz/findings/<target>/, and its log in build/fuzz/<target>.log. A finding, once its
# fault is mended, becomes a corpus file in fuzz/corpus/<target>/ and a row in that reader's
# test table.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-600}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(record remote_config referrer asset)

"$root/scripts/setup.sh"
cmake --preset fuzz -S "$root" >/dev/null
cmake --build "$root/build/fuzz" -j "$(nproc)" --target "${targets[@]/%/_fuzzer}"

pids=()
for t in "${targets[@]}"; do
  found="$root/build/fuzz/found/$t"
  findings="$root/build/fuzz/findings/$t"
  mkdir -p "$found" "$findings"
  seeds=("$root/fuzz/corpus/$t")
  [ "$t" = asset ] && seeds+=("$root/assets")
  "$root/build/fuzz/fuzz/${t}_fuzzer" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$found" "${seeds[@]}" >"$root/build/fuzz/$t.log" 2>&1 &
  pids+=($!)
  echo "fuzzing $t for $seconds s (log: build/fuzz/$t.log)"
done

status=0
for i in "${!pids[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result="no finding"; else result="FINDING (see build/fuzz/findings/$t/)"; status=1; fi
  runs="$(grep -Eo 'stat::number_of_executed_units: *[0-9]+' "$root/build/fuzz/$t.log" | grep -Eo '[0-9]+$' || echo '?')"
  echo "$t: $runs runs in $seconds s, $result"
done
exit "$status"
