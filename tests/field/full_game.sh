#!/usr/bin/env bash
# Our eleven against a second copy of ours for 60 s of game time: the game is
# played to its end and every player process is still running then.
source "$(dirname "$0")/field_run.sh"
field_setup game
field_play_game game 60 "" "" || field_fail "the observation ended with status $?"

dead=$(field_dead_players | tr '\n' ' ')
[ -z "$dead" ] || field_fail "players no longer running at the end: $dead"
robots=$(field_json game '.robots | length')
[ "$robots" = 22 ] || field_fail "$robots robots on the field, not 22"
echo "all 22 players still run after $(field_json game .game_time) s of game time," \
    "score $(field_json game '"\(.score.left):\(.score.right)"'), real-time factor $(field_json game .real_time_factor)"
