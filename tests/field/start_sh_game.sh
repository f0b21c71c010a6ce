#!/usr/bin/env bash
# ./start.sh plays a short game on the real simulator, two robots a side:
# it prints the match report, writes the JSON, and leaves nothing running.
# Then a Ctrl-C in the middle of a game (SIGINT to start.sh's whole process
# group, as a terminal sends it): the report so far, exit status 130, and
# again nothing left running.
source "$(dirname "$0")/field_run.sh"
field_setup start_sh
field_pick_ports

# The processes whose working folder is below DIR: what a game started there
# (players, simulator) and did not stop.
left_running() {  # DIR
    local p cwd
    for p in /proc/[0-9]*; do
        cwd=$(readlink "$p/cwd" 2>/dev/null) || continue
        case "$cwd" in "$1" | "$1"/*) echo "${p#/proc/} ($(tr '\0' ' ' <"$p/cmdline"))" ;; esac
    done
}

# start.sh with two robots a side on this test's ports, from RUN_DIR, its
# output in RUN_DIR.out; in a process group of its own, as from a terminal.
game() {  # RUN_DIR START.SH OPTIONS...
    local dir=$1
    shift
    mkdir -p "$dir"
    KVTN_RUN_DIR=$dir KVTN_BIN_DIR=$FIELD_BIN KVTN_START_PAUSE=1 \
        exec setsid "$FIELD_ROOT/start.sh" --monitor-port="$FIELD_MONITOR" "$@" 127.0.0.1 "$FIELD_PORT" KVTN 2 \
        >"$dir.out" 2>&1 </dev/null
}

# Waits until start.sh's output holds TEXT, for at most SECONDS.
wait_for() {  # FILE TEXT SECONDS
    for _ in $(seq 1 $(($3 * 10))); do
        grep -q "$2" "$1" && return 0
        sleep 0.1
    done
    return 1
}

status=0
(game "$FIELD_TMP/whole" --game=10) || status=$?
[ "$status" = 0 ] || { cat "$FIELD_TMP/whole.out" >&2; field_fail "start.sh ended with status $status"; }
grep -q '^== match report$' "$FIELD_TMP/whole.out" || field_fail "no match report in: $(cat "$FIELD_TMP/whole.out")"
json=$FIELD_TMP/whole/run/match.json
[ "$(jq -r .end "$json")" = duration ] || field_fail "the game ended by '$(jq -r .end "$json")', not its duration"
[ "$(jq '.robots | length' "$json")" = 4 ] || field_fail "$(jq '.robots | length' "$json") robots played, not 4"
[ "$(jq -r .teams.right.name "$json")" = KVTN2 ] || field_fail "the right team is '$(jq -r .teams.right.name "$json")'"
left=$(left_running "$FIELD_TMP/whole")
[ -z "$left" ] || field_fail "still running after the game: $left"
[ ! -e "$FIELD_TMP/whole/run/server/server.pid" ] || field_fail "the simulator's process id file is left"
echo "a game of $(jq .game_time "$json") s played to its end, score $(jq -r '"\(.score.left):\(.score.right)"' "$json")"

# A new server on the same ports: the first must have let them go.
(game "$FIELD_TMP/stopped" --game=300) &
starter=$!  # the subshell becomes start.sh, and the leader of its process group
wait_for "$FIELD_TMP/stopped.out" 'kick-off' 120 || field_fail "no kick-off in: $(cat "$FIELD_TMP/stopped.out")"
sleep 3
kill -INT -- "-$starter"
status=0
wait "$starter" || status=$?
[ "$status" = 130 ] || field_fail "start.sh ended with status $status after a Ctrl-C, not 130"
grep -q 'match report (so far)' "$FIELD_TMP/stopped.out" ||
    field_fail "no report so far after a Ctrl-C in: $(cat "$FIELD_TMP/stopped.out")"
left=$(left_running "$FIELD_TMP/stopped")
[ -z "$left" ] || field_fail "still running after a Ctrl-C: $left"
echo "a Ctrl-C mid-game gave the report so far and stopped everything"
