#!/usr/bin/env bash
# Stops exactly the players ./start.sh started, by the process ids it
# recorded, and says how many it stopped: those of KVTN_RUN_DIR when it is
# set, otherwise those of every team started from this folder.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
if [ -n "${KVTN_RUN_DIR:-}" ]; then
  pid_files=("$KVTN_RUN_DIR/players.pid")
else
  pid_files=("$here/players.pid" "$here"/teams/*/players.pid)
fi

# A recorded id still names one of our players only while that process runs
# the player binary; an id the system has since given to another program is
# left alone.
ours() { [ -r "/proc/$1/cmdline" ] && tr '\0' '\n' <"/proc/$1/cmdline" | head -n1 | grep -q '/agent$'; }

running=()
for pid_file in "${pid_files[@]}"; do
  [ -f "$pid_file" ] || continue
  for pid in $(cat "$pid_file"); do
    if ours "$pid"; then running+=("$pid"); fi
  done
  rm -f "$pid_file"
done
for pid in "${running[@]}"; do kill -TERM "$pid" 2>/dev/null; done
# Give them a moment, then make sure.
for _ in $(seq 1 100); do
  left=0
  for pid in "${running[@]}"; do ours "$pid" && left=1; done
  [ "$left" -eq 0 ] && break
  sleep 0.02
done
for pid in "${running[@]}"; do ours "$pid" && kill -KILL "$pid" 2>/dev/null; done
echo "stopped ${#running[@]} players"
