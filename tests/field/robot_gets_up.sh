#!/usr/bin/env bash
# A robot knocked down onto its back, and onto its front, is upright again
# within 6 s, and one lying before the kick-off places itself upright. Each
# fall is tried up to three times: what is tested is that the get-up works,
# the benchmark measures how often it needs a second go.
source "$(dirname "$0")/field_run.sh"
field_setup getup
field_start_knockdowns

limit=6
for hit in front back; do
    case $hit in front) lies=back ;; back) lies=front ;; esac
    ok=0 tries=()
    for try in 1 2 3; do
        field_knock_down "$hit$try" "$hit" >/dev/null || field_fail "the observation ended with status $?"
        getup=$(field_getup_of "$hit$try")
        tries+=("$getup")
        if [ "$getup" != none ] && [ "$getup" != lying ] && awk -v g="$getup" -v l="$limit" 'BEGIN { exit !(g <= l) }'; then
            ok=1
            break
        fi
    done
    echo "knocked onto its $lies: get-up ${tries[*]} (s; none: not knocked down, lying: still down after 10 s)"
    [ "$ok" = 1 ] || field_fail "the robot knocked onto its $lies was not upright within $limit s in ${#tries[@]} tries"
done

# Knocked onto its back before the kick-off, where a robot may place itself:
# it is upright again within 3 s rather than lie until play starts.
limit=3 ok=0 tries=()
for try in 1 2 3; do
    field_knock_down "before$try" front before >/dev/null || field_fail "the observation ended with status $?"
    # The placement stands it up at once: no get-up script's seconds.
    getup=$(field_json "before$try" '.robots[0] | if .falls == 0 then "none"
        elif .lying_at_end or (.getups | length) == 0 then "lying" else ([.getups[].seconds] | max) end')
    tries+=("$getup")
    if [ "$getup" != none ] && [ "$getup" != lying ] && awk -v g="$getup" -v l="$limit" 'BEGIN { exit !(g <= l) }'; then
        ok=1
        break
    fi
done
echo "knocked down before the kick-off: upright again after ${tries[*]} (s; none: not knocked down, lying: still down)"
[ "$ok" = 1 ] || field_fail "the robot knocked down before the kick-off was not upright within $limit s in ${#tries[@]} tries"
