// The key-frame controller, the leg solution and the stored poses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "agent/logger.h"
#include "motion/legsolution.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "tests/support/motion_support.h"
#include "tests/support/temp_dir.h"
#include "worldmodel/worldmodel.h"

namespace {
// Checks the leg solver against a stored pose and against forward kinematics, then drives the
// shared readData controller and reads its command text back as one speed per effector. The
// proportional call turns error times gain straight into rad/s, while the timed call splits a
// captured error over a number of cycles and multiplies by 50. A timed segment is captured only
// when frameFinished is true on entry, so tests set that flag before the first call. Measured
// angles, controller and logger are shared state that outlives a single call.
constexpr double kDegToRad = 3.141592 / 180;

// ReadDataA's order: the whole left side, arm before leg, then the whole right side, with no head
// joints.
const std::vector<std::string> kProportionalOrder = {"lae1", "lae2", "lae3", "lae4", "lle1", "lle2", "lle3",
                                                     "lle4", "lle5", "lle6", "rae1", "rae2", "rae3", "rae4",
                                                     "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
// ReadData_Count's order, left and right alternating joint by joint; AllStop sends the same list
// after the two head joints.
const std::vector<std::string> kPairedOrder = {"lae1", "rae1", "lae2", "rae2", "lae3", "rae3", "lae4",
                                               "rae4", "lle1", "rle1", "lle2", "rle2", "lle3", "rle3",
                                               "lle4", "rle4", "lle5", "rle5", "lle6", "rle6"};

Angle Uniform(float degrees) {
    Angle a;
    for (float& s : a.slot) s = degrees;
    return a;
}

// Uses the same shortened pi as kDegToRad, so the two conversions undo each other.
double Degrees(double radians) { return radians * 180 / 3.141592; }

class KeyFrame : public ::testing::Test {
protected:
    // A test may leave a segment half run with frameFinished false, so each one starts from a
    // reset.
    void SetUp() override { ResetPlayerState(); }
};
}  // namespace

TEST(LegSolution, StandingLegMatchesTheStoredStance) {
    const LegSolution leg = SolveLeg(-0.03f, 0.175f);
    const LegAngles a = LegJointAngles(Degrees(leg.thigh), Degrees(leg.shank));
    EXPECT_NEAR(a.thigh, 28.554, 0.01);
    EXPECT_NEAR(a.knee, -90.326, 0.01);
    EXPECT_NEAR(a.foot, 61.772, 0.01);
    // Both legs of the first stored pose are held to one solution, so changing the solver's result
    // or the table alone fails here.
    EXPECT_NEAR(a.thigh, aStartWalk[0].slot[AS_RLJ3], 0.01);
    EXPECT_NEAR(a.knee, aStartWalk[0].slot[AS_RLJ4], 0.01);
    EXPECT_NEAR(a.foot, aStartWalk[0].slot[AS_RLJ5], 0.01);
    EXPECT_NEAR(a.thigh, aStartWalk[0].slot[AS_LLJ3], 0.01);
    EXPECT_NEAR(a.knee, aStartWalk[0].slot[AS_LLJ4], 0.01);
    EXPECT_NEAR(a.foot, aStartWalk[0].slot[AS_LLJ5], 0.01);
}

TEST(LegSolution, ReachableTargetsPutTheHipWhereAsked) {
    // Forward kinematics of the solution: the foot offset is the thigh's
    // horizontal reach minus the shank's, the height the sum of both.
    const float targets[][2] = {{-0.03f, 0.175f}, {-0.08f, 0.155f}, {0.02f, 0.18f}, {0, 0.2f}};
    for (const auto& target : targets) {
        const LegSolution leg = SolveLeg(target[0], target[1]);
        // Negative when the shank reaches further than the thigh, as in the standing target's
        // -0.03.
        const double d = kThighLength * std::sin(leg.thigh) - kShankLength * std::sin(leg.shank);
        const double h = kThighLength * std::cos(leg.thigh) + kShankLength * std::cos(leg.shank);
        EXPECT_NEAR(d, target[0], 1e-5) << target[0] << ", " << target[1];
        EXPECT_NEAR(h, target[1], 1e-5) << target[0] << ", " << target[1];
    }
}

TEST(LegSolution, OutOfReachStaysFinite) {
    // Only finiteness is asked of these: hip on the foot, hip below it, far out of reach, and
    // 1e-20f, whose square falls below float's normal range.
    const float targets[][2] = {{0, 0},     {0, 0.3f},   {0.5f, 0.5f},   {-1, 0},
                                {0, 0.01f}, {1e-20f, 0}, {-0.3f, 0.05f}, {0.25f, -0.1f}};
    for (const auto& target : targets) {
        const LegSolution leg = SolveLeg(target[0], target[1]);
        EXPECT_TRUE(std::isfinite(leg.thigh) && std::isfinite(leg.shank)) << target[0] << ", " << target[1];
    }
    // A hip too high: the leg stretches to its full 0.25 m and keeps the
    // foot offset asked for.
    const float tooHigh[][2] = {{0, 0.3f}, {0.1f, 0.3f}, {0.2f, 0.2f}, {-0.2f, 0.2f}};
    for (const auto& target : tooHigh) {
        const LegSolution leg = SolveLeg(target[0], target[1]);
        const double d = kThighLength * std::sin(leg.thigh) - kShankLength * std::sin(leg.shank);
        const double h = kThighLength * std::cos(leg.thigh) + kShankLength * std::cos(leg.shank);
        EXPECT_NEAR(d, target[0], 1e-6) << target[0] << ", " << target[1];
        // With the offset kept, the height is what the straight leg has left: for {0.1, 0.3} that
        // is sqrt(0.0625 - 0.01), about 0.229 m instead of 0.3.
        EXPECT_NEAR(h, std::sqrt(0.25 * 0.25 - d * d), 1e-3) << target[0] << ", " << target[1];
    }
}

TEST_F(KeyFrame, DeadBandDropsErrorsBelowAThousandthOfADegree) {
    // Values outside the band must come back exactly, not shortened by the band's width; the limit
    // itself is not among the cases.
    const struct {
        float in, out;
    } cases[] = {{0.0005f, 0}, {-0.0009f, 0}, {0.002f, 0.002f}, {-0.002f, -0.002f}, {5, 5}};
    for (const auto& c : cases) EXPECT_EQ(readData.approximate(c.in), c.out) << c.in;
}

TEST_F(KeyFrame, ProportionalControlScalesTheErrorByTheGain) {
    Angle target = Uniform(0);
    target.slot[AS_LAJ1] = 10;       // 10 degrees off
    target.slot[AS_LAJ2] = 0.002f;   // just outside the dead band
    target.slot[AS_RAJ1] = 0.0005f;  // inside it
    target.slot[AS_HJ1] = 40;        // head slots are never commanded
    target.slot[AS_HJ2] = -40;
    target.slot[AS_RLJ3] = 99;  // leg pitch slots are replaced by the solution
    // The target slot is 0, so the error is 0 - 4 = -4, and the gain of 3 makes it -12 degrees per
    // second.
    SetMeasuredAngle(JID_LARM_3, 4);
    // The right leg gets the standing offset and height; the left is asked for 0.3 m, beyond its
    // 0.25 m, so its three pitch angles come out 0.
    const std::string text = readData.ReadDataA(target, 3, -0.03f, 0.175f, 0, 0.3f);
    EXPECT_EQ(EffectorOrder(text), kProportionalOrder);
    EXPECT_NEAR(CommandValue(text, "lae1"), 30 * kDegToRad, 1e-6);
    EXPECT_NEAR(CommandValue(text, "lae2"), 0.006 * kDegToRad, 1e-9);
    EXPECT_EQ(CommandValue(text, "rae1"), 0);
    EXPECT_NEAR(CommandValue(text, "lae3"), -12 * kDegToRad, 1e-6);
    // Right leg: the standing solution from 0; left leg: stretched straight.
    EXPECT_NEAR(CommandValue(text, "rle3"), 3 * 28.554 * kDegToRad, 1e-3);
    EXPECT_NEAR(CommandValue(text, "rle4"), 3 * -90.326 * kDegToRad, 1e-3);
    EXPECT_NEAR(CommandValue(text, "rle5"), 3 * 61.772 * kDegToRad, 1e-3);
    for (const char* joint : {"lle3", "lle4", "lle5"}) EXPECT_EQ(CommandValue(text, joint), 0);
}

TEST_F(KeyFrame, TimedSegmentKeepsItsSpeedForCountCycles) {
    // The flag is both the end signal of one segment and the permission to capture the next; while
    // it is false, a new target is ignored.
    readData.frameFinished = true;
    SetMeasuredAngle(JID_LLEG_3, 20);
    Angle first = Uniform(0);
    first.slot[AS_LLJ3] = 70;  // 50 degrees to go
    first.slot[AS_RAJ4] = -10;
    // 50 degrees over 10 cycles is 5 per cycle; times 50 that is 250 degrees per second, about
    // 4.36 rad/s.
    const double speed = 5 * kDegToRad * 50;
    for (int cycle = 1; cycle <= 10; ++cycle) {
        // Later calls aim elsewhere, but the segment keeps its measured delta.
        const std::string text = readData.ReadData_Count(cycle == 1 ? first : Uniform(90), 10);
        EXPECT_EQ(EffectorOrder(text), kPairedOrder);
        EXPECT_NEAR(CommandValue(text, "lle3"), speed, 1e-5) << cycle;
        EXPECT_NEAR(CommandValue(text, "rae4"), -speed / 5, 1e-5) << cycle;
        EXPECT_EQ(CommandValue(text, "lle1"), 0) << cycle;
        EXPECT_EQ(readData.frameFinished, cycle == 10);
    }
    // The eleventh call measures afresh towards its own target.
    SetMeasuredAngle(JID_LLEG_3, 70);
    const std::string next = readData.ReadData_Count(Uniform(80), 10);
    // 80 - 70 leaves 10 degrees, so 1 per cycle; lae1 is still measured at 0 and gets 80 / 10 = 8.
    EXPECT_NEAR(CommandValue(next, "lle3"), 1 * kDegToRad * 50, 1e-5);
    EXPECT_NEAR(CommandValue(next, "lae1"), 8 * kDegToRad * 50, 1e-5);
    EXPECT_FALSE(readData.frameFinished);
}

// The error is stored whole and divided on each call, so changing the count in mid-segment changes
// the speed, and lowering it below the cycles already run leaves frameFinished false. A caller
// that wants to land on the target must keep one count for the whole segment.
TEST_F(KeyFrame, TimedSegmentDividesByTheCurrentCallsCount) {
    readData.frameFinished = true;
    Angle target = Uniform(0);
    target.slot[AS_RLJ1] = -40;
    readData.ReadData_Count(target, 20);  // captured: -40 over 20
    const std::string text = readData.ReadData_Count(target, 10);
    EXPECT_NEAR(CommandValue(text, "rle1"), -4 * kDegToRad * 50, 1e-5);
    // The segment ends when the cycle count meets the current count: here
    // the second call of a count-2 segment.
    const std::string last = readData.ReadData_Count(target, 2);
    // Still the -40 captured by the first call, now split over 2.
    EXPECT_NEAR(CommandValue(last, "rle1"), -20 * kDegToRad * 50, 1e-4);
    EXPECT_FALSE(readData.frameFinished);  // cycle 3 of a count-2 call: never equal
}

// The 75 degrees between the measured -30 and the target 45 have no effect, because no call
// captured them.
TEST_F(KeyFrame, FreshControllerWithoutAStartedSegmentSendsZeros) {
    SetMeasuredAngle(JID_LARM_1, -30);
    for (int cycle = 1; cycle <= 5; ++cycle) {
        const std::string text = readData.ReadData_Count(Uniform(45), 5);
        for (const auto& c : ParseJointCommands(text)) EXPECT_EQ(c.number, 0) << c.effector;
    }
    // The zero cycles are counted all the same, so the fifth call ends the segment and the next
    // one can capture a real error.
    EXPECT_TRUE(readData.frameFinished);
}

TEST_F(KeyFrame, NonPositiveCountIsAOneCycleSegment) {
    for (int count : {0, -3}) {
        readData.frameFinished = true;
        Angle target = Uniform(0);
        target.slot[AS_LLJ2] = 2;
        const std::string text = readData.ReadData_Count(target, count);
        // Handled like a count of 1: 2 / 1 * 50 = 100 degrees per second. Dividing by -3 would
        // turn the joint the wrong way.
        EXPECT_NEAR(CommandValue(text, "lle2"), 2 * kDegToRad * 50, 1e-5) << count;
        EXPECT_TRUE(readData.frameFinished) << count;
        for (const auto& c : ParseJointCommands(text)) EXPECT_TRUE(std::isfinite(c.number));
    }
}

TEST_F(KeyFrame, AllStopStopsEveryJointHeadFirst) {
    SetMeasuredAngle(JID_HEAD_1, 30);
    const std::string text = readData.AllStop();
    std::vector<std::string> order = {"he1", "he2"};
    order.insert(order.end(), kPairedOrder.begin(), kPairedOrder.end());
    EXPECT_EQ(EffectorOrder(text), order);
    // Compares the text rather than the number, so "-0" or "0.0" would fail too.
    for (const auto& c : ParseJointCommands(text)) EXPECT_EQ(c.value, "0") << c.effector;
}

TEST_F(KeyFrame, ProportionalCommandsAndStopsAreLoggedWithTheirParameters) {
    TempDir tmp("kvtn-keyframe");
    ASSERT_FALSE(tmp.path.empty());
    const std::string& dir = tmp.path;
    RecordL.logDirectory = dir + "/";
    RecordL.OpenFileStream("Record9");
    wm.currentGameTime = 1.5f;
    const std::string stance = readData.ReadDataA(aStartWalk[0], 3, -0.03f, 0.175f, -0.03f, 0.175f);
    const std::string stop = readData.AllStop();
    readData.frameFinished = true;
    readData.ReadData_Count(aStartWalk[0], 5);  // not logged
    // Closing flushes the buffered entries, which must be in the file before it is read back.
    RecordL.CloseFileStream();
    // The logger is global; without this, later tests would still be pointed at the temporary
    // directory.
    RecordL.logDirectory = "./Log/";
    std::ifstream in(dir + "/Record9");
    std::ostringstream log;
    log << in.rdbuf();
    const std::string expected =
        "Sever:: time:1.500000ReadDataA(Angle Data,float gain=3.000000,float "
        "Rdistance=-0.030000,float Rhigh=0.175000,float Ldistance=-0.030000,float "
        "Lhigh=0.175000) " +
        stance + "\n\n" + "current game time:1.5 --> Sever:: time:1.500000AllStop() " + stop + "\n\n";
    const std::string text = log.str();
    // Skips the prefix in front of the first entry; the cut at ">>>" below drops what follows the
    // last one.
    const std::size_t first = text.find("Sever::");
    ASSERT_NE(first, std::string::npos) << text;
    const std::size_t end = text.find(">>>", first);
    // The timed controller's commands leave no entry.
    EXPECT_EQ(text.substr(first, end - first), expected);
}
