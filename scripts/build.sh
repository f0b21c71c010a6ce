#!/usr/bin/env bash
# Configures and builds one configuration: release (default), asan or fuzz.
# Usage: scripts/build.sh [release|asan|fuzz]
set -euo pipefail
cd "$(dirname "$0")/.."
cfg=${1:-release}
case "$cfg" in
  release) flags=() ;;
  asan)    flags=(-DKVTN_SANITIZE=ON) ;;
  fuzz)    flags=(-DKVTN_SANITIZE=ON -DKVTN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "unknown configuration: $cfg" >&2; exit 2 ;;
esac
if [ ! -f "build/$cfg/build.ninja" ]; then
  cmake -S . -B "build/$cfg" -G Ninja "${flags[@]}" >/dev/null
fi
# A test translation unit with GoogleTest and Asio takes about half a gigabyte
# under the sanitizers: run no more compilers than the free memory holds.
avail_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
jobs=$(( avail_kb / 600000 ))
[ "$jobs" -gt "$(nproc)" ] && jobs=$(nproc)
[ "$jobs" -lt 1 ] && jobs=1
cmake --build "build/$cfg" -j "${KVTN_BUILD_JOBS:-$jobs}"
