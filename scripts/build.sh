#!/usr/bin/env bash
# Configures and builds one configuration: release (default), asan or fuzz.
# Usage: scripts/build.sh [release|asan|fuzz]
#
# Debug information is line tables only (-g1): enough for stack traces and
# sanitizer reports with file and line, at a fraction of the compile time of
# full debug information. The sanitizer build is not optimised: it finds the
# same faults and compiles in well under half the time of -O2, which keeps a
# full test run on a two-core machine within its budget. The fuzz build keeps
# -O1 so that the fuzzer gets through more inputs in its minute.
set -euo pipefail
cd "$(dirname "$0")/.."
cfg=${1:-release}
case "$cfg" in
  release) flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG") ;;
  asan)    flags=(-DKVTN_SANITIZE=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O0 -g1 -DNDEBUG") ;;
  fuzz)    flags=(-DKVTN_SANITIZE=ON -DKVTN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
                  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG") ;;
  *) echo "unknown configuration: $cfg" >&2; exit 2 ;;
esac
# Benchmarks and players started together from one checkout each bring the
# build up to date first. Two ninjas at once in one build directory corrupt
# its dependency log: an object whose headers it lost is never rebuilt again,
# and the player links against a stale layout of the global objects. One
# build per configuration at a time; the others wait and find nothing to do.
mkdir -p build
exec 9>"build/.$cfg.lock"
flock 9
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
