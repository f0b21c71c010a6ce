#!/usr/bin/env bash
# A robot the referee drops beside the touchline lands on its feet: of eight
# drops as it walks, at most two end in a fall. On 0.6.5 it fell at 1 of 50
# drops; walking on through the fall, as --baseline does, at about three in
# five (and then passes this test about one time in twenty).
source "$(dirname "$0")/field_run.sh"
field_setup landing
drops=8
field_play_drops drops "$drops" >/dev/null || field_fail "the observation ended with status $?"
fell=$(field_drop_falls drops "$drops")
echo "dropped $drops times as it walked, fell at $fell of the drops"
[ "$fell" -le 2 ] || field_fail "the robot fell at $fell of $drops drops"
