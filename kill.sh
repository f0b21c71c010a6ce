#!/usr/bin/env bash
# Stops exactly the players ./start.sh started, by the process ids it
# recorded, and says how many it stopped.
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
run_dir=${KVTN_RUN_DIR:-$here}
pid_file="$run_dir/players.pid"

if [ ! -s "$pid_file" ]; then
  echo "stopped 0 players (no $pid_file)"
  exit 0
fi

# A recorded id still names one of our players only while that process runs
# the player binary; an id the system has since given to another program is
# left alone.
ours() { [ -r "/proc/$1/cmdline" ] && tr '\0' '\n' <"/proc/$1/cmdline" | head -n1 | grep -q '/agent$'; }

running=()
for pid in $(cat "$pid_file"); do
  if ours "$pid"; then running+=("$pid"); fi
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
rm -f "$pid_file"
echo "stopped ${#running[@]} players"
