#!/usr/bin/env bash
# A lone player placed at (-4, 0) facing the opponent goal, with the ball on
# the centre spot, scores within 60 s of game time without falling on the way
# (FIELD_SOLO_X and FIELD_SOLO_SECONDS set another start and limit).
source "$(dirname "$0")/field_run.sh"
field_setup solo
field_play_solo solo || field_fail "the observation ended with status $?"

goal=$(field_json solo '[.goals[] | select(.side == "left") | .game_time][0] // empty')
[ -n "$goal" ] || field_fail "no goal in $(field_json solo .game_time) s of game time"
# When each fall began: the get-ups' ends less their lengths, and for a
# robot still down at the end, the end less the time lying since.
falls_before=$(field_json solo --argjson goal "$goal" '.game_time as $last | .robots[0] |
    ([.getups[] | .game_time - .seconds] +
     (if .lying_at_end then [$last - (.seconds_lying - ([.getups[].seconds] | add // 0))] else [] end))
    | map(select(. < $goal)) | length')
[ "$falls_before" = 0 ] || field_fail "the player fell $falls_before time(s) before its goal at $goal s"
echo "the lone player reached the ball at $(field_json solo .robots[0].first_ball_reach) s and scored at $goal s"
