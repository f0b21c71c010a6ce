// The gait generator: hip-height profile, step-size schedule, direction
// changes, turning, side-stepping, arm swing and the swing-leg rhythm.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/generalwalk.h"

namespace {
struct Requests {
    WalkDirection direction = WALK_FORWARD;
    SpeedStrategy speed = SPEED_UP;
    float turn = 0;
    HorizonMoveDirection side = SIDE_STEP_NONE;
};

class Gait : public ::testing::Test {
protected:
    void SetUp() override { gait.SetWalkingGaitData(); }
    void Step() { gait.CreateWalkingGait(r.direction, r.speed, r.turn, r.side); }
    GeneralWalk gait;
    Requests r;
};
}  // namespace

TEST_F(Gait, HipHeightsFollowTheCycloidOverOneStep) {
    const double swing[] = {0.16887, 0.15597, 0.15597, 0.16887, 0.175};
    const double support[] = {0.17653, 0.17976, 0.17976, 0.17653, 0.175};
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_TRUE(gait.leftSwing);
        Step();
        EXPECT_NEAR(gait.swingHipHeight, swing[cycle], 5e-6) << cycle;
        EXPECT_NEAR(gait.supportHipHeight, support[cycle], 5e-6) << cycle;
        // The left leg swings in this step, so it takes the lower hip.
        EXPECT_NEAR(gait.GetLeftStepHeight(), swing[cycle], 5e-6) << cycle;
        EXPECT_NEAR(gait.GetRightStepHeight(), support[cycle], 5e-6) << cycle;
    }
    EXPECT_TRUE(gait.rightSwing);
    Step();  // now the right leg swings and dips
    EXPECT_NEAR(gait.GetRightStepHeight(), swing[0], 5e-6);
    EXPECT_NEAR(gait.GetLeftStepHeight(), support[0], 5e-6);
}

TEST_F(Gait, SwingLegChangesInExactlyOneCycleOfFive) {
    for (int cycle = 1; cycle <= 30; ++cycle) {
        Step();
        EXPECT_EQ(gait.IsChangeSwingLeg(), cycle % 5 == 0) << cycle;
        EXPECT_NE(gait.leftSwing, gait.rightSwing);
    }
}

TEST_F(Gait, StepSizeGrowsEveryFourCyclesUpToItsMaximum) {
    // Cycle after which the step size has its value; the counter starts at 1.
    const struct {
        int cycle;
        double size;
    } schedule[] = {{3, 0.0025}, {4, 0.005}, {8, 0.0075}, {12, 0.01}, {16, 0.0125}, {40, 0.0125}};
    int cycle = 0;
    for (const auto& s : schedule) {
        while (cycle < s.cycle) {
            Step();
            ++cycle;
        }
        EXPECT_NEAR(gait.stepSize, s.size, 1e-12) << s.cycle;
    }
    // Slowing down takes it back to marking time with the feet under the hips.
    r.speed = SLOW_DOWN;
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(gait.stepSize, 0);
    EXPECT_FLOAT_EQ(gait.GetLeftStepLength(), -0.03f);
    EXPECT_FLOAT_EQ(gait.GetRightStepLength(), -0.03f);
}

TEST_F(Gait, FeetMoveAgainstEachOtherByTheStepSize) {
    Step();
    EXPECT_NEAR(gait.GetLeftStepLength(), -0.03 + 0.0025, 1e-7);  // swing foot forward
    EXPECT_NEAR(gait.GetRightStepLength(), -0.03 - 0.0025, 1e-7);
    GeneralWalk back;
    back.SetWalkingGaitData();
    back.currentDirection = back.requestedDirection = WALK_BACKWARD;
    r.direction = WALK_BACKWARD;
    back.CreateWalkingGait(r.direction, r.speed, r.turn, r.side);
    EXPECT_NEAR(back.GetLeftStepLength(), -0.03 - 0.0025, 1e-7);
    EXPECT_NEAR(back.GetRightStepLength(), -0.03 + 0.0025, 1e-7);
}

TEST_F(Gait, ReversingSlowsToAStandstillFirst) {
    gait.stepSize = 0.0125;
    gait.tickCounter = 1;
    r.direction = WALK_BACKWARD;  // the speed request stays "speed up"
    // The fourth decrement lands a rounding error below one increment, which
    // counts as standing still.
    const double expected[] = {0.01, 0.0075, 0.005};
    for (double size : expected) {
        for (int i = 0; i < 4; ++i) Step();
        EXPECT_NEAR(gait.stepSize, size, 1e-9);
        EXPECT_EQ(gait.currentDirection, WALK_FORWARD);
    }
    for (int i = 0; i < 4; ++i) Step();
    EXPECT_EQ(gait.stepSize, 0);
    EXPECT_FLOAT_EQ(gait.GetLeftStepLength(), -0.03f);
    EXPECT_FLOAT_EQ(gait.GetRightStepLength(), -0.03f);
    EXPECT_EQ(gait.currentDirection, WALK_FORWARD);
    gait.leftStepLength = 0.5f;  // shows whether the restart ran
    Step();
    EXPECT_EQ(gait.currentDirection, WALK_BACKWARD);
    EXPECT_FALSE(gait.directionChangePending);
    EXPECT_EQ(gait.stepSize, 0.0025);
    EXPECT_NEAR(gait.GetLeftStepLength(), -0.03 - 0.0025, 1e-7);  // fresh, walking backward
}

TEST_F(Gait, TurnsBuildUpPerSwingPhaseWithinLimits) {
    // Turn values after repeated calls with one swing leg: `first` after one
    // call from 0, `settled` after many.
    const struct {
        float request;
        bool leftSwing;
        float first, settled;
    } cases[] = {
        {-30, true, 2.5f, 2.5f},      // grows only while at most 0
        {-30, false, -2.5f, -12.5f},  // shrinks while not below -10
        {30, true, -2.5f, -12.5f},   {30, false, 2.5f, 2.5f},
        {-10, true, 1.5f, 1.5f},     // small turns take smaller steps
        {-10, false, -1.5f, -7.5f},  // and stop near -6
        {12, true, -1.5f, -7.5f},
    };
    for (const auto& c : cases) {
        GeneralWalk g;
        g.SetWalkingGaitData();
        g.leftSwing = c.leftSwing;
        g.rightSwing = !c.leftSwing;
        g.CalculateTurnAngle(c.request);
        EXPECT_FLOAT_EQ(g.GetTurnToLeftAngle(), c.first) << c.request << " " << c.leftSwing;
        for (int i = 0; i < 20; ++i) g.CalculateTurnAngle(c.request);
        EXPECT_FLOAT_EQ(g.GetTurnToLeftAngle(), c.settled) << c.request << " " << c.leftSwing;
        EXPECT_EQ(g.GetTurnToRightAngle(), g.GetTurnToLeftAngle());
        EXPECT_EQ(g.bigTurn, std::fabs(c.request) > 20);
    }
}

TEST_F(Gait, SmallTurnRequestsStopTurningAtOnce) {
    for (float request : {5.0f, -5.0f, 0.0f, 4.9f}) {
        gait.turnToLeftAngle = gait.turnToRightAngle = -7.5f;
        gait.CalculateTurnAngle(request);
        EXPECT_EQ(gait.GetTurnToLeftAngle(), 0) << request;
        EXPECT_EQ(gait.GetTurnToRightAngle(), 0) << request;
    }
}

TEST_F(Gait, SideStepSpreadsWithOneSwingLegAndClosesWithTheOther) {
    // Stepping left: the left swing phase spreads 3.75 degrees per cycle up to 15.
    for (int i = 0; i < 6; ++i) gait.CalculateHorizontalMoveAngle(SIDE_STEP_LEFT);
    EXPECT_FLOAT_EQ(gait.GetLeftCoxaAngle(), 15);
    EXPECT_FLOAT_EQ(gait.GetRightCoxaAngle(), -15);
    EXPECT_FLOAT_EQ(gait.GetRightAnkleAngle(), 15);
    EXPECT_FLOAT_EQ(gait.GetLeftAnkleAngle(), -15);
    gait.leftSwing = false;
    gait.rightSwing = true;
    gait.CalculateHorizontalMoveAngle(SIDE_STEP_LEFT);
    EXPECT_FLOAT_EQ(gait.GetLeftCoxaAngle(), 11.25f);
    EXPECT_FLOAT_EQ(gait.GetRightAnkleAngle(), 11.25f);
    for (int i = 0; i < 6; ++i) gait.CalculateHorizontalMoveAngle(SIDE_STEP_LEFT);
    EXPECT_EQ(gait.GetLeftCoxaAngle(), 0);
    EXPECT_EQ(gait.GetRightCoxaAngle(), 0);
    // Stepping right spreads in the right swing phase instead.
    gait.CalculateHorizontalMoveAngle(SIDE_STEP_RIGHT);
    EXPECT_FLOAT_EQ(gait.GetLeftCoxaAngle(), 3.75f);
    EXPECT_FLOAT_EQ(gait.GetLeftAnkleAngle(), -3.75f);
    // No side step: upright at once.
    gait.CalculateHorizontalMoveAngle(SIDE_STEP_NONE);
    EXPECT_EQ(gait.GetLeftCoxaAngle(), 0);
    EXPECT_EQ(gait.GetRightCoxaAngle(), 0);
    EXPECT_EQ(gait.GetLeftAnkleAngle(), 0);
    EXPECT_EQ(gait.GetRightAnkleAngle(), 0);
}

TEST_F(Gait, ArmsSwingAgainstTheLegsWithinTheirLimits) {
    gait.stepSize = 0.0125;  // ratio 5: 2.5 degrees of shoulder, 1.875 of elbow per cycle
    gait.UpdateSwingArmAngle();
    EXPECT_FLOAT_EQ(gait.GetRightArmAngle(), -102.5f);
    EXPECT_FLOAT_EQ(gait.GetLeftArmAngle(), -107.5f);
    EXPECT_FLOAT_EQ(gait.GetRightElbowAngle(), 30);  // 45 is above the swing range
    EXPECT_FLOAT_EQ(gait.GetLeftElbowAngle(), -43.125f);
    for (int i = 0; i < 40; ++i) gait.UpdateSwingArmAngle();
    EXPECT_FLOAT_EQ(gait.GetRightArmAngle(), -60);
    EXPECT_FLOAT_EQ(gait.GetLeftArmAngle(), -120);
    EXPECT_FLOAT_EQ(gait.GetLeftElbowAngle(), 0);
    gait.leftSwing = false;
    gait.rightSwing = true;
    for (int i = 0; i < 40; ++i) gait.UpdateSwingArmAngle();
    EXPECT_FLOAT_EQ(gait.GetRightArmAngle(), -120);
    EXPECT_FLOAT_EQ(gait.GetLeftArmAngle(), -60);
    EXPECT_FLOAT_EQ(gait.GetRightElbowAngle(), 0);
    EXPECT_FLOAT_EQ(gait.GetLeftElbowAngle(), -30);
}
