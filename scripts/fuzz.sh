#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, ASan and UBSan) and runs
# every fuzz target for a bounded time, seeded with recorded server messages.
# Fails on any crash, leak, hang or sanitizer report.
# Usage: scripts/fuzz.sh [seconds in all, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
total=${1:-60}
scripts/build.sh fuzz
fixtures=tests/data
targets=(build/fuzz/*_fuzz)
per_target=$(( total / ${#targets[@]} ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One seed file per recorded message, a sample of every scenario.
mkdir -p "$work/seeds"
for recv in "$fixtures"/*.recv.txt; do
  name=$(basename "$recv" .recv.txt)
  awk -v dir="$work/seeds" -v name="$name" \
    'NR % 10 == 1 { f = dir "/" name "_" NR; printf "%s", $0 > f; close(f) }' "$recv"
done

# The observer reads monitor messages, one per line: a seed is a full scene
# with the three partial updates after it, wherever the recordings have one.
mkdir -p "$work/monitor_seeds"
for recording in "$fixtures"/observer/*.monitor.txt; do
  name=$(basename "$recording" .monitor.txt)
  awk -v dir="$work/monitor_seeds" -v name="$name" \
    '/\(RSG 0 1\)/ { f = dir "/" name "_" NR; left = 4 } left > 0 { print > f; if (--left == 0) close(f) }' \
    "$recording"
done

# Seeds and the longest input for each target: a full monitor scene with a
# few robots runs to tens of kilobytes, a perception message to two.
seeds_of() { case "$1" in observer_fuzz) echo "$work/monitor_seeds" ;; *) echo "$work/seeds" ;; esac; }
max_len_of() { case "$1" in observer_fuzz) echo 65536 ;; *) echo 8192 ;; esac; }

status=0
for target in "${targets[@]}"; do
  name=$(basename "$target")
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  echo "== fuzzing $name for ${per_target}s"
  if ! "$target" -max_total_time="$per_target" -timeout=5 -rss_limit_mb=2048 -max_len="$(max_len_of "$name")" \
      -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" \
      "$work/$name/corpus" "$(seeds_of "$name")" > "$work/$name/log" 2>&1; then
    tail -n 60 "$work/$name/log"
    mkdir -p build/fuzz/failures
    cp -r "$work/$name/artifacts/." build/fuzz/failures/ || true
    echo "fuzzing $name failed; inputs kept in build/fuzz/failures" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "$work/$name/log" || true
  fi
done
exit $status
