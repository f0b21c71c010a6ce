// How the torso lies by the accelerometer, and where the robots in view
// stand around us: the pure functions, the parser's reading and the world
// model's smoothing and placing on top of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "perception/parsemessage.h"
#include "worldmodel/posture.h"
#include "worldmodel/worldmodel.h"

namespace {

// Checks posture and robot placing from two directions. Table-driven tests hand vectors and
// hand-made part readings straight to the free functions. The Accelerometer tests instead write
// readings into messageParser, or let it parse a message, and then ask wm for the smoothed pose or
// the robots nearby. Both objects outlive a single test, so the fixture resets them first. The two
// constants below stand for broken readings, which must neither be used nor leak into a result.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The pose, and whether the reading is a weightless one (free fall).
TEST(BodyPose, FromTheDirectionTheGroundPushes) {
    // The length of the vector is judged before its direction: (0, 1, 2) is about 2.2 long and
    // counts as weightless, and the border lies at 4, which itself still gives a pose. In the
    // leaning row, 6.5 against 7.3 is about 42 degrees from upright, neither standing nor lying.
    const struct {
        const char* name;
        double x, y, z;
        BodyPose pose;
        bool weightless;
    } cases[] = {
        {"standing", 0, 0, 9.81, POSE_UPRIGHT, false},
        {"walking, tilted a little", 1.5, -2, 9.3, POSE_UPRIGHT, false},
        {"on the back, as recorded", 0, 9.79, 0.61, POSE_ON_BACK, false},
        {"face down", 0.3, -9.7, 1.2, POSE_ON_FRONT, false},
        {"on the left side", 9.6, 1.5, 1, POSE_ON_LEFT_SIDE, false},
        {"on the right side", -9.6, -1.5, 1, POSE_ON_RIGHT_SIDE, false},
        {"half way down", 0, 6.5, 7.3, POSE_LEANING, false},
        {"hovering after a placement", 0, 0, 0, POSE_UNKNOWN, true},
        {"free fall", 0, 1, 2, POSE_UNKNOWN, true},
        {"just under 4", 0, 0, 3.99, POSE_UNKNOWN, true},
        {"4", 0, 0, 4, POSE_UPRIGHT, false},
        {"not a number", kNaN, 0, 9.81, POSE_UNKNOWN, false},
        {"infinite", 0, kInf, 9.81, POSE_UNKNOWN, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BodyPoseFromGravity(Vector3(c.x, c.y, c.z)), c.pose) << c.name;
        // An unknown pose does not imply weightlessness. The two non-finite rows expect
        // POSE_UNKNOWN together with false, so a broken reading cannot pass for a fall.
        EXPECT_EQ(IsWeightless(Vector3(c.x, c.y, c.z)), c.weightless) << c.name;
    }
}

TEST(BodyPose, OnlyTheFourGroundPosesAreLying) {
    for (BodyPose pose : {POSE_ON_FRONT, POSE_ON_BACK, POSE_ON_LEFT_SIDE, POSE_ON_RIGHT_SIDE})
        EXPECT_TRUE(IsLying(pose)) << pose;
    for (BodyPose pose : {POSE_UNKNOWN, POSE_UPRIGHT, POSE_LEANING}) EXPECT_FALSE(IsLying(pose)) << pose;
}

// The flag is true even for NaN or infinite numbers, so a test that expects such a part to be
// skipped relies on the numbers being checked, not on the flag.
VisionSense Part(float d, float theta, float phi) { return VisionSense{d, theta, phi, true, 0}; }

TEST(SeenRobot, PlacedByItsNearestPartWithTheHeadPanAdded) {
    PlayerVisionInfo seen;
    seen.head = Part(1.2f, 10, -5);
    seen.lfoot = Part(1.0f, 20, -30);
    NearbyRobot r;
    // The foot at 1.0 m is nearer than the head at 1.2 m, so it decides. Pan 15 is added to its 20
    // for a bearing of 35, where the head would give 25. Tilt -35 is added to its -30, which gives
    // the 65 degrees used below.
    ASSERT_TRUE(PlaceSeenRobot(seen, 15, -35, r));
    // The foot: 1.0 m along a line of sight 65 degrees below the level.
    EXPECT_NEAR(r.distance, 1.0 * std::cos(65 * 3.141592 / 180), 1e-5);
    EXPECT_FLOAT_EQ(r.bearing, 35);
}

TEST(SeenRobot, UnusableReadingsAreSkippedAndNothingNonFiniteComesOut) {
    // Finite is not enough: -1 and 1e30 are rejected as well. In the last row the NaN head must
    // not win or spoil the search for the nearest part, so the foot at 2 m is used.
    const struct {
        const char* name;
        VisionSense head, foot;
        bool placed;
        float distance;
    } cases[] = {
        {"no part seen", VisionSense{}, VisionSense{}, false, 0},
        {"infinite distance", Part(kInf, 0, 0), VisionSense{}, false, 0},
        {"distance not a number", Part(kNaN, 0, 0), VisionSense{}, false, 0},
        {"bearing not a number", Part(1, kNaN, 0), VisionSense{}, false, 0},
        {"infinite bearing", Part(1, kInf, 0), VisionSense{}, false, 0},
        {"vertical angle not a number", Part(1, 0, kNaN), VisionSense{}, false, 0},
        {"negative distance", Part(-1, 0, 0), VisionSense{}, false, 0},
        {"beyond the field", Part(1e30f, 0, 0), VisionSense{}, false, 0},
        {"a bad head, a good foot", Part(kNaN, 0, 0), Part(2, 0, 0), true, 2},
    };
    for (const auto& c : cases) {
        PlayerVisionInfo seen;
        seen.head = c.head;
        seen.rfoot = c.foot;
        NearbyRobot r;
        const bool placed = PlaceSeenRobot(seen, 0, 0, r);
        EXPECT_EQ(placed, c.placed) << c.name;
        // The distance column has a meaning only in rows that are placed.
        if (!placed) continue;
        EXPECT_TRUE(std::isfinite(r.distance) && std::isfinite(r.bearing)) << c.name;
        EXPECT_FLOAT_EQ(r.distance, c.distance) << c.name;
    }
}

TEST(SeenRobot, BearingsComeBackIntoHalfATurn) {
    PlayerVisionInfo seen;
    seen.head = Part(1, 170, 0);
    NearbyRobot r;
    // 170 plus a pan of 30 is 200, which wraps to 200 - 360 = -160.
    ASSERT_TRUE(PlaceSeenRobot(seen, 30, 0, r));
    EXPECT_FLOAT_EQ(r.bearing, -160);
}

TEST(SeenRobot, DownWhenItsHeadIsHardlyAboveItsFeet) {
    const VisionSense none{};
    // Read each part's height as distance times the sine of its vertical angle plus the tilt.
    // Standing, recorded: the head is at about 0.01 m and the feet near -0.52, a gap of half a
    // metre. Lying: -0.46 against -0.49. Crouched: -0.30 against -0.49, a gap of 0.19 that still
    // counts as down. Without both a usable head and a usable foot the answer is false.
    const struct {
        const char* name;
        VisionSense head, rfoot, lfoot;
        float tilt;
        bool down;
    } cases[] = {
        // Recorded on 0.6.5: a teammate standing 1 m away, the camera level.
        {"standing, recorded", Part(1.00f, 45.19f, 0.39f), Part(1.08f, 46.28f, -29.00f), Part(1.15f, 42.10f, -26.85f),
         0, false},
        {"lying 0.6 m away", Part(0.62f, 10, -48), Part(0.70f, 30, -44), none, 0, true},
        {"lying, the camera looking down", Part(0.62f, 10, -18), none, Part(0.70f, 30, -14), -30, true},
        {"standing close, the camera looking down", Part(0.35f, 0, 30), Part(0.62f, 0, -26), none, -30, false},
        {"crouched in a get-up", Part(0.55f, 0, -33), Part(0.70f, 0, -44), none, 0, true},
        {"a leg raised above the head", Part(0.60f, 0, -47), Part(0.60f, 0, -40), none, 0, true},
        {"only the head in view", Part(0.60f, 0, -47), none, none, 0, false},
        {"only the feet in view", none, Part(0.70f, 30, -44), Part(0.70f, 30, -44), 0, false},
        {"head unusable", Part(kNaN, 0, -47), Part(0.70f, 30, -44), none, 0, false},
        {"foot unusable", Part(0.62f, 10, -48), Part(kInf, 30, -44), none, 0, false},
    };
    for (const auto& c : cases) {
        PlayerVisionInfo seen;
        seen.head = c.head;
        seen.rfoot = c.rfoot;
        seen.lfoot = c.lfoot;
        EXPECT_EQ(IsSeenRobotDown(seen, c.tilt), c.down) << c.name;
        NearbyRobot r;
        // One usable part is enough to place a robot but not to call it down, so the one-part rows
        // also check that placing leaves the flag false.
        if (PlaceSeenRobot(seen, 0, c.tilt, r)) {
            EXPECT_EQ(r.down, c.down) << c.name;
        }
    }
}

class Accelerometer : public ::testing::Test {
protected:
    // A new WorldModel drops the acceleration history, which would otherwise carry one test's
    // readings into the next average. Clearing the joints keeps an earlier head position out of
    // the bearings.
    void SetUp() override {
        messageParser.accSense = ACCSensor{};
        messageParser.teammateVisionMap.clear();
        messageParser.opponentVisionMap.clear();
        messageParser.jointSenseMap.clear();
        wm = WorldModel();
    }
};

TEST_F(Accelerometer, ReadFromTheMessageWholeOrNotAtAll) {
    const struct {
        const char* text;
        float x, y, z;
    } cases[] = {
        {"(ACC (n torso) (a 0.00 9.79 0.61))", 0, 9.79f, 0.61f},
        {"(ACC (n torso) (a -1.5 abc 2))", 7, 8, 9},
        {"(ACC (n torso) (a 1 2))", 7, 8, 9},
        {"(ACC (n torso))", 7, 8, 9},
    };
    for (const auto& c : cases) {
        // 7, 8, 9 mark an untouched reading. In the row with "abc", x must stay 7 although -1.5
        // before it is a good number: a partly read vector would point in a false direction.
        messageParser.accSense = ACCSensor{7, 8, 9};
        messageParser.ParseMsg(c.text);
        EXPECT_EQ(messageParser.GetACC().x, c.x) << c.text;
        EXPECT_EQ(messageParser.GetACC().y, c.y) << c.text;
        EXPECT_EQ(messageParser.GetACC().z, c.z) << c.text;
    }
}

TEST_F(Accelerometer, SmoothedOverTenCyclesAndNonFiniteReadingsLeftOut) {
    messageParser.accSense = ACCSensor{0, 0, 9.81f};
    for (int k = 0; k < WorldModel::kAccHistoryLength; ++k) wm.UpdateLastCyclesAverageACC();
    EXPECT_EQ(wm.GetMyBodyPose(), POSE_UPRIGHT);
    messageParser.accSense = ACCSensor{kNaN, 0, 0};
    // Counted as a zero, this reading would pull the average z down to about 8.8 in a window of
    // ten; added as it is, it would turn the average into NaN.
    wm.UpdateLastCyclesAverageACC();
    EXPECT_NEAR(wm.accAverage.z(), 9.81, 1e-5);
    // Half the window on its back is not yet lying; the whole window is.
    messageParser.accSense = ACCSensor{0, 9.79f, 0.61f};
    // Half upright and half on the back averages to about (0, 4.9, 5.2), some 43 degrees from
    // upright.
    for (int k = 0; k < WorldModel::kAccHistoryLength / 2; ++k) wm.UpdateLastCyclesAverageACC();
    EXPECT_FALSE(IsLying(wm.GetMyBodyPose()));
    // The two halves replace the whole window only while its length is even; an odd length would
    // leave one upright reading in it.
    for (int k = 0; k < WorldModel::kAccHistoryLength / 2; ++k) wm.UpdateLastCyclesAverageACC();
    EXPECT_EQ(wm.GetMyBodyPose(), POSE_ON_BACK);
}

TEST_F(Accelerometer, NearbyRobotsAreTeammatesAndOpponentsWithAUsablePart) {
    PlayerVisionInfo mate, opponent, blind;
    mate.id = 3;
    mate.head = Part(2, 10, 0);
    opponent.id = 5;
    opponent.rfoot = Part(0.5f, -20, 0);
    blind.id = 6;
    blind.head = Part(kNaN, 0, 0);
    messageParser.teammateVisionMap[VO_TEAMMATE_3] = mate;
    messageParser.opponentVisionMap[VO_OPPONENT_5] = opponent;
    messageParser.opponentVisionMap[VO_OPPONENT_6] = blind;
    const NearbyRobots nearby = wm.GetNearbyRobots();
    // Stops the test here if the count is wrong, before the entries are read. The checks below
    // also fix the order, teammates ahead of opponents.
    ASSERT_EQ(nearby.count, 2);
    EXPECT_TRUE(nearby.robots[0].teammate);
    EXPECT_FLOAT_EQ(nearby.robots[0].distance, 2);
    EXPECT_FALSE(nearby.robots[1].teammate);
    EXPECT_FLOAT_EQ(nearby.robots[1].bearing, -20);
}

}  // namespace
