#!/usr/bin/env bash
# Builds the player and runs the whole test suite twice: in the normal build
# and under AddressSanitizer and UndefinedBehaviorSanitizer.
#
# The field tests (ctest labels "field" and "field071") play on the real
# simulator. It is built first by scripts/simulator.sh when its source is
# found (../shared/simulator beside the checkout, or KVTN_SIM_SOURCE);
# without one the field tests report themselves skipped. They run in the
# normal build only: under the sanitizers the players are too slow for
# real-time physics.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
echo "== format"
scripts/format.sh --check
jobs=$(nproc)

# The field tests play on 0.6.5 (label "field") and on 0.7.1 at its own
# 30 x 20 field (label "field071"): each version whose source is found is
# built. A build takes one to one and a half minutes on 15 cores and four to
# eight on two. With cores to spare the builds run beside the player's build,
# their progress kept in files and shown once the player is built.
sim_pids=()
sim_versions=()
mkdir -p build
trap 'for p in "${sim_pids[@]}"; do kill -TERM -- "-$p" 2>/dev/null || true; done' EXIT
# A source given in KVTN_SIM_SOURCE is the one built, whatever its version.
if [ -n "${KVTN_SIM_SOURCE:-}" ]; then versions=(given); else versions=(0.6.5 0.7.1); fi
for version in "${versions[@]}"; do
  pick=()
  [ "$version" = given ] || pick=(--version="$version")
  if sim_source=$(scripts/simulator.sh source "${pick[@]}"); then
    if [ "$jobs" -ge 8 ]; then
      echo "== simulator $version build (from $sim_source, beside the player's build)"
      # In a process group of its own, which an early end of this run stops whole.
      setsid scripts/simulator.sh build "${pick[@]}" >"build/simulator-$version-build.out" 2>&1 &
      sim_pids+=("$!")
      sim_versions+=("$version")
    else
      echo "== simulator $version build (from $sim_source)"
      scripts/simulator.sh build "${pick[@]}"
    fi
  elif scripts/simulator.sh path "${pick[@]}" >/dev/null; then
    echo "== simulator $version: no source found, using the one built in $(scripts/simulator.sh path "${pick[@]}")"
  else
    echo "== simulator $version: no source found (../shared/simulator/ beside the checkout, or" \
      "KVTN_SIM_SOURCE) and none built: its field tests will be reported as skipped"
  fi
done

for cfg in release asan; do
  echo "== $cfg build"
  scripts/build.sh "$cfg"
  for i in "${!sim_pids[@]}"; do
    sim_status=0
    wait "${sim_pids[$i]}" || sim_status=$?
    echo "== simulator ${sim_versions[$i]} build"
    cat "build/simulator-${sim_versions[$i]}-build.out"
    [ "$sim_status" -eq 0 ] || exit "$sim_status"
  done
  sim_pids=()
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
