#!/usr/bin/env bash
# The server in agent-sync mode (scripts/simulator.sh start --sync, the field
# benchmark's --sync) steps only once every robot has ended its reply of the
# cycle with (syn): a player started with --sync plays 5 s of game time on
# it, and one started without it holds the clock still.
source "$(dirname "$0")/field_run.sh"
field_setup sync
export FIELD_SERVER_ARGS="${FIELD_SERVER_ARGS:+$FIELD_SERVER_ARGS }--sync"

field_start_server
field_start_player KVTN "$FIELD_SOLO_UNUM" --sync
field_observe synced --wait-players=1 --kickoff=Left --duration=5 --timeout=120 >/dev/null ||
    field_fail "with --sync the observation ended with status $?"
[ "$(field_json synced '.end')" = duration ] || field_fail "with --sync the game ended by $(field_json synced '.end')"
played=$(field_json synced '.game_time')
field_stop_run

field_start_server
field_start_player KVTN "$FIELD_SOLO_UNUM"
status=0
field_observe unsynced --wait-players=1 --kickoff=Left --duration=5 --timeout=15 >/dev/null || status=$?
[ "$status" = 4 ] || field_fail "without (syn) the observation ended with status $status, not by its time-out"
stood=$(field_json unsynced '.game_time')
jq -e -n --argjson t "$stood" '$t == 0' >/dev/null || field_fail "without (syn) the game clock ran to $stood s"
echo "in agent-sync mode a player with --sync played $played s of game time; without (syn) the clock stood at $stood s"
