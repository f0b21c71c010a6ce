#!/usr/bin/env bash
# Starts a team of KVTN players, one process per uniform number.
#
#   ./start.sh [HOST] [PORT] [TEAM] [COUNT]     defaults: 127.0.0.1 3100 KVTN 11
#
# When a simulator answers on HOST:PORT, players 1 to COUNT are started in the
# background against it and their process ids recorded for ./kill.sh. When
# nothing answers on the default address, a short practice game is played
# against our own stand-in server instead, and what happened is printed.
#
# Works from a source checkout (building first when needed) and from an
# installed team folder. Environment: KVTN_RUN_DIR is where ./Log/ and the
# process-id file go (default: this script's folder for team KVTN, and
# teams/TEAM in it for any other team name, so that an opponent started from
# the same folder keeps its own logs); KVTN_BIN_DIR where the binaries are
# (default: beside this script, or build/release in a checkout);
# KVTN_START_PAUSE the pause between two players in seconds (default 0.5).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
host=${1:-127.0.0.1}
port=${2:-3100}
team=${3:-KVTN}
count=${4:-11}
case "$team" in
  ''|*[!A-Za-z0-9_-]*) echo "start.sh: TEAM may hold letters, digits, - and _ only, got '$team'" >&2; exit 2 ;;
esac
if [ "$team" = KVTN ]; then run_dir=${KVTN_RUN_DIR:-$here}; else run_dir=${KVTN_RUN_DIR:-$here/teams/$team}; fi
pause=${KVTN_START_PAUSE:-0.5}

case "$port" in ''|*[!0-9]*) echo "start.sh: PORT must be a number, got '$port'" >&2; exit 2 ;; esac
case "$count" in ''|*[!0-9]*) echo "start.sh: COUNT must be a number, got '$count'" >&2; exit 2 ;; esac
if [ "$count" -lt 1 ] || [ "$count" -gt 11 ]; then
  echo "start.sh: COUNT must be from 1 to 11, got $count" >&2; exit 2
fi

if [ -n "${KVTN_BIN_DIR:-}" ]; then
  bin_dir=$KVTN_BIN_DIR
elif [ -f "$here/CMakeLists.txt" ] && [ -f "$here/agent/main.cpp" ]; then
  # A source checkout: install what is missing and bring the build up to date.
  "$here/scripts/setup.sh"
  if [ ! -x "$here/build/release/agent" ]; then echo "Building the player (the first build takes a few minutes)..."; fi
  "$here/scripts/build.sh" release >/dev/null
  bin_dir="$here/build/release"
else
  bin_dir=$here
fi
# Absolute, as the players start from the run folder.
bin_dir=$(cd "$bin_dir" 2>/dev/null && pwd) || { echo "start.sh: no folder $bin_dir" >&2; exit 1; }
agent="$bin_dir/agent"
field="$bin_dir/practice_field"
if [ ! -x "$agent" ]; then
  echo "start.sh: no player binary at $agent" >&2; exit 1
fi

mkdir -p "$run_dir/Log"
cd "$run_dir"
run_dir=$(pwd)
pid_file="$run_dir/players.pid"

# One player in the background, its console output in Log/.
start_player() {  # HOST PORT UNUM
  "$agent" --host="$1" --port="$2" --team="$team" --Unum="$3" >"Log/player$3.out" 2>&1 &
  echo "$!" >>"$pid_file"
}

# Player 1 finds out whether a simulator answers: it either connects or
# ends at once. (A bare probe connection would look to the server like a
# player that never registers.)
first_player_connects() {  # HOST PORT
  start_player "$1" "$2" 1
  local pid=$! log="Log/player1.out"
  for _ in $(seq 1 500); do
    if grep -q 'connecting successful' "$log" 2>/dev/null; then return 0; fi
    if ! kill -0 "$pid" 2>/dev/null; then wait "$pid" 2>/dev/null; return 1; fi
    sleep 0.01
  done
  # Still trying after five seconds: whatever is there does not answer.
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  return 1
}

# Appended to, never emptied here: players of an earlier start that still
# run stay recorded, so kill.sh stops them too.
if [ -s "$pid_file" ]; then
  echo "start.sh: players of an earlier start may still run; ./kill.sh stops them all" >&2
fi
if first_player_connects "$host" "$port"; then
  for unum in $(seq 2 "$count"); do
    # The real server loses players that connect too quickly one after another.
    sleep "$pause"
    start_player "$host" "$port" "$unum"
  done
  echo "started $count players of team $team against $host:$port (process ids in $pid_file); stop them with ./kill.sh"
  exit 0
fi
# Player 1 found nobody: its id is not worth keeping.
sed -i '$d' "$pid_file"
[ -s "$pid_file" ] || rm -f "$pid_file"

if [ "$host" != 127.0.0.1 ] || [ "$port" != 3100 ]; then
  echo "start.sh: no simulator answers on $host:$port" >&2
  exit 1
fi

echo "No simulator answers on $host:$port: playing a short practice game against our stand-in server."
if [ ! -x "$field" ]; then
  echo "start.sh: the practice field is not built yet ($field)" >&2
  exit 1
fi
# Goalie, vanguard and a supporter at least; more when asked for.
players=3
if [ $# -ge 4 ]; then players=$count; fi

field_out="Log/practice_field.out"
"$field" --port=0 --lockstep --players="$players" --cycles=3000 --report >"$field_out" 2>"Log/practice_field.err" &
field_pid=$!
field_port=
for _ in $(seq 1 500); do
  field_port=$(sed -n '1s/^listening on port \([0-9][0-9]*\)$/\1/p' "$field_out")
  [ -n "$field_port" ] && break
  kill -0 "$field_pid" 2>/dev/null || break
  sleep 0.01
done
if [ -z "$field_port" ]; then
  echo "start.sh: the practice field did not start:" >&2
  cat "Log/practice_field.err" >&2
  kill "$field_pid" 2>/dev/null || true
  exit 1
fi

: >"$pid_file"
for unum in $(seq 1 "$players"); do start_player 127.0.0.1 "$field_port" "$unum"; done
status=0
wait "$field_pid" || status=$?
player_pids=$(cat "$pid_file")
for pid in $player_pids; do wait "$pid" 2>/dev/null || true; done
rm -f "$pid_file"

echo
echo "== practice field report"
tail -n +2 "$field_out"
echo
echo "== players"
for unum in $(seq 1 "$players"); do
  out="Log/player$unum.out"
  start_line=$(grep -m1 'team:' "$out" | sed 's/^[[:space:]]*//' || true)
  if grep -q 'connecting successful' "$out"; then connected=connected; else connected="did not connect"; fi
  if grep -q 'closed connection to server!' "$out"; then ended="ended when the field closed"; else ended="did not end cleanly"; fi
  beams=$(grep -c '^beam!' "$out" || true)
  echo "player $unum: $start_line; $connected; $ended; kick-off beams: $beams; console: $run_dir/$out"
done
if [ "$status" -ne 0 ]; then
  echo "start.sh: the practice field ended with status $status" >&2
  exit "$status"
fi
