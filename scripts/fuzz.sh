#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for MINUTES minutes each, all in parallel, over
# its seed corpus and the working corpus the brief runs of `make test` have grown.
#   scripts/fuzz.sh [-m MINUTES] [-b BUILD_DIR] [TARGET ...]     (MINUTES default 30)
# Each target's log goes to BUILD_DIR/fuzz/logs/TARGET.log, what it finds to
# BUILD_DIR/fuzz/artifacts/TARGET/. The summary gives each target's executions and findings;
# the exit code is 1 when any target found a crash, leak or timeout.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=${FUZZ_MINUTES:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}
while getopts "m:b:" opt; do
  case $opt in
    m) minutes=$OPTARG ;;
    b) build=$OPTARG ;;
    *) echo "usage: $0 [-m MINUTES] [-b BUILD_DIR] [TARGET ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMILIM_FUZZ=ON \
    -DMILIM_WERROR=ON >/dev/null
fi
cmake --build "$build" --target milim_fuzzers -j "$(nproc)" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build/fuzz" >&2; exit 2; }

seconds=$((minutes * 60))
logs="$build/fuzz/logs"
mkdir -p "$logs"
pids=()
for t in "${targets[@]}"; do
  exe="$build/fuzz/fuzz_$t"
  [ -x "$exe" ] || { echo "no fuzz target '$t'" >&2; exit 2; }
  work="$build/fuzz/work/$t"
  artifacts="$build/fuzz/artifacts/$t"
  mkdir -p "$work" "$artifacts"
  echo "fuzzing $t for $minutes min (log: $logs/$t.log)"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$t" >"$logs/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || failed=1
done

printf '\n%-22s %14s %10s %8s  %s\n' target executions exec/s corpus findings
for t in "${targets[@]}"; do
  log="$logs/$t.log"
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  rate=$(grep -m1 'stat::average_exec_per_sec' "$log" | awk '{print $2}')
  corpus=$(find "$build/fuzz/work/$t" -type f | wc -l)
  found=$(find "$build/fuzz/artifacts/$t" -type f | wc -l)
  printf '%-22s %14s %10s %8s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "$corpus" "$found"
done
exit $failed
