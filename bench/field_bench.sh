#!/usr/bin/env bash
# The field benchmark: fixed scenes on the real simulator, the measure by
# which changes to play are judged. For the players of each side's options:
#   solo   a lone player at (-4, 0), the ball on the centre spot: game time
#          to the ball and to its goal (60 s at most), and its falls;
#   getup  the lone player knocked onto its back and onto its front, N times
#          each: the get-up times;
#   game   our eleven (left) against eleven (right) for a half: per team the
#          falls per robot-minute, the share of time lying, the median and
#          worst get-up, the longest time lying, the goals; the score; and
#          what tells the causes apart: the falls in contact (another robot
#          within 0.5 m in the second before; how many of those a teammate,
#          how many beside a robot down: one getting up knocks over a robot
#          that stands or walks within reach),
#          the falls at the ball, the get-ups over 10 s (and how many with a
#          robot within 0.5 m, and of those whether the robot that came
#          nearest while it lay was an opponent or a teammate, standing or
#          down: a robot standing over one on its back blocks its get-up
#          try after try), the median distance walked and the falls
#          per 100 m walked (a team that walks more falls more), which way
#          the falls in contact and elsewhere went down (pushed, a robot goes
#          over backwards; in its own walk it falls forwards), and how many
#          replies the players sent with the server's next message already
#          waiting (at least: each player reports at powers of two): the
#          server does not wait, and a player short of processor time walks
#          with stale joint speeds and falls (above one reply in a hundred
#          it warns that the game does not count). The observer's
#          JSON of the game (--keep) has every fall with its place and
#          nearest robot;
#   empty  (not played unless asked for) each side's eleven alone on the
#          field for a half: goals, falls per robot-minute, time lying;
#   landing (not played unless asked for) the lone player dropped as it
#          walks, N times (--drops, default 10), from a torso height of 1 m
#          beside the touchline as the referee of 0.6.5 drops a robot it
#          takes off the field (half a metre outside the touchline of
#          the 21 x 14 field): at how many drops it fell.
# Writes one JSON and prints a side-by-side summary.
#
#   bench/field_bench.sh [--half=SECONDS] [--left-args="OPTIONS"] [--right-args="OPTIONS"]
#                        [--scenarios=solo,getup,game,empty,landing] [--getups=N] [--drops=N]
#                        [--version=0.6.5|0.7.1]
#                        [--field=LxW] [--port=BASE] [--out=FILE] [--keep]
#
# --half: game time of the game (default 290 s: with 22 robots the server may
# run at well under real time, see the real-time factor in the summary).
# --left-args / --right-args: extra player options for each side, e.g.
# --right-args=--baseline to hold the current player against the one
# without its footing aids; solo and getup are played with each side's
# options. --field: the field size, for the server and both sides' players
# (a 0.7.1 run: --version=0.7.1 --field=30x20; there the players also get
# --type=auto). --port: player port of the first server (monitor port 100
# above; each further scene the next port), default free ports picked at
# random. --out: the JSON (default field_bench.json). --keep: keep the logs.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

half=290 left_args= right_args= scenarios=solo,getup,game getups=3 drops=10 out=field_bench.json field=
for arg in "$@"; do
    case "$arg" in
        --half=*) half=${arg#*=} ;;
        --left-args=*) left_args=${arg#*=} ;;
        --right-args=*) right_args=${arg#*=} ;;
        --scenarios=*) scenarios=${arg#*=} ;;
        --getups=*) getups=${arg#*=} ;;
        --drops=*) drops=${arg#*=} ;;
        --version=*) export FIELD_VERSION=${arg#*=} ;;
        --field=*) field=${arg#*=} ;;
        --port=*) export FIELD_PORT_BASE=${arg#*=} ;;
        --out=*) out=${arg#*=} ;;
        --keep) export FIELD_KEEP=1 ;;
        -h | --help)
            # The comment block at the top, however long it grows.
            awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "field_bench: unknown option $arg (see --help)" >&2
            exit 2
            ;;
    esac
done
for n in "$half" "$getups" "$drops" ${FIELD_PORT_BASE:-1}; do
    case "$n" in '' | *[!0-9]*) echo "field_bench: not a whole number: '$n'" >&2 && exit 2 ;; esac
done
for s in ${scenarios//,/ }; do
    case "$s" in solo | getup | game | empty | landing) ;; *) echo "field_bench: unknown scenario $s" >&2 && exit 2 ;; esac
done
plays() { [[ ",$scenarios," == *",$1,"* ]]; }
if [ -n "$field" ]; then
    export FIELD_SERVER_ARGS=--field=$field
    left_args="--field=$field${left_args:+ $left_args}"
    right_args="--field=$field${right_args:+ $right_args}"
fi
# 0.7.1 takes at most seven robots of one type into a team: the players
# choose theirs by number, so that all eleven of each side play.
if [ "${FIELD_VERSION:-0.6.5}" = 0.7.1 ]; then
    left_args="--type=auto${left_args:+ $left_args}"
    right_args="--type=auto${right_args:+ $right_args}"
fi
out=$(realpath -m "$out")
if ! "$here/scripts/simulator.sh" path --version="${FIELD_VERSION:-0.6.5}" >/dev/null 2>&1; then
    echo "field_bench: no simulator ${FIELD_VERSION:-0.6.5} installed; run scripts/simulator.sh build first" >&2
    exit 1
fi
"$here/scripts/build.sh" release >/dev/null || exit 1

source "$here/tests/field/field_run.sh"
field_setup bench
export FIELD_SHOW_PROGRESS=1

# The scenes with one lone player, for one side's options: {solo, getup}
# into FILE (not through a subshell, which would lose the count of runs).
lone_scenes() {  # SIDE OPTIONS FILE
    local side=$1 options=$2 solo=null getup=null empty=null landing=null
    if plays solo; then
        field_log "$side: the lone player from (-4, 0) (60 s of game time)"
        # shellcheck disable=SC2086  # the options are separate words
        field_play_solo "solo-$side" $options >/dev/null || field_log "the solo observation ended with status $?"
        solo=$(field_json "solo-$side" '.robots[0] as $r | {
            time_to_ball: $r.first_ball_reach,
            time_to_goal: ([.goals[] | select(.side == "left") | .game_time][0]),
            falls: $r.falls, game_time: .game_time}') || solo=null
        field_stop_run
    fi
    if plays getup; then
        field_log "$side: $getups knock-downs onto the back, $getups onto the front"
        # shellcheck disable=SC2086
        field_start_knockdowns $options
        local hit i name on_back=() on_front=()
        for hit in front back; do
            for i in $(seq 1 "$getups"); do
                name=knock-$side-$hit$i
                field_knock_down "$name" "$hit" >/dev/null || field_log "the knock-down ended with status $?"
                case $hit in front) on_back+=("$(field_getup_of "$name")") ;; back) on_front+=("$(field_getup_of "$name")") ;; esac
            done
        done
        field_stop_run
        # Not upright within the 10 s watched: null; not knocked down: left out.
        getup=$(jq -n --arg back "${on_back[*]}" --arg front "${on_front[*]}" '
            def times: split(" ") | map(select(. != "none") | if . == "lying" then null else tonumber end);
            def figures: {seconds: ., median: (map(select(. != null)) | sort |
                            if length == 0 then null else .[length / 2 | floor] end),
                          worst: (if any(. == null) then null else max end)};
            ($back | split(" ") | map(select(. == "none")) | length) as $missed_back |
            ($front | split(" ") | map(select(. == "none")) | length) as $missed_front |
            {on_back: ($back | times | figures), on_front: ($front | times | figures),
             not_knocked_down: ($missed_back + $missed_front)}') || getup=null
    fi
    if plays empty; then
        field_log "$side: eleven alone on the field for $half s of game time"
        field_play_game "empty-$side" "$half" "$options" none >/dev/null ||
            field_log "the empty-field observation ended with status $?"
        empty=$(field_json "empty-$side" '{goals: .teams.left.goals, falls_per_robot_minute:
            .teams.left.falls_per_robot_minute, lying_share: .teams.left.lying_share}') || empty=null
        field_stop_run
    fi
    if plays landing; then
        field_log "$side: the lone player dropped beside the touchline $drops times as it walks"
        # shellcheck disable=SC2086
        field_play_drops "landing-$side" "$drops" $options >/dev/null ||
            field_log "the landing observation ended with status $?"
        landing=$(field_drop_falls "landing-$side" "$drops" | jq -R --argjson drops "$drops" \
            'tonumber? // null | {drops: $drops, fell: .}') || landing=null
        field_stop_run
    fi
    jq -n --argjson solo "$solo" --argjson getup "$getup" --argjson empty "$empty" --argjson landing "$landing" \
        --arg options "$options" '{options: $options, solo: $solo, getup: $getup, empty: $empty, landing: $landing}' >"$3"
}

lone_scenes left "$left_args" "$FIELD_TMP/left.json"
lone_scenes right "$right_args" "$FIELD_TMP/right.json"
left=$(cat "$FIELD_TMP/left.json")
right=$(cat "$FIELD_TMP/right.json")
game=null
if plays game; then
    field_log "the game: $half s of game time, eleven against eleven"
    field_play_game game "$half" "$left_args" "$right_args" >/dev/null || field_log "the game's observation ended with status $?"
    dead=$(field_dead_players | tr '\n' ' ')
    late_left=$(field_late_replies KVTN)
    late_right=$(field_late_replies OTHER)
    # Besides the observer's team figures, what tells the causes apart: the
    # falls with another robot within half a metre in the second before
    # (by a teammate or an opponent), the falls within a metre of the ball,
    # the get-ups over 10 s and how many of those had a robot within half a
    # metre (by the nearest one's team and whether it stood), the median
    # distance walked, and how often the referee took a
    # robot off the field in play (crowding the ball or the own penalty
    # area, or down too long: it drops the robot beside the touchline), by
    # the rule the observer reads from the scene, and how many of those
    # robots fell within 3 s, landing.
    # And per gait (what the robot was doing just before, as the observer
    # tells it) the falls and the minutes spent so in play: walking
    # backwards or sideways may fall far more often per minute than forwards.
    # The falls with nobody within 1 m (falls_alone) tell the walk's own
    # rate from the falls among others.
    game=$(field_json game --arg dead "$dead" --argjson late_left "$late_left" --argjson late_right "$late_right" '
        def median: sort | if length == 0 then null else .[length / 2 | floor] end;
        def in_contact: .nearest != null and .nearest.distance <= 0.5;
        def by_way: map(.way) as $w | {back: ($w | map(select(. == "back")) | length),
                                       front: ($w | map(select(. == "front")) | length),
                                       side: ($w | map(select(. == "side")) | length)};
        . as $all | ($all.robots[0].gait_seconds // {} | keys_unsorted) as $gaits |
        {game_time, wall_time, real_time_factor, end: .["end"], score, goals,
         teams: (.teams | with_entries(.key as $side | .value |= ({falls, falls_per_robot_minute, lying_share,
                 getup_median, getup_worst, longest_lying, goals} + ([$all.robots[] | select(.side == $side)] as $mine |
                 [$mine[] | . as $r | range(0; .fall_log | length) as $i |
                  .fall_log[$i] + {way: ($r.fall_ways[$i]? // null)}] as $falls |
                 [$mine[] | .getups[] | select(.seconds > 10)] as $long |
                 {late_replies: (if $side == "left" then $late_left else $late_right end),
                  falls_in_contact: [$falls[] | select(in_contact)] | length,
                  falls_by_teammate: [$falls[] | select(in_contact and .nearest.side == $side)] | length,
                  falls_beside_robot_down: [$falls[] | select(in_contact and .nearest.lying)] | length,
                  falls_at_ball: [$falls[] | select(.ball <= 1)] | length,
                  falls_by_way: {in_contact: [$falls[] | select(in_contact)] | by_way,
                                 elsewhere: [$falls[] | select(in_contact | not)] | by_way},
                  getups_over_10s: ($long | length),
                  getups_over_10s_crowded: [$long[] | select(in_contact)] | length,
                  getups_over_10s_beside: ([$long[] | select(in_contact) | .nearest] as $n |
                      def beside($mate; $down): [$n[] | select((.side == $side) == $mate and .lying == $down)] | length;
                      {opponent_up: beside(false; false), opponent_down: beside(false; true),
                       teammate_up: beside(true; false), teammate_down: beside(true; true)}),
                  referee_moves: [$mine[] | .moves[] | select(.play_mode == "PlayOn")] | length,
                  referee_moves_by_rule: ([$mine[] | .moves[] | select(.play_mode == "PlayOn") | .rule] |
                                          group_by(.) | map({key: .[0], value: length}) | from_entries),
                  falls_on_landing: [$mine[] | . as $r | .moves[] | select(.play_mode == "PlayOn") |
                                     .game_time as $t | select([$r.fall_log[] | .game_time - $t |
                                     select(. >= 0 and . < 3)] | length > 0)] | length,
                  median_walked: ([$mine[] | .distance] | median),
                  falls_per_100m: (([$mine[] | .distance] | add) as $m |
                                   if $m > 0 then ($falls | length) * 100 / $m else null end),
                  gaits: ([$mine[] | .gait_seconds] as $s | $gaits | map(. as $k | {key: $k, value:
                          {falls: [$falls[] | select(.gait == $k)] | length,
                           falls_alone: [$falls[] | select(.gait == $k and
                                         (.nearest == null or .nearest.distance > 1))] | length,
                           minutes: (([$s[] | .[$k] // 0] | add // 0) / 60)}}) | from_entries)})))),
         players_ended_early: ($dead | split(" ") | map(select(. != "")))}') || game=null
    field_stop_run
fi

jq -n --argjson left "$left" --argjson right "$right" --argjson game "$game" \
    --arg version "${FIELD_VERSION:-0.6.5}" --argjson half "$half" --arg field "${field:-default}" '
    {version: $version, field: $field, half: $half,
     left: ($left + {game: $game.teams.left?}), right: ($right + {game: $game.teams.right?}),
     game: (if $game == null then null else $game | del(.teams) end)}' >"$out" || exit 1

# The summary: one row per figure, the two sides next to each other.
jq -r '
    def n: if . == null then "-" elif type == "number" then (. * 100 | round / 100 | tostring) else tostring end;
    def pct: if . == null then "-" else (. * 1000 | round / 10 | tostring) + "%" end;
    def list: if . == null then "-" else map(n) | join(" ") end;
    def row($name; f): [$name, (.left | f), (.right | f)];
    [ ["", "left", "right"],
      row("options"; .options | if . == "" then "(none)" else . end),
      row("solo: to the ball (s)"; .solo.time_to_ball | n),
      row("solo: to the goal (s)"; .solo.time_to_goal | n),
      row("solo: falls"; .solo.falls | n),
      row("get-up from the back (s)"; .getup.on_back.seconds | list),
      row("get-up from the front (s)"; .getup.on_front.seconds | list),
      row("empty field: goals"; .empty.goals | n),
      row("empty field: falls per robot-min"; .empty.falls_per_robot_minute | n),
      row("empty field: time lying"; .empty.lying_share | pct),
      row("landing: fell at drops"; .landing | if . == null then "-" else "\(.fell | n) of \(.drops)" end),
      row("game: falls per robot-minute"; .game.falls_per_robot_minute | n),
      row("game: time lying"; .game.lying_share | pct),
      row("game: get-up median (s)"; .game.getup_median | n),
      row("game: get-up worst (s)"; .game.getup_worst | n),
      row("game: longest lying (s)"; .game.longest_lying | n),
      row("game: falls in contact (0.5 m)"; .game | if . == null then "-" else "\(.falls_in_contact) of \(.falls)" end),
      row("game: of those by teammates"; .game.falls_by_teammate | n),
      row("game: of those beside a robot down"; .game.falls_beside_robot_down | n),
      row("game: falls at the ball (1 m)"; .game.falls_at_ball | n),
      row("game: in contact, onto back/front/side"; .game.falls_by_way.in_contact |
          if . == null then "-" else "\(.back)/\(.front)/\(.side)" end),
      row("game: elsewhere, onto back/front/side"; .game.falls_by_way.elsewhere |
          if . == null then "-" else "\(.back)/\(.front)/\(.side)" end),
      row("game: get-ups over 10 s"; .game | if . == null then "-" else
                                       "\(.getups_over_10s) (\(.getups_over_10s_crowded) crowded)" end),
      row("game: of those crowded, beside"; .game.getups_over_10s_beside | if . == null then "-" else
          "opponent \(.opponent_up) up \(.opponent_down) down, teammate \(.teammate_up) up \(.teammate_down) down" end),
      row("game: taken off by the referee"; .game.referee_moves | n),
      row("game: taken off, by the rule"; .game.referee_moves_by_rule | if . == null or length == 0 then "-" else
          [to_entries[] | "\(.key) \(.value)"] | join(", ") end),
      row("game: taken off, fell within 3 s"; .game.falls_on_landing | n),
      row("game: median walked (m)"; .game.median_walked | n),
      row("game: falls per 100 m walked"; .game.falls_per_100m | n),
      row("game: falls per minute by gait"; .game.gaits | if . == null then "-" else
          [to_entries[] | select(.key != "unsteady") | "\(.key) \(if .value.minutes > 0 then
              .value.falls / .value.minutes | n else "-" end)"] | join(", ") end),
      row("game: walking, nobody within 1 m: falls per min"; .game.gaits | if . == null then "-" else
          ([.forward, .backward, .sideways] | (map(.falls_alone) | add) as $f | (map(.minutes) | add) as $m |
           if $m > 0 then $f / $m | n else "-" end) end),
      row("game: falls just after landing or a get-up"; .game.gaits.unsteady.falls | n),
      row("game: goals"; .game.goals | n),
      row("game: replies sent late (at least)"; .game.late_replies | n) ]
    | ([.[][0] | length] | max + 2) as $w0 | ([.[][1] | length] | max + 2) as $w1
    | .[] | "\(.[0] | . + " " * ($w0 - length))\(.[1] | . + " " * ($w1 - length))\(.[2])"' "$out"
jq -r 'if .game == null then empty else .game |
    "game: \(.score.left):\(.score.right) after \(.game_time) s of game time in \(.wall_time | round) s" +
    " (real-time factor \(.real_time_factor)), ended by \(.["end"])" +
    (if (.players_ended_early | length) > 0 then "; players that ended early: \(.players_ended_early | join(" "))"
     else "" end) end' "$out"
# More than one reply in a hundred sent late: the players were starved of
# processor time, and the game measured the machine rather than the player.
jq -r '.game as $g | if $g == null then empty else
    [["left", .left.game.late_replies], ["right", .right.game.late_replies]][] |
    select(.[1] != null and .[1] > 0.01 * 11 * 50 * $g.game_time) |
    "field_bench: warning: the \(.[0]) team sent at least \(.[1]) replies after the server'"'"'s next message:" +
    " its players were short of processor time and walked on stale joint speeds, so this game does not show" +
    " how they play; play fewer games at a time" end' "$out" >&2
echo "figures in $out"
