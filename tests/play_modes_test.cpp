// The play loop: what the cycle's text is in each game mode, the kick-off
// placement, and the state the stoppages leave behind.
#include <gtest/gtest.h>

#include <string>

#include "behavior/agentstrategy.h"
#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/generalwalk.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "tests/support/motion_support.h"
#include "worldmodel/worldmodel.h"

namespace {
// Runs the global behavior through Think, mostly one cycle per call, and checks both the command
// text and the state left behind. Think works on shared globals such as wm, generalWalker and
// behavior itself, so the Play fixture resets the player before each test and then writes the
// wanted mode and sensor averages straight into wm, without parsing a message. Stoppage texts are
// compared with the stance that StanceText builds from the same globals, and open play with a
// direct call of Strategy from a restored snapshot.
std::string StanceText() { return readData.ReadDataA(aStartWalk[0], 3, -0.03f, 0.175f, -0.03f, 0.175f); }

// The count is checked first, so a text that lacks joints, or holds no commands at all, fails
// instead of passing because no non-zero value was found.
bool AllZero(const std::string& text, size_t count) {
    const auto commands = ParseJointCommands(text);
    if (commands.size() != count) return false;
    for (const auto& c : commands)
        if (c.number != 0) return false;
    return true;
}

// Everything a cycle's decisions may read or change.
struct PlayerSnapshot {
    // Copies the globals by value, so later cycles cannot change the snapshot. Of messageParser
    // only the measured joint angles are kept; a cycle that changed other parser state would need
    // it added here and in Restore.
    PlayerSnapshot()
        : parser(messageParser.jointSenseMap),
          world(wm),
          key(readData),
          gait(generalWalker),
          walk(handleBall),
          mind(behavior) {}
    void Restore() const {
        messageParser.jointSenseMap = parser;
        wm = world;
        readData = key;
        generalWalker = gait;
        handleBall = walk;
        behavior = mind;
    }
    decltype(messageParser.jointSenseMap) parser;
    WorldModel world;
    ReadData key;
    GeneralWalk gait;
    HandleBallCoordinate walk;
    SoccerbotBehavior mind;
};

class Play : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first so that it cannot undo the two measured angles set after it.
        ResetPlayerState();
        SetMeasuredAngle(JID_LARM_1, -80);
        SetMeasuredAngle(JID_RLEG_3, 20);
    }
    void Mode(TPlayMode mode) { wm.gameMode = mode; }
};
}  // namespace

TEST_F(Play, BeforeKickOffBeamsOnceThenHoldsTheStance) {
    wm.uniformNumber = 7;
    Mode(PM_BEFORE_KICK_OFF);
    EXPECT_EQ(behavior.Think(), "(beam -5 0 0)" + StanceText());
    EXPECT_EQ(behavior.Think(), StanceText());
    EXPECT_EQ(behavior.Think(), StanceText());
}

TEST_F(Play, KickOffPositionsByUniformNumber) {
    // Numbers 1 to 11 each have their own place; any other, tried here with 12, 0 and -4, falls
    // back to -6, 8.
    const struct {
        int number;
        const char* beam;
    } cases[] = {
        {1, "(beam -10 0 0)"},     {2, "(beam -0.25 2.5 0)"}, {3, "(beam -0.35 0 0)"}, {4, "(beam -1.5 -2 0)"},
        {5, "(beam -7 1.5 0)"},    {6, "(beam -9 -1.5 0)"},   {7, "(beam -5 0 0)"},    {8, "(beam -8.2 2.2 0)"},
        {9, "(beam -7.2 -2.2 0)"}, {10, "(beam -7 3 0)"},     {11, "(beam -7 -3 0)"},  {12, "(beam -6 8 0)"},
        {0, "(beam -6 8 0)"},      {-4, "(beam -6 8 0)"},
    };
    for (const auto& c : cases) {
        wm.uniformNumber = c.number;
        EXPECT_EQ(behavior.SetBeamCoordinate(), c.beam) << c.number;
    }
}

TEST_F(Play, GoalsPlaceAgainOnlyAfterTheRobotHasWalked) {
    wm.uniformNumber = 2;
    Mode(PM_WE_SCORED);
    EXPECT_EQ(behavior.Think().rfind("(beam", 0), 0u);
    EXPECT_EQ(behavior.Think().find("beam"), std::string::npos);
    Mode(PM_PLAY_ON);
    behavior.Think();
    // The first goal used up the beam, and a cycle of open play alone does not ask for a new one.
    // The VekWalk call that follows does, which is why the next goal beams again, once, and then
    // returns to the plain stance.
    EXPECT_FALSE(behavior.needBeam);
    behavior.VekWalk();  // the first walking cycle re-initialises the walk
    Mode(PM_THEY_SCORED);
    EXPECT_EQ(behavior.Think(), "(beam -0.25 2.5 0)" + StanceText());
    EXPECT_EQ(behavior.Think(), StanceText());
}

TEST_F(Play, OnlyBeforeKickOffResetsTheGait) {
    const struct {
        TPlayMode mode;
        bool reset;
    } cases[] = {{PM_BEFORE_KICK_OFF, true}, {PM_WE_SCORED, false}, {PM_THEY_SCORED, false}};
    for (const auto& c : cases) {
        for (int cycle = 0; cycle < 3; ++cycle) {
            // Both values differ from the reset ones, 0.0025 and 4, and are written again in each
            // of the three cycles. This shows that the reset happens in every cycle before
            // kick-off, not just in the one that beams.
            generalWalker.stepSize = 0.01;
            generalWalker.ticksPerUpdate = 7;
            Mode(c.mode);
            behavior.Think();
            EXPECT_EQ(generalWalker.stepSize, c.reset ? 0.0025 : 0.01) << c.mode;
            EXPECT_EQ(generalWalker.ticksPerUpdate, c.reset ? 4 : 7) << c.mode;
        }
    }
}

TEST_F(Play, StoppagesLeaveCleanWalkingAndGetUpState) {
    // Every field checked below that could hide a missing reset first gets a value other than its
    // clean one, so a reset that goes missing shows up after the single Think.
    behavior.needInitWalk = false;
    behavior.myRole = ROLE_LINEBACKER;
    behavior.lastRole = ROLE_LINEBACKER;
    behavior.roleLocked = true;
    behavior.turnAngle = 40;
    behavior.walkDirection = WALK_BACKWARD;
    behavior.speedStrategy = SLOW_DOWN;
    behavior.horizonMoveDirection = SIDE_STEP_RIGHT;
    behavior.sideStepRight = true;
    behavior.isFallen = behavior.isFalling = true;
    behavior.getUpFromBack = true;
    behavior.getUpStart = false;
    behavior.motionCycle = 77;
    behavior.searchingBall = behavior.scanHead = true;
    behavior.linebackerAtPosition = behavior.linebackerAttacking = true;
    Mode(PM_THEY_SCORED);
    behavior.Think();
    EXPECT_TRUE(behavior.needInitWalk);
    EXPECT_EQ(behavior.myRole, ROLE_NONE);
    EXPECT_EQ(behavior.lastRole, ROLE_NONE);
    EXPECT_FALSE(behavior.roleLocked);
    EXPECT_EQ(behavior.turnAngle, 0);
    EXPECT_EQ(behavior.walkDirection, WALK_FORWARD);
    EXPECT_EQ(behavior.speedStrategy, SPEED_UP);
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
    EXPECT_FALSE(behavior.sideStepLeft || behavior.sideStepRight);
    EXPECT_FALSE(behavior.isFallen || behavior.isFalling);
    EXPECT_FALSE(behavior.getUpFromBack || behavior.getUpFromFront);
    EXPECT_TRUE(behavior.getUpStart);
    EXPECT_EQ(behavior.motionCycle, 0);
    EXPECT_FALSE(behavior.searchingBall || behavior.scanHead);
    EXPECT_FALSE(behavior.linebackerAtPosition || behavior.linebackerAttacking);
}

TEST_F(Play, GameOverStopsEveryJointEvenOnTheGround) {
    Mode(PM_GAME_OVER);
    behavior.isFallen = true;
    wm.myFallDirection = FALL_BACKWARD;
    EXPECT_TRUE(AllZero(behavior.Think(), 22));
    // Game over leaves the fall state alone: the flag is neither cleared, as a goal does, nor used
    // to start a get-up.
    EXPECT_TRUE(behavior.isFallen);
}

TEST_F(Play, TheirKickOffWatchesForFalls) {
    Mode(PM_THEIR_KICK_OFF);
    // Standing: all joints still.
    wm.footForceSum = 280;
    EXPECT_TRUE(AllZero(behavior.Think(), 22));
    EXPECT_FALSE(behavior.isFalling);
    // Falling: frozen until the body lies still.
    wm.footForceSum = 0;
    // A high gyro average with no force on the feet counts as falling. While the gyro stays high,
    // the next cycle must remain frozen too.
    wm.gyrAverage = Vector3(200, 0, 0);
    EXPECT_TRUE(AllZero(behavior.Think(), 22));
    EXPECT_TRUE(behavior.isFalling);
    EXPECT_TRUE(AllZero(behavior.Think(), 22));
    // Lying on the back, still: the get-up starts in this same cycle.
    wm.gyrAverage = Vector3(0, 0, 0);
    wm.frpAverageLc = wm.frpAverageRc = Vector3(0, -0.01, 0);
    const std::string text = behavior.Think();
    EXPECT_TRUE(behavior.isFallen);
    EXPECT_FALSE(behavior.isFalling);
    EXPECT_TRUE(behavior.getUpFromBack);
    // Already 1, because the Think that noticed the body lying still also ran the first get-up
    // cycle.
    EXPECT_EQ(behavior.motionCycle, 1);
    EXPECT_EQ(EffectorOrder(text)[1], "rae1");  // the key-frame script's order
}

TEST_F(Play, OpenPlayModesRunTheStrategy) {
    // The array holds int because two entries are bare numbers, cast when the mode is set. PM_NONE
    // belongs here: with no mode known yet the player also runs the strategy.
    const int modes[] = {PM_OUR_KICK_OFF,
                         PM_PLAY_ON,
                         PM_OUR_KICK_IN,
                         PM_THEIR_KICK_IN,
                         PM_OUR_CORNER_KICK,
                         PM_THEIR_CORNER_KICK,
                         PM_OUR_GOAL_KICK,
                         PM_THEIR_GOAL_KICK,
                         10,
                         11,
                         PM_OUR_FREE_KICK,
                         PM_THEIR_FREE_KICK,
                         PM_NONE};
    for (int mode : modes) {
        ResetPlayerState();
        wm.uniformNumber = 3;
        Mode(static_cast<TPlayMode>(mode));
        // Taken after the number and mode are set, as wm is part of the copy, and before Think
        // changes anything.
        const PlayerSnapshot before;
        const std::string played = behavior.Think();
        // Think has already advanced the gait and decisions. Strategy must start from the same
        // state, or its text would belong to the following cycle and the comparison would mean
        // nothing.
        before.Restore();
        EXPECT_EQ(played, behavior.Strategy()) << mode;
        EXPECT_EQ(played.find("beam"), std::string::npos) << mode;
    }
}

// Checks a newly built object, not the global one that other tests change. Construction differs
// from the state after a stoppage: the role starts as ROLE_VANGUARD instead of ROLE_NONE, and
// sideStepLeft starts true.
TEST(PlayConstruction, StartsReadyToBeamAndWalk) {
    const SoccerbotBehavior b;
    EXPECT_TRUE(b.needBeam);
    EXPECT_TRUE(b.needInitWalk);
    EXPECT_EQ(b.actionState, ACTION_STOP);
    EXPECT_EQ(b.myRole, ROLE_VANGUARD);
    EXPECT_EQ(b.lastRole, ROLE_NONE);
    EXPECT_EQ(b.speedStrategy, SPEED_UP);
    EXPECT_EQ(b.walkDirection, WALK_FORWARD);
    EXPECT_EQ(b.horizonMoveDirection, SIDE_STEP_NONE);
    EXPECT_TRUE(b.sideStepLeft);
    EXPECT_FALSE(b.sideStepRight);
    EXPECT_EQ(b.headTurnStep, 7);
    EXPECT_EQ(b.headScanCount, 16);
    EXPECT_EQ(b.headScanSteps, 34);
    EXPECT_TRUE(b.headFirstSweep && b.headSweepIncreasing);
    EXPECT_FALSE(b.headSweepDecreasing || b.headScanDone);
    EXPECT_TRUE(b.getUpStart);
    EXPECT_FALSE(b.getUpFromFront || b.getUpFromBack || b.isFalling || b.isFallen);
    EXPECT_EQ(b.standUpTimer.limitTime, 5);
}
