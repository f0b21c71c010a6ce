#!/usr/bin/env bash
# A lone player placed at (-4, 0) facing the opponent goal, with the ball on
# the centre spot, scores within 60 s of game time without falling on the way
# (FIELD_SOLO_X and FIELD_SOLO_SECONDS set another start and limit). The
# scene is played up to five times, each on a fresh server: what is tested
# is that the player can do it; about one dribble in three still ends in a
# stumble (the field benchmark's lone player, 18 runs on a loaded machine:
# 6 with a fall, and as many of the baseline's), and how often is the
# benchmark's business.
source "$(dirname "$0")/field_run.sh"
field_setup solo

# One try; its outcome in one line: "scored at T ...", or why not. (Not
# through a subshell, which would keep the processes of the try from the
# clean-up.)
solo_try() {  # NAME
    field_play_solo "$1" >/dev/null || {
        outcome="the observation ended with status $?"
        return
    }
    local goal falls
    goal=$(field_json "$1" '[.goals[] | select(.side == "left") | .game_time][0] // empty')
    if [ -z "$goal" ]; then
        outcome="no goal in $(field_json "$1" .game_time) s of game time"
        return
    fi
    falls=$(field_json "$1" --argjson goal "$goal" '[.robots[0].fall_log[] | select(.game_time < $goal)] | length')
    if [ "$falls" -gt "${FIELD_SOLO_FALLS:-0}" ]; then
        outcome="fell $falls time(s) before its goal at $goal s"
        return
    fi
    outcome="scored at $goal s, at the ball at $(field_json "$1" .robots[0].first_ball_reach) s"
}

for try in 1 2 3 4 5; do
    solo_try "solo$try"
    echo "try $try: $outcome"
    [[ "$outcome" == scored* ]] && exit 0
    field_stop_run
done
field_fail "the lone player did not score without falling in five tries"
