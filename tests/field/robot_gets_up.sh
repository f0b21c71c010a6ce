#!/usr/bin/env bash
# A robot knocked down onto its back, and onto its front, is upright again
# within 6 s, and one lying before the kick-off places itself upright. Each
# fall is tried up to three times: what is tested is that the get-up works,
# the benchmark measures how often it needs a second go.
source "$(dirname "$0")/field_run.sh"
field_setup getup
field_start_knockdowns

# Up to three knock-downs NAME1, NAME2, ... (field_knock_down NAME ARGS...)
# until READ NAME gives seconds within LIMIT; every reading goes to `tries`.
upright_within() {  # LIMIT READ NAME ARGS...
    local limit=$1 read=$2 name=$3 try getup
    shift 3
    tries=()
    for try in 1 2 3; do
        field_knock_down "$name$try" "$@" >/dev/null || field_fail "the observation ended with status $?"
        getup=$("$read" "$name$try")
        tries+=("$getup")
        if [ "$getup" != none ] && [ "$getup" != lying ] && awk -v g="$getup" -v l="$limit" 'BEGIN { exit !(g <= l) }'; then
            return 0
        fi
    done
    return 1
}

# Before the kick-off the placement stands the robot up at once, too soon
# for field_getup_of, which takes a get-up under a second for a stumble.
placed_upright_of() {  # NAME
    field_json "$1" '.robots[0] | if .falls == 0 then "none"
        elif .lying_at_end or (.getups | length) == 0 then "lying" else ([.getups[].seconds] | max) end'
}

for hit in front back; do
    case $hit in front) lies=back ;; back) lies=front ;; esac
    ok=1
    upright_within 6 field_getup_of "$hit" "$hit" || ok=0
    echo "knocked onto its $lies: get-up ${tries[*]} (s; none: not knocked down, lying: still down after 10 s)"
    [ "$ok" = 1 ] || field_fail "the robot knocked onto its $lies was not upright within 6 s in ${#tries[@]} tries"
done

# Knocked onto its back before the kick-off, where a robot may place itself:
# it is upright again within 3 s rather than lie until play starts.
ok=1
upright_within 3 placed_upright_of before front before || ok=0
echo "knocked down before the kick-off: upright again after ${tries[*]} (s; none: not knocked down, lying: still down)"
[ "$ok" = 1 ] || field_fail "the robot knocked down before the kick-off was not upright within 3 s in ${#tries[@]} tries"
