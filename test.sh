#!/usr/bin/env bash
# Builds the player and runs the whole test suite twice: in the normal build
# and under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# The field tests (ctest label "field") play on the real simulator. It is
# built first by scripts/simulator.sh when its source is found
# (../shared/simulator beside the checkout, or KVTN_SIM_SOURCE); without one
# the field tests report themselves skipped. They run in the normal build
# only: under the sanitizers the players are too slow for real-time physics.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
echo "== format"
scripts/format.sh --check
jobs=$(nproc)

# The simulator's build takes one and a half minutes on 15 cores and eight on
# two. With cores to spare it runs beside the player's build, its progress
# kept in a file and shown once the player is built.
sim_pid=
sim_out=build/simulator-build.out
mkdir -p build
if sim_source=$(scripts/simulator.sh source); then
  if [ "$jobs" -ge 8 ]; then
    echo "== simulator build (from $sim_source, beside the player's build)"
    # In a process group of its own, which an early end of this run stops whole.
    setsid scripts/simulator.sh build >"$sim_out" 2>&1 &
    sim_pid=$!
    trap '[ -z "$sim_pid" ] || kill -TERM -- "-$sim_pid" 2>/dev/null || true' EXIT
  else
    echo "== simulator build (from $sim_source)"
    scripts/simulator.sh build
  fi
elif scripts/simulator.sh path >/dev/null; then
  echo "== simulator: no source found, using the one built in $(scripts/simulator.sh path)"
else
  echo "== simulator: no source found (../shared/simulator/ beside the checkout, or KVTN_SIM_SOURCE)" \
    "and none built: the field tests will be reported as skipped"
fi

for cfg in release asan; do
  echo "== $cfg build"
  scripts/build.sh "$cfg"
  if [ -n "$sim_pid" ]; then
    sim_status=0
    wait "$sim_pid" || sim_status=$?
    sim_pid=
    echo "== simulator build"
    cat "$sim_out"
    [ "$sim_status" -eq 0 ] || exit "$sim_status"
  fi
  echo "== $cfg tests"
  if [ "$cfg" = release ]; then
    (cd "build/$cfg" && ctest --output-on-failure -j "$jobs")
  else
    (cd "build/$cfg" && ctest --output-on-failure -j "$jobs" -LE field)
  fi
done
# A short run of every fuzz target, when the fuzzing set-up is there.
if [ -f scripts/fuzz.sh ]; then
  echo "== fuzz"
  bash scripts/fuzz.sh
fi
