// The fall watch and the two get-up scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior/agentstrategy.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "tests/support/motion_support.h"
#include "worldmodel/worldmodel.h"

namespace {
class GetUp : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayerState();
        behavior.isFallen = true;
    }

    // Runs StandUp until the get-up reports the robot standing; the cycle it
    // ended in, or 0 if it did not end within `limit` calls.
    int CyclesUntilUp(int limit = 400) {
        for (int k = 1; k <= limit; ++k) {
            behavior.StandUp();
            if (!behavior.isFallen) return k;
        }
        return 0;
    }
};

// The frame a segment that begins in this cycle aims at, as the controller
// planned it: from a body that measures 0 everywhere, the change planned
// for every joint is the frame's angle. Empty when the plan matches.
std::string AimMismatch(const Angle& frame) {
    std::string mismatch;
    for (int s = 0; s < AS_COUNT; ++s) {
        const JointID joint = kSlotJoint[s];
        if (readData.frameDelta[joint] != frame.slot[s])
            mismatch += " slot " + std::to_string(s) + ": " + std::to_string(readData.frameDelta[joint]);
    }
    return mismatch;
}
}  // namespace

TEST(GetUpFrames, TheFramesInUseHoldTheirAngles) {
    // Slot order: hj1 | raj1-4 | rlj1-6 | hj2 | laj1-4 | llj1-6.
    struct Frame {
        const char* name;
        const Angle& angle;
        float expected[AS_COUNT];
    };
    // clang-format off
    const Frame frames[] = {
        {"forward 0", aStandUpForward[0], {0, -90, -20, 0, 0,   0, 0, 0, 0, 0, 0,
                                            0, -90, 20, 0, 0,    0, 0, 0, 0, 0, 0}},
        {"forward 1", aStandUpForward[1], {0, -120, -20, 0, 30, 0, 0, 0, 0, 0, 0,
                                            0, -120, 20, 0, -30, 0, 0, 0, 0, 0, 0}},
        {"forward 2", aStandUpForward[2], {0, 0, -20, 0, 0,     0, 0, 0, 0, 0, 0,
                                            0, 0, 20, 0, 0,      0, 0, 0, 0, 0, 0}},
        {"forward 6", aStandUpForward[6], {0, 0, -20, 0, 0,     -90, 0, 100, -130, 0, 0,
                                            0, 0, 20, 0, 0,      -90, 0, 100, -130, 0, 0}},
        {"backward 0", aStandUpBackward[0], {0, -90, -20, 0, 0,   0, 0, 0, 0, 0, 0,
                                              0, -90, 20, 0, 0,    0, 0, 0, 0, 0, 0}},
        {"backward 1", aStandUpBackward[1], {0, -120, 0, -90, 45, -90, 0, 10, 0, 0, 0,
                                              0, -120, 0, 90, -45, -90, 0, 10, 0, 0, 0}},
        {"backward 2", aStandUpBackward[2], {0, 0, 0, -90, 0,     -90, 0, 100, -130, -30, -10,
                                              0, 0, 0, 90, 0,      -90, 0, 100, -130, -30, 10}},
        {"stance", aStartWalk[0], {0, -105, -5, 90, 45,  0, 0, 28.55f, -90.32f, 61.77f, 0,
                                   -35, -105, 5, -90, -45, 0, 0, 28.55f, -90.32f, 61.77f, 0}},
    };
    // clang-format on
    for (const Frame& f : frames) {
        for (int s = 0; s < AS_COUNT; ++s) EXPECT_EQ(f.angle.slot[s], f.expected[s]) << f.name << " slot " << s;
    }
}

TEST_F(GetUp, EndsWhenTheBodyIsQuietFromTheSettleCycleOrAfter200) {
    // Keeping its feet, the back script rests less and rises from its crouch sooner.
    const struct {
        int direction;
        float gyroX;
        int endCycle;
        bool baseline;
    } cases[] = {
        {FALL_FORWARD, 0, 100, false},   {FALL_BACKWARD, 0, 102, false},   {FALL_BACKWARD, 0, 130, true},
        {FALL_FORWARD, -5, 100, false},  {FALL_FORWARD, 5.5f, 201, false}, {FALL_BACKWARD, -40, 201, false},
        {FALL_BACKWARD, -40, 201, true},
    };
    for (const auto& c : cases) {
        ResetPlayerState();
        behavior.isFallen = true;
        behavior.keepOnFeet = !c.baseline;
        wm.myFallDirection = c.direction;
        messageParser.gyrSense.x = c.gyroX;
        EXPECT_EQ(CyclesUntilUp(), c.endCycle) << c.direction << " " << c.gyroX << " baseline " << c.baseline;
        // Ready to walk again from clean state.
        EXPECT_FALSE(behavior.getUpFromFront || behavior.getUpFromBack);
        EXPECT_TRUE(behavior.getUpStart);
        EXPECT_TRUE(behavior.needInitWalk);
        EXPECT_EQ(behavior.myRole, ROLE_NONE);
        EXPECT_EQ(behavior.standUpTimer.counter, 0);
    }
}

TEST_F(GetUp, FrontScriptAimsAtItsFramesOnSchedule) {
    wm.myFallDirection = FALL_FORWARD;
    // Cycle of each new segment and the frame it aims at, told apart by
    // every joint.
    const std::vector<std::pair<int, const Angle*>> expected = {
        {1, &aStandUpForward[0]},  {11, &aStandUpForward[1]}, {16, &aStandUpForward[1]}, {21, &aStandUpForward[1]},
        {26, &aStandUpForward[2]}, {46, &aStandUpForward[6]}, {66, &aStandUpForward[6]}};
    std::vector<int> starts;
    for (int k = 1; k <= 99; ++k) {
        const std::string text = behavior.StandUp();
        const size_t commands = ParseJointCommands(text).size();
        if (k <= 75) {
            EXPECT_EQ(EffectorOrder(text).front(), "lae1") << k;
            EXPECT_EQ(EffectorOrder(text)[1], "rae1") << k;  // the timed controller's order
            if (readData.frameCycle == 1) {
                starts.push_back(k);
                if (starts.size() <= expected.size()) {
                    EXPECT_EQ(AimMismatch(*expected[starts.size() - 1].second), "") << "cycle " << k;
                }
            }
        } else {
            EXPECT_EQ(EffectorOrder(text)[1], "lae2") << k;  // the stance's order
        }
        EXPECT_EQ(commands, 20u) << k;
    }
    std::vector<int> expectedStarts;
    for (const auto& e : expected) expectedStarts.push_back(e.first);
    EXPECT_EQ(starts, expectedStarts);
}

TEST_F(GetUp, BackScriptAimsAtItsFramesOnSchedule) {
    // The baseline rests 20 cycles with its arms forward and holds the crouch
    // with all joints stopped up to cycle 110; keeping its feet it rests 10
    // and holds up to 82.
    struct Schedule {
        bool baseline;
        int shift;  // cycles earlier than the baseline from the end of the rest on
        int stillLast;
    };
    for (const Schedule& sc : {Schedule{true, 0, 110}, Schedule{false, 10, 82}}) {
        const bool baseline = sc.baseline;
        ResetPlayerState();
        behavior.isFallen = true;
        behavior.keepOnFeet = !baseline;
        wm.myFallDirection = FALL_BACKWARD;
        // Cycle of each new segment and the frame it aims at, told apart by
        // every joint; the last one is the crouch of the front script.
        std::vector<std::pair<int, const Angle*>> expected = {{1, &aStandUpBackward[0]}, {11, &aStandUpBackward[0]}};
        if (baseline) expected.push_back({21, &aStandUpBackward[0]});
        const std::pair<int, const Angle*> afterRest[] = {{31, &aStandUpBackward[1]},
                                                          {51, &aStandUpBackward[1]},
                                                          {61, &aStandUpBackward[2]},
                                                          {71, &aStandUpBackward[2]},
                                                          {80, &aStandUpForward[6]}};
        for (const auto& [start, frame] : afterRest) expected.push_back({start - sc.shift, frame});
        std::vector<int> starts;
        for (int k = 1; k <= sc.stillLast + 19; ++k) {
            const std::string text = behavior.StandUp();
            const size_t commands = ParseJointCommands(text).size();
            if (k <= 88 - sc.shift) {
                EXPECT_EQ(commands, 20u) << k;
                if (readData.frameCycle == 1) {
                    starts.push_back(k);
                    if (starts.size() <= expected.size()) {
                        EXPECT_EQ(AimMismatch(*expected[starts.size() - 1].second), "") << "cycle " << k;
                    }
                }
            } else if (k <= sc.stillLast) {
                EXPECT_EQ(commands, 22u) << k;  // all joints stopped
                for (const auto& c : ParseJointCommands(text)) EXPECT_EQ(c.number, 0);
            } else {
                EXPECT_EQ(commands, 20u) << k;
                EXPECT_EQ(EffectorOrder(text)[1], "lae2") << k;
            }
        }
        // No new segment at 56: the frame-1 segment begun at 51 runs on (41 keeping its feet).
        std::vector<int> expectedStarts;
        for (const auto& e : expected) expectedStarts.push_back(e.first);
        EXPECT_EQ(starts, expectedStarts) << "baseline " << baseline;
    }
}

TEST_F(GetUp, FirstCycleAimsAtFrameZeroWhateverTheControllerWasDoing) {
    wm.myFallDirection = FALL_BACKWARD;
    SetMeasuredAngle(JID_RARM_1, 10);
    readData.frameFinished = false;
    readData.frameCycle = 3;
    for (float& d : readData.frameDelta) d = 55;
    behavior.StandUp();
    EXPECT_FLOAT_EQ(readData.frameDelta[JID_RARM_1], aStandUpBackward[0].slot[AS_RAJ1] - 10);
    EXPECT_FLOAT_EQ(readData.frameDelta[JID_HEAD_1], 0);
    EXPECT_EQ(readData.frameCycle, 1);
}

TEST_F(GetUp, NoKnownSideStopsAllJointsAndGivesUp) {
    wm.myFallDirection = FALL_NONE;
    const std::string text = behavior.StandUp();
    const auto commands = ParseJointCommands(text);
    ASSERT_EQ(commands.size(), 22u);
    for (const auto& c : commands) EXPECT_EQ(c.number, 0);
    EXPECT_FALSE(behavior.isFallen);
    EXPECT_EQ(behavior.standUpTimer.counter, 0);
}

TEST_F(GetUp, SideIsReadOnlyInTheFirstFiveCalls) {
    const int sequence[] = {FALL_BACKWARD, FALL_BACKWARD, FALL_BACKWARD, FALL_BACKWARD, FALL_BACKWARD, FALL_FORWARD};
    for (int direction : sequence) {
        wm.myFallDirection = direction;
        behavior.StandUp();
    }
    EXPECT_TRUE(behavior.getUpFromBack);
    EXPECT_FALSE(behavior.getUpFromFront);  // the sixth call does not look
    // A front seen in the second call takes over, the count running on.
    ResetPlayerState();
    behavior.isFallen = true;
    wm.myFallDirection = FALL_BACKWARD;
    behavior.StandUp();
    wm.myFallDirection = FALL_FORWARD;
    behavior.StandUp();
    EXPECT_TRUE(behavior.getUpFromFront && behavior.getUpFromBack);
    EXPECT_EQ(behavior.motionCycle, 2);
    for (int k = 3; k <= 100; ++k) behavior.StandUp();
    EXPECT_FALSE(behavior.isFallen);  // ended on the front script's settle cycle
}

TEST_F(GetUp, FallWatchFirstSeesTheFallThenTheBodyLyingStill) {
    behavior.isFallen = false;
    wm.footForceSum = 280;  // both feet loaded: standing
    behavior.doJudgeFallDown();
    EXPECT_FALSE(behavior.isFalling);
    wm.footForceSum = 5;  // no weight on the feet
    behavior.doJudgeFallDown();
    EXPECT_TRUE(behavior.isFalling);
    EXPECT_FALSE(behavior.isFallen);
    wm.gyrAverage = Vector3(100, 0, 0);  // still tumbling
    behavior.doJudgeFallDown();
    EXPECT_FALSE(behavior.isFallen);
    wm.gyrAverage = Vector3(10, 0, 0);
    behavior.doJudgeFallDown();
    EXPECT_TRUE(behavior.isFallen);
}
