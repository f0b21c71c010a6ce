#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are
# missing. Safe to run again and again; asks apt for nothing when all is there.
#
#   scripts/setup.sh [PACKAGE...]
#
# Without arguments: the packages of the player's build. With them: those
# packages instead (scripts/simulator.sh passes the simulator's).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libboost-dev libsexp-dev
          googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
          clang-format jq)
if [ $# -gt 0 ]; then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

cmd="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "These packages are missing: ${missing[*]}" >&2
  echo "Install them as root, then run this again:" >&2
  echo "  sudo sh -c '$cmd'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
