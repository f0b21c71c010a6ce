// Vision of flags, goal posts, ball, lines and players, and the choice of
// the teammate nearest to the ball.
#include <gtest/gtest.h>

#include <string>

#include "perception/parsemessage.h"
#include "tests/support/team_name.h"

namespace {

class Vision : public ::testing::Test {
protected:
    void ExpectSense(const VisionSense& s, float d, float theta, float phi) {
        EXPECT_TRUE(s.isValid);
        EXPECT_EQ(s.distance, d);
        EXPECT_EQ(s.theta, theta);
        EXPECT_EQ(s.phi, phi);
        EXPECT_EQ(s.timeSeen, 0);
    }

    TeamNameForTest team{"KVTN"};
    ParseMessage pm;
};

TEST_F(Vision, FlagsGoalPostsAndBall) {
    pm.ParseMsg(
        "(See (F1L (pol 10.0 30.0 -5.0)) (B (pol 2.5 -10.0 -20.0)) (G2R (pol 5 10)) (X (pol 1 2 3))"
        " (F2R (pol 5 10)) (G1L (pol 1 2 3 4)) (F1R (pol a 1 2)) G2L)");
    EXPECT_EQ(pm.visionSenseMap.size(), 3u);
    ExpectSense(pm.GetVisionPolarCoordinate(VO_F1L), 10, 30, -5);
    ExpectSense(pm.GetVisionPolarCoordinate(VO_BALL), 2.5f, -10, -20);
    ExpectSense(pm.GetVisionPolarCoordinate(VO_G1L), 1, 2, 3);
    VisionSense none = pm.GetVisionPolarCoordinate(VO_G1R);
    EXPECT_FALSE(none.isValid);
    EXPECT_EQ(none.distance, 0);
    EXPECT_EQ(pm.visionSenseMap.count(VO_F2R), 0u);
    EXPECT_EQ(pm.visionSenseMap.count(VO_G2R), 0u);
}

TEST_F(Vision, LinesKeepTheFirstEndPointOfTheLastLine) {
    struct Case {
        const char* text;
        float d, theta, phi;
    };
    const Case cases[] = {
        {"(See (L (pol 3 -40 -30) (pol 6 20 -15)))", 3, -40, -30},
        {"(See (L (pol 1 1 1) (pol 2 2 2)) (L (pol 3 -40 -30) (pol 6 20 -15)))", 3, -40, -30},
        {"(See (L (pol 3 -40)))", 3, -40, 0},
        {"(See (L (pol 3 x 5)))", 3, 0, 0},
        {"(See (L))", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        pm.ParseMsg(c.text);
        ExpectSense(pm.GetVisionPolarCoordinate(VO_LINE), c.d, c.theta, c.phi);
    }
}

TEST_F(Vision, TablesDescribeTheLastVisionOnly) {
    pm.ParseMsg("(See (F1L (pol 1 2 3)) (P (team KVTN) (id 4) (head (pol 3 10 -2))))");
    pm.ParseMsg("(HJ (n hj1) (ax 1))");  // no vision this cycle: keep the tables
    EXPECT_EQ(pm.visionSenseMap.count(VO_F1L), 1u);
    EXPECT_EQ(pm.teammateVisionMap.count(VO_TEAMMATE_4), 1u);
    pm.ParseMsg("(See (B (pol 1 2 3)))");
    EXPECT_EQ(pm.visionSenseMap.count(VO_F1L), 0u);
    EXPECT_TRUE(pm.teammateVisionMap.empty());
}

TEST_F(Vision, PlayersByTeamAndNumber) {
    pm.ParseMsg("(GS (unum 2) (team left))");
    pm.ParseMsg(
        "(See (P (team KVTN) (id 4) (head (pol 3 10 -2)) (lfoot (pol 3.2 11 -20)))"
        " (P (team OTHER) (id 4) (rlowerarm (pol 5 -6 -7)))"
        " (P (team OTHER) (id 12) (head (pol 1 1 1)))"
        " (P (team OTHER) (head (pol 1 1 1)))"
        " (P (id 5) (head (pol 1 1 1)))"
        " (P (team KVTN) (id 6) (head (pol 1 1)))"
        " (P (team KVTN) (id 7) (rfoot (pol 1 2 3))))");
    ASSERT_EQ(pm.teammateVisionMap.size(), 2u);
    const PlayerVisionInfo& four = pm.teammateVisionMap.at(VO_TEAMMATE_4);
    EXPECT_EQ(four.team, "KVTN");
    EXPECT_EQ(four.id, 4);
    ExpectSense(four.head, 3, 10, -2);
    ExpectSense(four.lfoot, 3.2f, 11, -20);
    EXPECT_FALSE(four.rfoot.isValid);
    const PlayerVisionInfo& seven = pm.teammateVisionMap.at(VO_TEAMMATE_7);
    EXPECT_FALSE(seven.head.isValid);
    ExpectSense(seven.rfoot, 1, 2, 3);

    ASSERT_EQ(pm.opponentVisionMap.size(), 1u);
    const PlayerVisionInfo& op = pm.opponentVisionMap.at(VO_OPPONENT_4);
    EXPECT_EQ(op.team, "OTHER");
    EXPECT_EQ(op.id, 4);
    ExpectSense(op.rlowerarm, 5, -6, -7);
    EXPECT_EQ(pm.GetOpponetTeamName(), "OTHER");
}

TEST_F(Vision, OpponentNameIsKeptAndTeamNamesCompareExactly) {
    pm.ParseMsg("(See (P (team Rivals) (id 12) (head (pol 1 1 1))))");
    EXPECT_EQ(pm.GetOpponetTeamName(), "Rivals");  // noted even for an id out of range
    pm.ParseMsg("(See (P (team kvtn) (id 3) (head (pol 1 1 1))))");
    EXPECT_EQ(pm.opponentVisionMap.count(VO_OPPONENT_3), 1u);
    EXPECT_EQ(pm.GetOpponetTeamName(), "kvtn");
    pm.ParseMsg("(See (B (pol 1 1 1)))");
    EXPECT_EQ(pm.GetOpponetTeamName(), "kvtn");
}

TEST_F(Vision, OwnArmsAreNotATeammate) {
    // The server shows every robot its own lower arms as a player of its own
    // team and number.
    pm.ParseMsg("(GS (unum 2) (team left))");
    pm.ParseMsg(
        "(See (P (team KVTN) (id 2) (rlowerarm (pol 0.19 -35.07 -21.77)) (llowerarm (pol 0.19 35.23 -21.6)))"
        " (P (team KVTN) (id 3) (head (pol 1.17 -75.2 -11.4))))");
    EXPECT_EQ(pm.teammateVisionMap.count(VO_TEAMMATE_2), 0u);
    EXPECT_EQ(pm.teammateVisionMap.count(VO_TEAMMATE_3), 1u);
    // An opponent with our number is somebody else.
    pm.ParseMsg("(See (P (team OTHER) (id 2) (head (pol 4 5 6))))");
    EXPECT_EQ(pm.opponentVisionMap.count(VO_OPPONENT_2), 1u);
}

TEST_F(Vision, VanguardIsTheTeammateNearestToTheBall) {
    struct Case {
        const char* vision;
        int before;
        int vanguard;
        bool ballSeen;
    };
    const Case cases[] = {
        {"(See (B (pol 2 10 0)) (P (team KVTN) (id 5) (head (pol 4 10 0))) (P (team KVTN) (id 3) (head (pol 2 10 0))))",
         0, 3, true},
        // Opposite sides of the view: the angles add up.
        {"(See (B (pol 2 30 0)) (P (team KVTN) (id 4) (head (pol 2 -30 0))) (P (team KVTN) (id 6) (head (pol 2 50 "
         "0))))",
         0, 6, true},
        // A tie keeps the lower number.
        {"(See (B (pol 2 0 0)) (P (team KVTN) (id 8) (head (pol 3 0 0))) (P (team KVTN) (id 9) (head (pol 1 0 0))))", 0,
         8, true},
        // Without a head the teammate counts as standing at the camera.
        {"(See (B (pol 2 0 0)) (P (team KVTN) (id 8) (head (pol 4.5 0 0))) (P (team KVTN) (id 9) (rfoot (pol 1 1 1))))",
         0, 9, true},
        // Without a ball entry the ball is taken at the camera.
        {"(See (P (team KVTN) (id 5) (head (pol 4 10 0))) (P (team KVTN) (id 3) (head (pol 2 10 0))))", 0, 3, false},
        // Nobody nearer than 100 keeps the number from before.
        {"(See (B (pol 2 0 0)) (P (team KVTN) (id 5) (head (pol 150 0 0))))", 7, 7, true},
        {"(See (B (pol 2 0 0)))", 7, 7, true},
        // A head straight above the ball: the single-precision squares round
        // below the double-precision product, yet the distance is 0, not NaN.
        {"(See (B (pol 0.23 13.31 -40)) (P (team KVTN) (id 4) (head (pol 0.23 13.31 0))) "
         "(P (team KVTN) (id 5) (head (pol 0.24 13.31 0))))",
         0, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vision);
        pm.vanguardNumber = c.before;
        pm.ParseMsg(c.vision);
        EXPECT_EQ(pm.ParsevanguardNum(), c.ballSeen);
        EXPECT_EQ(pm.GetVanguardNumber(), c.vanguard);
    }
}

}  // namespace
