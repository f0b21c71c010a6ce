// The player walking on the practice field: with the crude walk on, the
// vanguard goes to the ball, and what it believes about where it stands
// follows where the field has its body.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/field_player.h"
#include "worldmodel/worldmodel.h"

TEST(PlayerOnTheField, VanguardWalksToTheBallAndKnowsWhereItGoes) {
    // Number 2 kicks off from (-0.25, 2.5); the ball lies 1.5 m ahead.
    FieldWithPlayer game({"--modes=BeforeKickOff:30,PlayOn", "--walk", "--ball=1.25,2.5"}, 2, "");
    game.PlayTo(30);
    const Robot& body = game.field.robots[game.me];
    auto ballDistance = [&] { return std::hypot(game.field.ball.x() - body.x, game.field.ball.y() - body.y); };
    const double start = ballDistance();
    ASSERT_NEAR(start, 1.5, 0.1);
    double nearest = start, worstBelief = 0;
    for (int k = 0; k < 400; ++k) {
        game.Cycle();
        nearest = std::min(nearest, ballDistance());
        if (k > 50 && k % 10 == 0) {
            const Vector3 believed = wm.GetMyCoordinate();
            worstBelief = std::max(worstBelief, std::hypot(believed.x() - body.x, believed.y() - body.y));
        }
    }
    EXPECT_LT(nearest, 0.3) << "it reached the ball";
    EXPECT_LT(worstBelief, 0.3) << "its position belief stayed with its body";
}
