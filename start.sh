#!/usr/bin/env bash
# Starts a team of KVTN players, one process per uniform number, or a whole
# game on the real simulator.
#
#   ./start.sh [OPTIONS] [HOST] [PORT] [TEAM] [COUNT]    defaults: 127.0.0.1 3100 KVTN 11
#
# When a simulator listens on HOST:PORT, players 1 to COUNT are started in
# the background against it and their process ids recorded for ./kill.sh.
#
# When nothing listens on a local PORT, a game is played: the simulator
# rcssserver3d (built first by scripts/simulator.sh when only its source is
# there) is started on PORT, TEAM plays a second copy of ours (TEAM2), the
# match observer kicks off and watches, and its report is printed. Everything
# started for the game is stopped at its end, on an error and on Ctrl-C.
# Without a simulator a short practice game against our own stand-in server
# is played instead and what happened is printed.
#
# Options (a game on the real simulator):
#   --game=SECONDS      length in seconds of game time (default 60, at most 300)
#   --half              a whole half (300 s of game time)
#   --monitor-port=M    the simulator's monitor port (default PORT + 100)
#   --simulator=V       simulator version, 0.6.5 (default) or 0.7.1
#   --field=LxW         field size in metres (default: the version's own,
#                       21x14 for 0.6.5 and 30x20 for 0.7.1)
# The last two also tell the players of a team started against a running
# simulator: its field (without either, they tell it from the landmarks),
# and for 0.7.1 the robot types that let all eleven into a team there.
#
# Works from a source checkout (building first when needed) and from an
# installed team folder. Environment: KVTN_RUN_DIR is where ./Log/ and the
# process-id file go (default: this script's folder for team KVTN, and
# teams/TEAM in it for any other team name, so that an opponent started from
# the same folder keeps its own logs); KVTN_BIN_DIR where the binaries are
# (default: beside this script, or build/release in a checkout);
# KVTN_START_PAUSE the pause between two players in seconds (default 1);
# KVTN_AGENT_ARGS extra options given to every player.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
game_seconds=60
half_seconds=300
monitor_port=
sim_version=0.6.5
field=
positional=()
for arg in "$@"; do
  case "$arg" in
    --game=*) game_seconds=${arg#*=} ;;
    --half) game_seconds=$half_seconds ;;
    --monitor-port=*) monitor_port=${arg#*=} ;;
    --simulator=*) sim_version=${arg#*=} ;;
    --field=*) field=${arg#*=} ;;
    -*) echo "start.sh: unknown option $arg (see the head of $0)" >&2; exit 2 ;;
    *) positional+=("$arg") ;;
  esac
done
host=${positional[0]:-127.0.0.1}
port=${positional[1]:-3100}
team=${positional[2]:-KVTN}
count=${positional[3]:-11}
case "$team" in
  ''|*[!A-Za-z0-9_-]*) echo "start.sh: TEAM may hold letters, digits, - and _ only, got '$team'" >&2; exit 2 ;;
esac
if [ "$team" = KVTN ]; then run_dir=${KVTN_RUN_DIR:-$here}; else run_dir=${KVTN_RUN_DIR:-$here/teams/$team}; fi
pause=${KVTN_START_PAUSE:-1}
read -r -a agent_args <<<"${KVTN_AGENT_ARGS:-}"

case "$port" in ''|*[!0-9]*) echo "start.sh: PORT must be a number, got '$port'" >&2; exit 2 ;; esac
case "$count" in ''|*[!0-9]*) echo "start.sh: COUNT must be a number, got '$count'" >&2; exit 2 ;; esac
if [ "$count" -lt 1 ] || [ "$count" -gt 11 ]; then
  echo "start.sh: COUNT must be from 1 to 11, got $count" >&2; exit 2
fi
case "$game_seconds" in ''|*[!0-9]*|0) echo "start.sh: --game takes whole seconds, got '$game_seconds'" >&2; exit 2 ;; esac
# The server stops its clock at half time and waits for a new kick-off.
if [ "$game_seconds" -gt "$half_seconds" ]; then
  echo "start.sh: --game takes at most a half, $half_seconds s, got $game_seconds" >&2; exit 2
fi
monitor_port=${monitor_port:-$((port + 100))}
case "$monitor_port" in ''|*[!0-9]*) echo "start.sh: --monitor-port must be a number, got '$monitor_port'" >&2; exit 2 ;; esac
case "$sim_version" in 0.6.5|0.7.1) ;; *) echo "start.sh: --simulator takes 0.6.5 or 0.7.1, got '$sim_version'" >&2; exit 2 ;; esac
if [ -n "$field" ] || [ "$sim_version" != 0.6.5 ]; then field_told=1; else field_told=0; fi
if [ -z "$field" ]; then
  if [ "$sim_version" = 0.7.1 ]; then field=30x20; else field=21x14; fi
fi
# Given first, so that KVTN_AGENT_ARGS can still say otherwise.
player_args=()
[ "$field_told" = 1 ] && player_args+=(--field="$field")
# 0.7.1 takes at most seven robots of one type into a team and wants three
# types among eleven: the players choose theirs by number.
[ "$sim_version" = 0.7.1 ] && player_args+=(--type=auto)
agent_args=("${player_args[@]}" "${agent_args[@]}")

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
field_binary="$bin_dir/practice_field"
observer="$bin_dir/match_observer"
simulator="$here/scripts/simulator.sh"
if [ ! -x "$agent" ]; then
  echo "start.sh: no player binary at $agent" >&2; exit 1
fi

mkdir -p "$run_dir/Log"
cd "$run_dir"
run_dir=$(pwd)
pid_file="$run_dir/players.pid"

# One player in the background, its console output in Log/ of the team's
# folder and its id in the team's process-id file.
start_player() {  # HOST PORT UNUM [TEAM [TEAM_DIR]]
  local t=${4:-$team} dir=${5:-$run_dir}
  "$agent" --host="$1" --port="$2" --team="$t" --Unum="$3" "${agent_args[@]}" >"$dir/Log/player$3.out" 2>&1 &
  echo "$!" >>"$dir/players.pid"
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

# Whether a TCP socket listens on this machine's PORT; nothing connects, so
# a server sees nothing.
listening() {  # PORT
  "$simulator" listening --port="$1"
}

# Whether process PID still runs (a child that ended but was not yet
# waited for counts as ended).
alive() {  # PID
  local state
  state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}

# Appended to, never emptied here: players of an earlier start that still
# run stay recorded, so kill.sh stops them too.
if [ -s "$pid_file" ]; then
  echo "start.sh: players of an earlier start may still run; ./kill.sh stops them all" >&2
fi

local_host=0
case "$host" in 127.0.0.1|localhost) local_host=1 ;; esac

if [ "$local_host" -eq 0 ] || listening "$port"; then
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
  echo "start.sh: no simulator answers on $host:$port" >&2
  exit 1
fi

# --- a game on the real simulator -------------------------------------------

# The simulator is there when built, or buildable when its source is found.
have_simulator() {
  [ -x "$simulator" ] || return 1
  "$simulator" path --version="$sim_version" >/dev/null && return 0
  "$simulator" source --version="$sim_version" >/dev/null || return 1
  echo "Building the simulator rcssserver3d $sim_version (once; about 1.5 min on 15 cores, 4 to 8 min on 2)..."
  "$simulator" build --version="$sim_version"
}

# How long the game takes here. The server computes the physics on one core,
# in real time while that core keeps up. Measured on a 15-core machine: one
# simulated second costs it about 0.5 + 0.019 per robot seconds of that core
# (0.7 with 11 robots, 0.9 with 22), and it runs at 0.96 of real time with
# either; a player needs about a hundredth of a core. Cores that other
# programs keep busy (the load average) are not there for the game.
estimate_seconds() {  # ROBOTS GAME_SECONDS: prints the wall seconds
  awk -v n="$1" -v g="$2" -v cores="$(nproc)" -v pause="$pause" -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
    server = 0.5 + 0.019 * n
    factor = 0.96 * (server > 1 ? 1 / server : 1)
    free = cores - load
    if (free < 1) free = 1
    need = server + 0.01 * n + 0.2
    if (free < need) factor *= free / need
    printf "%d %.2f\n", n * pause + 10 + g / factor, factor
  }'
}

# What a game started, for stop_all: the observer, the players of both
# teams and the simulator, each by its id.
game_dir="$run_dir/run"
opponent="${team}2"
# Beside our team's logs, as a second start.sh for it would put them.
if [ -n "${KVTN_RUN_DIR:-}" ]; then opponent_dir="$run_dir/teams/$opponent"; else opponent_dir="$here/teams/$opponent"; fi
observer_pid=
left_pids=()
right_pids=()
interrupted=0

stop_all() {
  trap - INT TERM
  # An observer still watching (a Ctrl-C from the terminal may have ended it
  # already) writes the report so far.
  if [ -n "$observer_pid" ]; then
    kill -INT "$observer_pid" 2>/dev/null || true
    wait "$observer_pid" 2>/dev/null || true
    if [ "$interrupted" -eq 1 ] && [ -s "$game_dir/report.txt" ]; then
      echo "== match report (so far)"
      cat "$game_dir/report.txt"
    fi
  fi
  local pid
  for pid in "${left_pids[@]}" "${right_pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${left_pids[@]}" "${right_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -f "$pid_file" "$opponent_dir/players.pid"
  "$simulator" stop --dir="$game_dir/server"
}

play_game() {
  local robots=$((2 * count)) seconds server_pid console
  mkdir -p "$game_dir" "$opponent_dir/Log"
  rm -f "$game_dir/match.json" "$game_dir/report.txt"
  local factor
  read -r seconds factor < <(estimate_seconds "$robots" "$game_seconds")
  echo "A game of $game_seconds s of game time, $team against $opponent, $count robots each, on rcssserver3d" \
    "$sim_version (ports $port and $monitor_port):"
  local took="$seconds s"
  [ "$seconds" -lt 120 ] || took="$(((seconds + 30) / 60)) min"
  echo "about $took on this machine (the simulator at about" \
    "${factor}x real time on $(nproc) cores, and ${pause} s per player to start). Ctrl-C stops it early."
  trap 'stop_all' EXIT
  trap 'echo; echo "start.sh: interrupted; stopping the game"; interrupted=1; exit 130' INT TERM

  local -a field_option=()
  [ "$field" = 21x14 ] && [ "$sim_version" = 0.6.5 ] || field_option=(--field="$field")
  server_pid=$("$simulator" start --dir="$game_dir/server" --version="$sim_version" --port="$port" \
    --monitor-port="$monitor_port" --owner=$$ "${field_option[@]}")
  [ "$field_told" = 1 ] || agent_args=(--field="$field" "${agent_args[@]}")

  local unum
  : >"$pid_file"
  : >"$opponent_dir/players.pid"
  echo "Starting $robots players, one every $pause s..."
  # The first team to register plays on the left.
  for unum in $(seq 1 "$count"); do
    start_player 127.0.0.1 "$port" "$unum" "$team" "$run_dir"
    left_pids+=("$!")
    sleep "$pause"
  done
  for unum in $(seq 1 "$count"); do
    start_player 127.0.0.1 "$port" "$unum" "$opponent" "$opponent_dir"
    right_pids+=("$!")
    sleep "$pause"
  done

  "$observer" --port="$monitor_port" --wait-players="$robots" --kickoff=Left --duration="$game_seconds" \
    --progress=15 --json="$game_dir/match.json" --timeout=$((3 * seconds + 120)) >"$game_dir/report.txt" &
  observer_pid=$!

  # Watch the processes of the game: the observer ends it normally; the
  # server or a player ending first is what this run reports.
  local what= i dead=
  while alive "$observer_pid"; do
    if ! alive "$server_pid"; then what="the simulator (pid $server_pid) ended mid-game; its log: $game_dir/server/server.log"; break; fi
    for i in "${!left_pids[@]}"; do
      alive "${left_pids[$i]}" || { dead=${left_pids[$i]}; what="player $((i + 1)) of $team"; console="$run_dir/Log/player$((i + 1)).out"; break 2; }
    done
    for i in "${!right_pids[@]}"; do
      alive "${right_pids[$i]}" || { dead=${right_pids[$i]}; what="player $((i + 1)) of $opponent"; console="$opponent_dir/Log/player$((i + 1)).out"; break 2; }
    done
    sleep 1
  done
  if [ -n "$dead" ]; then
    local ended=0
    wait "$dead" || ended=$?
    if [ "$ended" -gt 128 ]; then ended="killed by signal $((ended - 128))"; else ended="with status $ended"; fi
    what="$what ended mid-game ($ended); its console: $console"
  fi
  if [ -n "$what" ]; then kill -INT "$observer_pid" 2>/dev/null || true; fi
  local status=0
  wait "$observer_pid" || status=$?
  observer_pid=
  # The observer ends first when the server goes: it loses the connection.
  if [ -z "$what" ] && ! alive "$server_pid"; then
    what="the simulator (pid $server_pid) ended mid-game; its log: $game_dir/server/server.log"
  fi

  echo
  echo "== match report"
  cat "$game_dir/report.txt"
  [ -f "$game_dir/match.json" ] && echo "(as JSON: $game_dir/match.json)"
  if [ -n "$what" ]; then
    echo "start.sh: $what" >&2
    return 1
  fi
  if [ "$status" -ne 0 ]; then
    local why="status $status"
    case "$status" in
      3) why="the simulator closed the connection" ;;
      4) why="the game took far longer than expected; the simulator may be stuck" ;;
    esac
    echo "start.sh: the match observer ended early: $why" >&2
    return 1
  fi
}

if [ "$local_host" -eq 1 ] && have_simulator; then
  if [ -x "$observer" ]; then
    play_game
    exit
  fi
  echo "start.sh: the match observer is not built ($observer); playing the practice game instead" >&2
fi

# --- a practice game on our stand-in server ---------------------------------

echo "No simulator answers on $host:$port: playing a short practice game against our stand-in server."
if [ -x "$simulator" ]; then
  echo "(To play on the real simulator, build it once: scripts/simulator.sh build SOURCE, SOURCE being the" \
    "rcssserver3d source archive, source folder or git checkout.)"
fi
if [ ! -x "$field_binary" ]; then
  echo "start.sh: the practice field is not built yet ($field_binary)" >&2
  exit 1
fi
# Goalie, vanguard and a supporter at least; more when asked for.
players=3
if [ ${#positional[@]} -ge 4 ]; then players=$count; fi

field_out="Log/practice_field.out"
"$field_binary" --port=0 --lockstep --players="$players" --cycles=3000 --report >"$field_out" 2>"Log/practice_field.err" &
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
