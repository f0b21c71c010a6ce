// The walking joint controller: targets from the gait, the change per cycle,
// the cap on the leg pitch joints and the drift correction windows.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "behavior/agentstrategy.h"
#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/generalwalk.h"
#include "motion/legsolution.h"
#include "motion/motiontables.h"
#include "tests/support/motion_support.h"

namespace {
constexpr double kPerCycle = 3.141592 / 180 * 50;  // degrees per cycle to rad/s

// The gait's numbers for one cycle, in ReadDataD's argument order.
struct GaitFrame {
    float rightStepLength = -0.03f, rightStepHeight = 0.175f;
    float leftStepLength = -0.03f, leftStepHeight = 0.175f;
    float rightTurn = 0, leftTurn = 0, rightCoxa = 0, leftCoxa = 0, rightAnkle = 0, leftAnkle = 0;
    float head = 0;
    float rightArm = -105, rightElbow = 45, leftArm = -105, leftElbow = -45;
};

std::string Drive(HandleBallCoordinate& c, const GaitFrame& g, bool restart) {
    return c.ReadDataD(aStartWalk[0], g.rightStepLength, g.rightStepHeight, g.leftStepLength, g.leftStepHeight,
                       g.rightTurn, g.leftTurn, g.rightCoxa, g.leftCoxa, g.rightAnkle, g.leftAnkle, g.head, 0,
                       g.rightArm, g.rightElbow, g.leftArm, g.leftElbow, restart);
}

LegAngles Standing() {
    const LegSolution leg = SolveLeg(-0.03f, 0.175f);
    return LegJointAngles(leg.thigh * 180 / 3.141592, leg.shank * 180 / 3.141592);
}

// Measured angles equal to the standing walk targets.
void StandAtTargets() {
    const LegAngles leg = Standing();
    const struct {
        JointID joint;
        float angle;
    } pose[] = {
        {JID_HEAD_2, -35},       {JID_RARM_1, -105},      {JID_RARM_2, -5},       {JID_RARM_3, 90},
        {JID_RARM_4, 45},        {JID_LARM_1, -105},      {JID_LARM_2, 5},        {JID_LARM_3, -90},
        {JID_LARM_4, -45},       {JID_RLEG_3, leg.thigh}, {JID_RLEG_4, leg.knee}, {JID_RLEG_5, leg.foot},
        {JID_LLEG_3, leg.thigh}, {JID_LLEG_4, leg.knee},  {JID_LLEG_5, leg.foot},
    };
    for (const auto& p : pose) SetMeasuredAngle(p.joint, p.angle);
}

class WalkController : public ::testing::Test {
protected:
    void SetUp() override { ResetPlayerState(); }
    HandleBallCoordinate controller;
};
}  // namespace

TEST_F(WalkController, CommandsAll22JointsInItsOrder) {
    const std::vector<std::string> order = {"he1",  "lae1", "lae2", "lae3", "lae4", "lle1", "lle2", "lle3",
                                            "lle4", "lle5", "lle6", "he2",  "rae1", "rae2", "rae3", "rae4",
                                            "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
    EXPECT_EQ(EffectorOrder(Drive(controller, GaitFrame(), true)), order);
}

TEST_F(WalkController, RestartCommandsTargetMinusMeasuredWithThePitchJointsCapped) {
    // Everything measured at 0: the pitch joints are far from the stance and
    // get the capped change; the others their whole difference.
    GaitFrame g;
    g.head = 20;
    g.rightTurn = g.leftTurn = -12;
    SetMeasuredAngle(JID_LARM_3, -80);
    const std::string text = Drive(controller, g, true);
    const struct {
        const char* effector;
        double degrees;
    } expected[] = {
        {"he1", 20}, {"he2", -35},  {"lae1", -105}, {"lae3", -10}, {"rae4", 45},  {"lle1", -12},  {"rle1", -12},
        {"lle2", 0}, {"rle3", 7.1}, {"rle4", -7.1}, {"rle5", 7.1}, {"lle3", 7.1}, {"lle4", -7.1}, {"lle5", 7.1},
    };
    // Commands carry six significant digits.
    for (const auto& e : expected)
        EXPECT_NEAR(CommandValue(text, e.effector), e.degrees * kPerCycle, 1e-5 * std::fabs(e.degrees)) << e.effector;
}

TEST_F(WalkController, PitchCapAppliesAboveSevenDegreesOnLegPitchJointsOnly) {
    const struct {
        float change;
        double sent;
    } cases[] = {{7.03f, 7.03}, {7.04f, 7.1}, {-9, -7.1}, {-7.03f, -7.03}, {30, 7.1}};
    const LegAngles leg = Standing();
    for (const auto& c : cases) {
        ResetPlayerState();
        StandAtTargets();
        SetMeasuredAngle(JID_RLEG_4, leg.knee - c.change);
        SetMeasuredAngle(JID_LLEG_5, leg.foot - c.change);
        SetMeasuredAngle(JID_LARM_2, 5 - c.change);  // an arm joint: never capped
        HandleBallCoordinate fresh;
        const std::string text = Drive(fresh, GaitFrame(), true);
        EXPECT_NEAR(CommandValue(text, "rle4"), c.sent * kPerCycle, 1e-4) << c.change;
        EXPECT_NEAR(CommandValue(text, "lle5"), c.sent * kPerCycle, 1e-4) << c.change;
        EXPECT_NEAR(CommandValue(text, "lae2"), c.change * kPerCycle, 1e-4) << c.change;
        EXPECT_NEAR(CommandValue(text, "rle3"), 0, 1e-5) << c.change;
    }
}

TEST_F(WalkController, TheLeanForwardTurnsBothHipPitchesOnly) {
    StandAtTargets();
    controller.leanForward = 4;
    const std::string text = Drive(controller, GaitFrame(), true);
    for (const char* effector : {"rle3", "lle3"}) EXPECT_NEAR(CommandValue(text, effector), 4 * kPerCycle, 1e-5);
    for (const char* effector : {"rle4", "lle4", "rle5", "lle5", "rle1", "lle2"})
        EXPECT_NEAR(CommandValue(text, effector), 0, 1e-5) << effector;
    // Held, it costs nothing more; let go, the hips come back.
    EXPECT_NEAR(CommandValue(Drive(controller, GaitFrame(), false), "rle3"), 0, 1e-5);
    controller.leanForward = 0;
    EXPECT_NEAR(CommandValue(Drive(controller, GaitFrame(), false), "lle3"), -4 * kPerCycle, 1e-5);
}

TEST_F(WalkController, SteadyTargetsWithoutCorrectionSendNothing) {
    StandAtTargets();
    GaitFrame g;
    Drive(controller, g, true);
    for (int cycle = 1; cycle < 5; ++cycle) {
        for (const auto& c : ParseJointCommands(Drive(controller, g, false)))
            EXPECT_EQ(c.number, 0) << c.effector << " cycle " << cycle;
    }
}

TEST_F(WalkController, FollowsItsOwnTargetsAfterTheRestart) {
    GaitFrame g;
    g.leftTurn = 4;
    Drive(controller, g, true);
    g.leftTurn = 6;
    SetMeasuredAngle(JID_LLEG_1, 50);  // not looked at between corrections
    EXPECT_NEAR(CommandValue(Drive(controller, g, false), "lle1"), 2 * kPerCycle, 1e-5);
}

TEST_F(WalkController, DriftIsCorrectedEveryFifthCycleFromTheThirteenth) {
    // The hip yaw is told 4 degrees but the body stays at 0. Counting the
    // restart as cycle 0, the lag is measured in cycles 3, 8, 13, 18, ...;
    // the first ten cycles ignore it.
    GaitFrame g;
    g.rightTurn = 4;
    std::vector<int> moving;
    for (int cycle = 0; cycle <= 24; ++cycle) {
        const double speed = CommandValue(Drive(controller, g, cycle == 0), "rle1");
        if (speed != 0) {
            moving.push_back(cycle);
            EXPECT_NEAR(speed, 4 * kPerCycle, 1e-5) << cycle;
        }
    }
    EXPECT_EQ(moving, (std::vector<int>{0, 13, 18, 23}));
}

TEST_F(WalkController, ARestartStartsTheWindowsAndTheSuppressionAgain) {
    GaitFrame g;
    g.rightTurn = 4;
    for (int cycle = 0; cycle < 12; ++cycle) Drive(controller, g, cycle == 0);
    // Restart in the middle of a window: measured base again, no correction
    // for another ten cycles.
    std::vector<int> moving;
    for (int cycle = 0; cycle <= 13; ++cycle)
        if (CommandValue(Drive(controller, g, cycle == 0), "rle1") != 0) moving.push_back(cycle);
    EXPECT_EQ(moving, (std::vector<int>{0, 13}));
}

TEST_F(WalkController, WalkingEntryRestartsOnRequestAndPassesTheRequestsAndHead) {
    behavior.needInitWalk = true;
    behavior.needBeam = false;
    generalWalker.stepSize = 0.01;
    generalWalker.ticksPerUpdate = 9;
    behavior.turnAngle = -30;  // to the right: the hips yaw out while the left leg swings
    const std::string first = behavior.VekWalk();
    EXPECT_FALSE(behavior.needInitWalk);
    EXPECT_TRUE(behavior.needBeam);    // walking again: the next stoppage places the robot
    EXPECT_EQ(behavior.turnAngle, 0);  // the restart clears the requests it owns
    EXPECT_EQ(generalWalker.ticksPerUpdate, 4);
    EXPECT_EQ(generalWalker.stepSize, 0.0025);
    // From a body measured at 0 the first cycle jumps as far as it may.
    EXPECT_NEAR(CommandValue(first, "lle3"), 7.1 * kPerCycle, 1e-4);
    EXPECT_EQ(CommandValue(first, "he1"), 0);

    behavior.turnAngle = -30;
    behavior.scanHead = true;
    const std::string second = behavior.VekWalk();
    EXPECT_NEAR(CommandValue(second, "lle1"), 2.5 * kPerCycle, 1e-5);
    EXPECT_NEAR(CommandValue(second, "rle1"), 2.5 * kPerCycle, 1e-5);
    EXPECT_NEAR(CommandValue(second, "he1"), behavior.headTurnAngle * kPerCycle, 1e-4);
    EXPECT_NE(behavior.headTurnAngle, 0);
    // Without the sweep the head goes straight back to the front.
    const float swept = behavior.headTurnAngle;
    behavior.scanHead = false;
    const std::string third = behavior.VekWalk();
    EXPECT_EQ(behavior.headTurnAngle, 0);
    EXPECT_NEAR(CommandValue(third, "he1"), -swept * kPerCycle, 1e-4);
}

TEST_F(WalkController, WalkingEntryGivesEachLegAndArmItsOwnGaitAngles) {
    // A side-step to the left while walking: the coxa and ankle joints of
    // the two legs spread against each other and the arms swing against each
    // other, so each command must follow the gait angle of its own side.
    struct Joint {
        const char* effector;
        float (GeneralWalk::*angle)() const;
    };
    const Joint joints[] = {
        {"rle2", &GeneralWalk::GetRightCoxaAngle},  {"lle2", &GeneralWalk::GetLeftCoxaAngle},
        {"rle6", &GeneralWalk::GetRightAnkleAngle}, {"lle6", &GeneralWalk::GetLeftAnkleAngle},
        {"rae1", &GeneralWalk::GetRightArmAngle},   {"lae1", &GeneralWalk::GetLeftArmAngle},
        {"rae4", &GeneralWalk::GetRightElbowAngle}, {"lae4", &GeneralWalk::GetLeftElbowAngle},
    };
    behavior.needInitWalk = true;
    behavior.walkDirection = WALK_FORWARD;
    behavior.speedStrategy = SPEED_UP;
    behavior.horizonMoveDirection = SIDE_STEP_LEFT;
    // From a body measured at 0 the restart cycle moves each joint to its
    // target; later cycles by the change of the target (no drift correction
    // before the thirteenth cycle).
    std::vector<float> before(std::size(joints), 0);
    std::vector<int> sidesDiffer(std::size(joints) / 2, 0);
    for (int cycle = 0; cycle < 10; ++cycle) {
        const std::string text = behavior.VekWalk();
        std::vector<float> change;
        for (std::size_t j = 0; j < std::size(joints); ++j) {
            const float now = (generalWalker.*joints[j].angle)();
            change.push_back(now - before[j]);
            EXPECT_NEAR(CommandValue(text, joints[j].effector), change[j] * kPerCycle, 1e-4)
                << joints[j].effector << " cycle " << cycle;
            before[j] = now;
        }
        for (std::size_t p = 0; p < sidesDiffer.size(); ++p) sidesDiffer[p] += change[2 * p] != change[2 * p + 1];
    }
    // Only then can a command taken from the other side show.
    for (std::size_t p = 0; p < sidesDiffer.size(); ++p) EXPECT_GT(sidesDiffer[p], 3) << joints[2 * p].effector;
}
