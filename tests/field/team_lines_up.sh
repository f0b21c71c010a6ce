#!/usr/bin/env bash
# Eleven players register on the real simulator with the numbers 1 to 11 and
# our team name, and none of them falls while landing from its placement or
# standing through 20 s before the kick-off.
source "$(dirname "$0")/field_run.sh"
field_setup lineup
field_play_lineup lineup || field_fail "the observation ended with status $?"

numbers=$(field_json lineup '[.robots[] | select(.side == "left") | .unum] | sort | map(tostring) | join(" ")')
[ "$numbers" = "1 2 3 4 5 6 7 8 9 10 11" ] || field_fail "left robots numbered '$numbers', not 1 to 11"
[ "$(field_json lineup '.robots | length')" = 11 ] || field_fail "robots other than ours are on the field"
team=$(field_json lineup .teams.left.name)
[ "$team" = KVTN ] || field_fail "the left team registered as '$team', not KVTN"
fallen=$(field_json lineup '[.robots[] | select(.falls > 0 or .lying_at_end) | .unum] | map(tostring) | join(" ")')
[ -z "$fallen" ] || field_fail "robots $fallen fell before the kick-off"
observed=$(field_json lineup '[.robots[].seconds_observed] | min')
echo "11 robots registered and stood at least $observed s each without a fall"
