#!/usr/bin/env bash
# Builds the player and runs the whole test suite twice: in the normal build
# and under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
echo "== format"
scripts/format.sh --check
jobs=$(nproc)
for cfg in release asan; do
  echo "== $cfg build"
  scripts/build.sh "$cfg"
  echo "== $cfg tests"
  (cd "build/$cfg" && ctest --output-on-failure -j "$jobs")
done
# A short run of every fuzz target, when the fuzzing set-up is there.
if [ -f scripts/fuzz.sh ]; then
  echo "== fuzz"
  bash scripts/fuzz.sh
fi
