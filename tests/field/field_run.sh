# Shared by the field tests and the field benchmark (sourced, not run): runs
# of the real simulator with our players and the match observer, each run in
# a folder of its own under one temporary folder, and everything stopped
# again by its recorded process id when the script ends, whichever way it
# ends. (When CTest kills a test at its time limit, the trap cannot run: the
# test then runs under field_reaper, which makes the test the parent of the
# server too, and CTest's kill reaches every process below the test.)
#
# Settings, all optional:
#   FIELD_VERSION      simulator version (default 0.6.5)
#   FIELD_PORT_BASE    player port of the first run; the monitor port is 100
#                      above it and each further run takes the next pair
#                      (default: free ports picked at random)
#   FIELD_SERVER_ARGS  extra options for scripts/simulator.sh start (--field=30x20)
#   FIELD_AGENT_ARGS   extra options for every player, before those of the scene
#                      (--field=30x20 --type=auto on 0.7.1)
#   FIELD_SOLO_X       where the solo scene's player starts on the x axis (default -4)
#   FIELD_SOLO_SECONDS the solo scene's game time (default 60)
#   FIELD_KEEP=1       keep the folder with the logs of server, players and observer
#   FIELD_SHOW_PROGRESS=1  show the game's progress lines on stderr
#   KVTN_BIN_DIR       where agent and match_observer are (default build/release)

FIELD_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FIELD_SKIP=77  # the exit status CTest is told means "skipped"
# The number of the lone player of the scenes: not the goalie (number 1
# keeps goal whatever happens), and its kick-off spot (-5, 0) is near the
# solo scene's start.
FIELD_SOLO_UNUM=7
field_runs=0
field_player_pids=()
field_player_names=()
field_observer_pid=
field_server_dir=
field_locks=()

field_log() { echo "field: $*" >&2; }
field_fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# Ends the script as skipped when no simulator is installed; otherwise makes
# the temporary folder and sets up the clean-up. NAME labels the folder.
field_setup() {  # NAME
    FIELD_VERSION=${FIELD_VERSION:-0.6.5}
    FIELD_BIN=$(cd "${KVTN_BIN_DIR:-$FIELD_ROOT/build/release}" && pwd)
    if ! "$FIELD_ROOT/scripts/simulator.sh" path --version="$FIELD_VERSION" >/dev/null 2>&1; then
        echo "SKIPPED: no simulator $FIELD_VERSION installed (scripts/simulator.sh build installs it)"
        exit "$FIELD_SKIP"
    fi
    local tool
    for tool in agent match_observer; do
        [ -x "$FIELD_BIN/$tool" ] || field_fail "no $FIELD_BIN/$tool: build the release first"
    done
    FIELD_TMP=$(mktemp -d "${TMPDIR:-/tmp}/kvtn-field-$1-XXXXXX")
    trap field_cleanup EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
}

# Whether any socket of this machine uses PORT, by the kernel's own tables:
# a probe connection to a simulator's player port could leave a robot there.
field_port_in_use() {  # PORT
    local hex
    hex=$(printf '%04X' "$1")
    awk -v p="$hex" 'FNR > 1 { split($2, a, ":"); if (a[2] == p) found = 1 } END { exit !found }' \
        /proc/net/tcp /proc/net/tcp6 2>/dev/null
}

# Two tests started at the same moment must not pick the same ports: a lock
# file per player port, held open until the script ends, reserves it among
# them. The ports stay below the range the kernel gives outgoing connections.
field_pick_ports() {
    if [ -n "${FIELD_PORT_BASE:-}" ]; then
        FIELD_PORT=$((FIELD_PORT_BASE + field_runs))
        FIELD_MONITOR=$((FIELD_PORT + 100))
        return
    fi
    local port lock
    for _ in $(seq 1 200); do
        port=$((20000 + RANDOM % 12000))
        field_port_in_use "$port" && continue
        field_port_in_use "$((port + 1))" && continue
        exec {lock}>"${TMPDIR:-/tmp}/kvtn-field-port-$port.lock"
        if flock -n "$lock"; then
            field_locks+=("${TMPDIR:-/tmp}/kvtn-field-port-$port.lock")
            FIELD_PORT=$port
            FIELD_MONITOR=$((port + 1))
            return
        fi
        exec {lock}>&-
    done
    field_fail "found no free pair of ports"
}

# A fresh server for the next run, in RUN/server.
field_start_server() {
    field_runs=$((field_runs + 1))
    FIELD_RUN=$FIELD_TMP/run$field_runs
    mkdir -p "$FIELD_RUN"
    field_pick_ports
    field_server_dir=$FIELD_RUN/server
    # shellcheck disable=SC2086  # FIELD_SERVER_ARGS holds separate options
    "$FIELD_ROOT/scripts/simulator.sh" start --dir="$field_server_dir" --version="$FIELD_VERSION" \
        --port="$FIELD_PORT" --monitor-port="$FIELD_MONITOR" --owner=$$ ${FIELD_SERVER_ARGS:-} \
        >"$FIELD_RUN/simulator-start.out" 2>&1 || {
        cat "$FIELD_RUN/simulator-start.out" >&2
        field_fail "the simulator did not start"
    }
}

# One player in the background, in a folder of its own for its Log/.
field_start_player() {  # TEAM UNUM [AGENT OPTIONS...]
    local team=$1 unum=$2
    shift 2
    local dir=$FIELD_RUN/$team-$unum
    local -a common
    read -r -a common <<<"${FIELD_AGENT_ARGS:-}"
    mkdir -p "$dir/Log"
    (cd "$dir" && exec "$FIELD_BIN/agent" --host=127.0.0.1 --port="$FIELD_PORT" --team="$team" --Unum="$unum" \
        "${common[@]}" "$@") \
        >"$dir/console.out" 2>&1 </dev/null &
    field_player_pids+=("$!")
    field_player_names+=("$team-$unum")
}

# Players 1 to 11, one second apart: robots that arrive 0.3 s after each
# other fall while they land from their placement.
field_start_team() {  # TEAM [AGENT OPTIONS...]
    local team=$1 unum
    shift
    for unum in $(seq 1 11); do
        [ "$unum" -gt 1 ] && sleep 1
        field_start_player "$team" "$unum" "$@"
    done
}

# Starts the observer on the monitor port in the background; its JSON goes
# to RUN/NAME.json, its report to RUN/NAME.txt.
field_observe_start() {  # NAME [OBSERVER OPTIONS...]
    local name=$1
    shift
    "$FIELD_BIN/match_observer" --host=127.0.0.1 --port="$FIELD_MONITOR" --json="$FIELD_RUN/$name.json" "$@" \
        >"$FIELD_RUN/$name.txt" 2>"$FIELD_RUN/$name.err" </dev/null &
    field_observer_pid=$!
}

# Waits for the observer to end (a signal to this script is taken at once
# all the same), shows its report and returns its exit status.
field_observe_wait() {  # NAME
    local status=0
    wait "$field_observer_pid" || status=$?
    field_observer_pid=
    cat "$FIELD_RUN/$1.txt"
    return "$status"
}

field_observe() {  # NAME [OBSERVER OPTIONS...]
    field_observe_start "$@"
    field_observe_wait "$1"
}

# A figure from the JSON of an observation: jq on RUN/NAME.json.
field_json() {  # NAME [JQ OPTIONS...] FILTER
    local name=$1
    shift
    jq -r "$@" "$FIELD_RUN/$name.json"
}

# The players of this run that are no longer running, as TEAM-UNUM words.
field_dead_players() {
    local i
    for i in "${!field_player_pids[@]}"; do
        kill -0 "${field_player_pids[$i]}" 2>/dev/null || echo "${field_player_names[$i]}"
    done
}

# The replies the players of TEAM sent with the server's next message
# already waiting, summed over them. Each player reports its count at every
# power of two, so the sum is at least half the true count.
field_late_replies() {  # TEAM
    local f n total=0
    for f in "$FIELD_RUN/$1"-*/console.out; do
        [ -f "$f" ] || continue
        n=$(sed -n 's/^\tbehind the server: \([0-9]*\) of .*/\1/p' "$f" | tail -n 1)
        total=$((total + ${n:-0}))
    done
    echo "$total"
}

# Stops the players and the observer of this run (SIGTERM, SIGKILL for any
# still there after three seconds), then its server.
field_stop_run() {
    local pids=("${field_player_pids[@]}" $field_observer_pid) pid
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
    for _ in $(seq 1 30); do
        local alive=0
        for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    field_player_pids=()
    field_player_names=()
    field_observer_pid=
    if [ -n "$field_server_dir" ]; then
        "$FIELD_ROOT/scripts/simulator.sh" stop --dir="$field_server_dir" >/dev/null 2>&1
        field_server_dir=
    fi
}

field_cleanup() {
    local status=$?
    trap - EXIT INT TERM
    field_stop_run
    rm -f "${field_locks[@]}"
    if [ "$status" -ne 0 ] && [ "$status" -ne "$FIELD_SKIP" ] && [ -n "${FIELD_TMP:-}" ]; then
        local f
        for f in "$FIELD_TMP"/run*/*.err "$FIELD_TMP"/run*/server/server.log; do
            [ -s "$f" ] && { echo "== end of $f" >&2; tail -n 8 "$f" >&2; }
        done
    fi
    if [ -n "${FIELD_TMP:-}" ]; then
        if [ "${FIELD_KEEP:-0}" = 1 ]; then field_log "logs kept in $FIELD_TMP"; else rm -rf "$FIELD_TMP"; fi
    fi
    exit "$status"
}

# --- the scenes ---------------------------------------------------------------
# Each plays on a server of its own and leaves its observation in
# RUN/NAME.json. Wall-clock limits are generous: with 22 robots the server
# runs at well under real time on a small machine.

# Eleven players register and stand 20 s before the kick-off, watched from
# before the first one lands.
field_play_lineup() {  # NAME [AGENT OPTIONS...]
    local name=$1
    shift
    field_start_server
    field_observe_start "$name" --wait-players=11 --hold=20 --duration=0 --timeout=240
    field_start_team KVTN "$@"
    field_observe_wait "$name"
}

# A lone player placed at (FIELD_SOLO_X, 0), by default (-4, 0), facing the
# opponent goal, the ball at the centre spot, FIELD_SOLO_SECONDS (60) of game
# time from its kick-off.
field_play_solo() {  # NAME [AGENT OPTIONS...]
    local name=$1
    shift
    field_start_server
    field_start_player KVTN "$FIELD_SOLO_UNUM" "$@"
    field_observe "$name" --wait-players=1 --place=left:$FIELD_SOLO_UNUM:"${FIELD_SOLO_X:--4}",0,0 --ball=0,0 \
        --kickoff=Left --duration="${FIELD_SOLO_SECONDS:-60}" --timeout=300
}

# The lone player dropped as it walks, COUNT times, 8 s apart: moved in the
# pose it has to half a metre outside the touchline with its torso 1 m up,
# as the referee of 0.6.5 drops a robot it takes off the field. Between
# drops it walks towards the ball on the centre spot, which it does not
# reach in 8 s.
field_drop_times() {  # COUNT
    seq 4 8 $((8 * $1 - 4))
}
field_play_drops() {  # NAME COUNT [AGENT OPTIONS...]
    local name=$1 count=$2 t drops=()
    shift 2
    field_start_server
    field_start_player KVTN "$FIELD_SOLO_UNUM" "$@"
    for t in $(field_drop_times "$count"); do drops+=("--drop=left:$FIELD_SOLO_UNUM:-2,-7.5,1.0@$t"); done
    field_observe "$name" --wait-players=1 --place=left:$FIELD_SOLO_UNUM:-4,0,0 --ball=0,0 --kickoff=Left \
        "${drops[@]}" --duration=$((8 * count + 2)) --timeout=$((30 * count + 120))
}

# Of the COUNT drops, how many ended in a fall: one within 3 s whose get-up
# took over 0.3 s or never ended. Landing can dip the torso under the
# observer's fall height for a moment, which it takes for a fall with a
# get-up of about 0.1 s.
field_drop_falls() {  # NAME COUNT
    field_json "$1" --argjson times "[$(field_drop_times "$2" | paste -sd,)]" '.robots[0] as $r | [$times[] as $t |
        ([$r.fall_log[] | select(.game_time >= $t and .game_time < $t + 3) | .game_time][0]) as $fell |
        select($fell != null) | ([$r.getups[] | select(.game_time >= $fell) | .seconds][0]) as $up |
        select($up == null or $up > 0.3)] | length'
}

# The game time the clock stands at after a knock-down (the clock runs only
# in open play; each knock-down ends by stopping it).
field_clock=0

# For the knock-downs: a server with the lone player on it.
field_start_knockdowns() {  # [AGENT OPTIONS...]
    field_start_server
    field_start_player KVTN "$FIELD_SOLO_UNUM" "$@"
    field_clock=0
    field_knockdowns=0
}

# One knock-down of the lone player, which must be on the field: before the
# kick-off, where it holds still, it is put upright at (-5, 0) facing +x and
# six balls in a row are fired into it at 50 m/s at chest height, each
# starting 4 cm from the torso's centre, inside its box just behind the face
# it strikes: from the front (HIT=front) the robot falls onto its back, from
# behind (HIT=back) onto its front. (One ball is too light to tip a standing
# robot; a ball that does not yet touch passes through it in one physics
# step; one centred on the face itself may be pushed out sideways.) The ball
# is then put to rest at the side, where it cannot roll into a goal (a goal
# would have the robot placed back on its feet), and the game is played for
# 10 s of game time, time for two get-ups. Play is on before the body lies.
# With "before" play does not start: the robot lies before the kick-off,
# watched for 10 s there.
field_knock_down() {  # NAME front|back [before]
    local name=$1 dx vx
    case "$2" in
        front) dx=0.04 vx=-50 ;;
        back) dx=-0.04 vx=50 ;;
        *) field_fail "field_knock_down: hit from front or back, not '$2'" ;;
    esac
    local shot shots=() t
    shot=$(awk -v dx="$dx" 'BEGIN { printf "%.3f", -5 + dx }'),0,0.35:$vx,0,0
    for t in 2.5 2.54 2.58 2.62 2.66 2.7; do shots+=("--ball=$shot@+$t"); done
    local until wait=()
    until=$(awk -v c="$field_clock" 'BEGIN { printf "%.2f", c + 10 }')
    # The first time the robot has yet to come onto the field and stand.
    [ "$field_knockdowns" -eq 0 ] && wait=(--wait-players=1)
    field_knockdowns=$((field_knockdowns + 1))
    local play=(--playmode=PlayOn@+2.74 --duration="$until" --playmode=BeforeKickOff@"$until")
    [ "${3:-}" = before ] && play=(--hold=12.74 --duration=0)
    field_observe "$name" "${wait[@]}" --playmode=BeforeKickOff --place=left:$FIELD_SOLO_UNUM:-5,0,0,0.36 \
        "${shots[@]}" --ball=0,5:0,0,0@+2.74 "${play[@]}" --timeout=120 || return
    field_clock=$(field_json "$name" .game_time)
}

# The get-up after a knock-down NAME: its seconds, or "none" when the robot
# was not knocked down (no fall, or only a stumble that had it up again
# within a second: the shortest get-up script takes twice that), or "lying"
# when it was still down at the end.
field_getup_of() {  # NAME
    field_json "$1" '.robots[0] | if .falls == 0 then "none" elif (.getups | length) == 0 then "lying"
        elif .getups[0].seconds < 1 then "none" else .getups[0].seconds end'
}

# Our eleven against eleven, SECONDS of game time from our kick-off.
# RIGHT-OPTIONS "none": our eleven alone on the field.
field_play_game() {  # NAME SECONDS LEFT-OPTIONS RIGHT-OPTIONS (each one word, options split at spaces)
    local name=$1 seconds=$2 left=$3 right=$4 players=22
    field_start_server
    # shellcheck disable=SC2086  # the team options are separate words
    field_start_team KVTN $left
    if [ "$right" = none ]; then
        players=11
    else
        sleep 1
        # shellcheck disable=SC2086
        field_start_team OTHER $right
    fi
    # A robot that fell landing lies until play starts: after 30 s the game
    # kicks off without waiting for it.
    field_observe_start "$name" --wait-players=$players --stand-limit=30 --kickoff=Left --duration="$seconds" \
        --progress=60 --timeout=$((seconds * 6 + 300))
    # The benchmark's long game shows its progress lines as they come.
    if [ "${FIELD_SHOW_PROGRESS:-0}" = 1 ]; then
        # The observer's shell may not have opened its file yet.
        touch "$FIELD_RUN/$name.err"
        tail -n +1 -f --pid="$field_observer_pid" "$FIELD_RUN/$name.err" >&2 &
    fi
    field_observe_wait "$name"
}
