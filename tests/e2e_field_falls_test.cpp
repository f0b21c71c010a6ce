// The player knocked over on the practice field gets up with the script for
// the side it lies on and goes back to its stance.
#include <gtest/gtest.h>

#include "behavior/agentstrategy.h"
#include "tests/support/field_player.h"

namespace {

void ExpectGetsUpFrom(bool front) {
    FieldWithPlayer game({"--modes=BeforeKickOff:30,PlayOn"}, 2, "");
    game.PlayTo(60);
    game.field.Knock(game.me, front);
    int started = 0, wrongScript = 0, ended = 0;
    for (int k = 0; k < 400 && ended == 0; ++k) {
        game.Cycle();
        const bool running = front ? behavior.getUpFromFront : behavior.getUpFromBack;
        wrongScript += front ? behavior.getUpFromBack : behavior.getUpFromFront;
        if (running && started == 0) started = game.field.cycle;
        // Someone helps it up while the script runs, as the real body would
        // come up under the script.
        if (started > 0 && game.field.cycle == started + 60) game.field.StandUp(game.me);
        if (started > 0 && !running && !behavior.isFallen) ended = game.field.cycle;
    }
    ASSERT_GT(started, 60) << (front ? "no get-up from the front" : "no get-up from the back");
    EXPECT_EQ(wrongScript, 0) << "the other side's script ran";
    ASSERT_GT(ended, started) << "the get-up never ended";
    // Back on its feet it stays there: no new fall, no new get-up.
    for (int k = 0; k < 60; ++k) {
        game.Cycle();
        EXPECT_FALSE(behavior.isFallen || behavior.getUpFromFront || behavior.getUpFromBack)
            << "cycle " << game.field.cycle;
    }
}

}  // namespace

TEST(PlayerOnTheField, KnockedOntoItsFrontGetsUpWithTheFrontScript) { ExpectGetsUpFrom(true); }

TEST(PlayerOnTheField, KnockedOntoItsBackGetsUpWithTheBackScript) { ExpectGetsUpFrom(false); }
