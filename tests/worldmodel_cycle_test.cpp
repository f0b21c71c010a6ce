// The world model's defaults and what one update copies from the parser.
#include <gtest/gtest.h>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

// The parser outlives each test while w is new for each one, so SetUp clears what an earlier test
// left in the parser.
class WorldModelCycle : public testing::Test {
protected:
    void SetUp() override { ResetPerception(); }
    WorldModel w;
};

TEST_F(WorldModelCycle, Defaults) {
    EXPECT_EQ(w.GetFieldLength(), 21);
    EXPECT_EQ(w.GetFieldWidth(), 14);
    // The f suffix matters: 2.1 as a double differs from the float nearest to it, and EXPECT_EQ
    // compares exactly.
    EXPECT_EQ(w.GetGoalWidth(), 2.1f);
    EXPECT_EQ(w.GetPenaltyLength(), 1.8f);
    EXPECT_EQ(w.GetPenaltyWidth(), 3.9f);
    EXPECT_EQ(w.GetBallRadius(), 0.042f);
    EXPECT_EQ(w.GetCurrentGameMode(), PM_NONE);
    EXPECT_EQ(w.GetMyTeamIndex(), TI_NONE);
    EXPECT_EQ(w.GetMyNumber(), 0);
    EXPECT_EQ(w.GetVanguardNumber(), 0);
    EXPECT_FALSE(w.IsVanguardFallDown());
    EXPECT_FALSE(w.CanDoLocalizationDirectly());
    EXPECT_EQ(w.referenceFlag, VO_NONE);
    EXPECT_EQ(w.teammateObservationCount, 1);
    // The history starts full because empty slots would let the first updates sum to almost no
    // weight, and a sum below 12 N counts as falling.
    for (float f : w.footForceHistory) EXPECT_EQ(f, 56);
    EXPECT_EQ(w.GetMyCoordinate().x(), 0);
    EXPECT_TRUE(w.flagPositions.empty());
}

TEST_F(WorldModelCycle, GameStateIsCopiedFromTheParser) {
    // Without a team or unum in the message, mode and time still come through while the side stays
    // TI_NONE.
    messageParser.ParseMsg("(time (now 12.50))(GS (t 0.00) (pm BeforeKickOff))");
    w.UpdateWorldModel();
    EXPECT_EQ(w.GetCurrentGameMode(), PM_BEFORE_KICK_OFF);
    EXPECT_EQ(w.GetCurrentServerTime(), 12.5f);
    EXPECT_EQ(w.GetMyTeamIndex(), TI_NONE);
    // Side and mode arrive together, and KickOff_Right has to read as our kick-off for the right
    // team.
    messageParser.ParseMsg(
        "(time (now 12.52))(GS (unum 7) (team right) (t 3.20) (pm KickOff_Right))(HJ (n hj1) (ax -30.50))");
    w.UpdateWorldModel();
    EXPECT_EQ(w.GetMyNumber(), 7);
    EXPECT_EQ(w.GetMyTeamIndex(), TI_RIGHT);
    EXPECT_EQ(w.GetCurrentGameMode(), PM_OUR_KICK_OFF);
    EXPECT_EQ(w.GetCurrentGameTime(), 3.2f);
    EXPECT_EQ(w.GetCurrentServerTime(), 12.52f);
    EXPECT_EQ(w.GetCurrentJointAngle(JID_HEAD_1), -30.5f);
    // A joint no message has mentioned reads 0.
    EXPECT_EQ(w.GetCurrentJointAngle(JID_LLEG_3), 0);
    // The flag table follows the side in the same cycle.
    EXPECT_EQ(w.flagPositions.at(VO_G1R).x(), -10.5);
}

TEST_F(WorldModelCycle, VanguardIsTakenFromTheParser) {
    VisionSense ball;
    ball.distance = 2;
    ball.theta = 10;
    ball.phi = -15;
    ball.isValid = true;
    messageParser.visionSenseMap[VO_BALL] = ball;
    for (int number : {3, 5}) {
        // Uniform numbers start at 1, hence the minus one: number 3 lands two places after
        // VO_TEAMMATE_1.
        PlayerVisionInfo& mate = messageParser.teammateVisionMap[VisionObject(VO_TEAMMATE_1 + number - 1)];
        mate.id = number;
        mate.head = ball;
        // Both heads share the ball's bearing. Number 3 coincides with the ball at 2 m and number
        // 5 is 2 m beyond it, so 3 must be the vanguard.
        mate.head.distance = number == 3 ? 2 : 4;
    }
    // Set by hand, as are the maps; no ParseMsg runs in this test, so they hold until changed
    // below.
    messageParser.vanguardDown = true;
    w.UpdateWorldModel();
    EXPECT_EQ(w.GetVanguardNumber(), 3);
    EXPECT_TRUE(w.IsVanguardFallDown());
    // Every cycle refreshes both, since the ball record always exists.
    messageParser.vanguardDown = false;
    // With ball and teammates gone from the parser, the update must still bring over the cleared
    // flag instead of keeping the old true.
    messageParser.visionSenseMap.clear();
    messageParser.teammateVisionMap.clear();
    w.UpdateWorldModel();
    EXPECT_FALSE(w.IsVanguardFallDown());
}

}  // namespace
