// Self-localization and heading checked against the truth: the readings are
// computed for a robot at a known pose as the server would send them, and
// the world model must find the pose again. Also the flag layout by side,
// the sighting memory and the gyro heading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

const VisionObject kLandmarks[] = {VO_F1L, VO_F2L, VO_F1R, VO_F2R, VO_G1L, VO_G2L, VO_G1R, VO_G2R};

double AngleBetween(double a, double b) {
    double e = std::fmod(a - b, 360.0);
    if (e > 180) e -= 360;
    if (e < -180) e += 360;
    return std::fabs(e);
}

const char* SideName(TTeamIndex side) { return side == TI_LEFT ? "left" : side == TI_RIGHT ? "right" : "none"; }

class WorldModelLocalization : public testing::Test {
protected:
    void SetUp() override { ResetPerception(); }

    void PlayOn(TTeamIndex side) { messageParser.myTeamIndex = side; }

    // The reading of a landmark from the camera, as the server sends it.
    void See(VisionObject o, const CameraPose& camera, TTeamIndex side) {
        messageParser.visionSenseMap[o] = ReadingOf(OwnFrame(FieldLandmark(o), side), camera);
    }

    WorldModel w;
};

TEST_F(WorldModelLocalization, FlagLayoutBySide) {
    for (TTeamIndex side : {TI_NONE, TI_LEFT, TI_RIGHT}) {
        PlayOn(side);
        w.UpdateWorldModel();
        // Before the side is known the layout is that of the right side.
        const TTeamIndex layout = side == TI_LEFT ? TI_LEFT : TI_RIGHT;
        for (VisionObject o : kLandmarks) {
            const Vector3 expected = OwnFrame(FieldLandmark(o), layout);
            const Vector3 got = w.flagPositions.at(o);
            EXPECT_NEAR(got.x(), expected.x(), 1e-6) << SideName(side) << " " << o;
            EXPECT_NEAR(got.y(), expected.y(), 1e-6) << SideName(side) << " " << o;
            EXPECT_NEAR(got.z(), expected.z(), 1e-6) << SideName(side) << " " << o;
        }
        // The opponent goal is ahead whichever side we play on.
        EXPECT_EQ(w.GetOpponentMiddleGoalCoordinate().x(), 10.5);
        EXPECT_EQ(w.GetOpponentMiddleGoalCoordinate().y(), 0);
        EXPECT_EQ(w.GetMyTeamIndex(), side);
    }
}

struct Pose {
    double x, y, heading, pan;
};

const Pose kPoses[] = {
    {-3, 0, 0, 0}, {4.5, -2.5, 35, 20}, {-7, 4, -120, -40}, {8, 5.5, 170, 0}, {0.5, -6, 90, 0}, {-9.6, -0.4, -10, 60},
};

TEST_F(WorldModelLocalization, EveryPairFindsThePoseOnBothSides) {
    const VisionObject pairs[][2] = {{VO_G1R, VO_G2R}, {VO_G1R, VO_F1R}, {VO_G2R, VO_F2R}, {VO_G1L, VO_G2L},
                                     {VO_F1L, VO_G1L}, {VO_F2L, VO_G2L}, {VO_F1L, VO_F1R}, {VO_F2L, VO_F2R}};
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT}) {
        for (const Pose& pose : kPoses) {
            for (const auto& pair : pairs) {
                SCOPED_TRACE(testing::Message()
                             << SideName(side) << " side at (" << pose.x << ", " << pose.y << ") facing "
                             << pose.heading << " pan " << pose.pan << ", pair " << pair[0] << "/" << pair[1]);
                ResetPerception();
                PlayOn(side);
                SetHead(pose.pan, 0);
                const CameraPose camera{pose.x, pose.y, kCameraHeight, pose.heading, pose.pan};
                See(pair[0], camera, side);
                See(pair[1], camera, side);
                WorldModel fresh;
                fresh.UpdateWorldModel();
                ASSERT_TRUE(fresh.CanDoLocalizationDirectly());
                EXPECT_EQ(fresh.referenceFlag, pair[0]);
                EXPECT_NEAR(fresh.GetMyCoordinate().x(), pose.x, 0.01);
                EXPECT_NEAR(fresh.GetMyCoordinate().y(), pose.y, 0.01);
                EXPECT_EQ(fresh.GetMyCoordinate().z(), 0.47);
                float heading = 0;
                EXPECT_TRUE(fresh.GetMyBodyAngleToXAxis(heading));
                EXPECT_LT(AngleBetween(heading, pose.heading), 0.5) << heading;
            }
        }
    }
}

TEST_F(WorldModelLocalization, TheNearestLandmarksAreChosenFromAFullView) {
    // Everything in a 120 degree field of view, as the camera would show it.
    for (TTeamIndex side : {TI_LEFT, TI_RIGHT}) {
        for (const Pose& pose : kPoses) {
            ResetPerception();
            PlayOn(side);
            SetHead(pose.pan, 0);
            const CameraPose camera{pose.x, pose.y, kCameraHeight, pose.heading, pose.pan};
            for (VisionObject o : kLandmarks) {
                const VisionSense s = ReadingOf(OwnFrame(FieldLandmark(o), side), camera);
                if (std::fabs(s.theta) < 60) messageParser.visionSenseMap[o] = s;
            }
            WorldModel fresh;
            fresh.gyroHeading = float(pose.heading);
            fresh.UpdateWorldModel();
            if (messageParser.visionSenseMap.size() == 1) continue;  // only the ball record
            SCOPED_TRACE(testing::Message()
                         << SideName(side) << " (" << pose.x << ", " << pose.y << ") facing " << pose.heading);
            ASSERT_TRUE(fresh.CanDoLocalizationDirectly());
            EXPECT_NEAR(fresh.GetMyCoordinate().x(), pose.x, 0.05);
            EXPECT_NEAR(fresh.GetMyCoordinate().y(), pose.y, 0.05);
        }
    }
}

struct OneLandmarkCase {
    TTeamIndex side;
    Pose pose;
    VisionObject landmark;
};

TEST_F(WorldModelLocalization, OneLandmarkWithTheGyroHeading) {
    const OneLandmarkCase cases[] = {
        {TI_LEFT, {-3, 0, 0, 0}, VO_G1R},        {TI_LEFT, {5, 2, 30, 15}, VO_F1R},
        {TI_LEFT, {-8, -3, 180, 0}, VO_G2L},     {TI_LEFT, {9.5, 6.2, 45, 0}, VO_F1R},  // within 2 m
        {TI_LEFT, {-6, 3, 150, -30}, VO_F1L},    {TI_RIGHT, {-3, 0, 0, 0}, VO_G2L},
        {TI_RIGHT, {6, -4, -60, 30}, VO_F1L},    {TI_RIGHT, {-9, 2, 150, 0}, VO_F1R},
        {TI_RIGHT, {-9.8, 1.5, 170, 0}, VO_G2R},  // within 2 m
    };
    for (const OneLandmarkCase& c : cases) {
        SCOPED_TRACE(testing::Message() << SideName(c.side) << " (" << c.pose.x << ", " << c.pose.y << ") facing "
                                        << c.pose.heading << " sees " << c.landmark);
        ResetPerception();
        PlayOn(c.side);
        SetHead(c.pose.pan, 0);
        See(c.landmark, {c.pose.x, c.pose.y, kCameraHeight, c.pose.heading, c.pose.pan}, c.side);
        WorldModel fresh;
        fresh.gyroHeading = float(c.pose.heading);
        fresh.UpdateWorldModel();
        ASSERT_TRUE(fresh.CanDoLocalizationDirectly());
        EXPECT_EQ(fresh.referenceFlag, c.landmark);
        EXPECT_NEAR(fresh.GetMyCoordinate().x(), c.pose.x, 0.05);
        EXPECT_NEAR(fresh.GetMyCoordinate().y(), c.pose.y, 0.05);
        // One landmark does not re-anchor the gyro.
        EXPECT_FLOAT_EQ(fresh.GetBodyToX(), float(c.pose.heading));
        float heading = 0;
        fresh.GetMyBodyAngleToXAxis(heading);
        EXPECT_LT(AngleBetween(heading, c.pose.heading), 1) << heading;
    }
}

TEST_F(WorldModelLocalization, LandmarksOfBothEndsWithoutAPair) {
    // F1L nearest the centre, G1R across it: no pair of the table. The fix
    // is made from F1L, the landmark nearest the centre, although the far
    // end's distances are not zero.
    PlayOn(TI_LEFT);
    const CameraPose camera{-4, 2, kCameraHeight, 150};
    See(VO_F1L, camera, TI_LEFT);
    See(VO_G1R, camera, TI_LEFT);
    messageParser.visionSenseMap[VO_G1R].theta = -50;
    messageParser.visionSenseMap[VO_F1L].theta = 0.7f;  // pretend it is nearer the centre
    w.gyroHeading = 150;
    const VisionSense f1l = messageParser.visionSenseMap[VO_F1L];
    w.UpdateWorldModel();
    EXPECT_EQ(w.referenceFlag, VO_F1L);
    ASSERT_TRUE(w.CanDoLocalizationDirectly());
    // Where F1L, seen at that reading, puts us.
    const double bearing = (150 + 0.7) * M_PI / 180;
    const double d = f1l.distance;  // beyond 2 m: as reported
    EXPECT_NEAR(w.GetMyCoordinate().x(), -10.5 - d * std::cos(bearing), 0.01);
    EXPECT_NEAR(w.GetMyCoordinate().y(), 7 - d * std::sin(bearing), 0.01);
}

TEST_F(WorldModelLocalization, SameSidePartnerOutsideThePairTable) {
    // F2R nearest; nothing across the centre; G1R on the same side; the two
    // form no pair, so F2R alone gives the fix.
    PlayOn(TI_LEFT);
    const CameraPose camera{3, -1, kCameraHeight, -50};
    See(VO_F2R, camera, TI_LEFT);
    See(VO_G1R, camera, TI_LEFT);
    ASSERT_GT(messageParser.visionSenseMap[VO_F2R].theta, 0);
    ASSERT_GT(messageParser.visionSenseMap[VO_G1R].theta, messageParser.visionSenseMap[VO_F2R].theta);
    w.gyroHeading = -50;
    w.myBodyAngleToXAxis = 77;  // would be copied into the gyro by a pair fix
    w.UpdateWorldModel();
    EXPECT_EQ(w.referenceFlag, VO_F2R);
    EXPECT_FLOAT_EQ(w.GetBodyToX(), -50);
    EXPECT_NEAR(w.GetMyCoordinate().x(), 3, 0.05);
    EXPECT_NEAR(w.GetMyCoordinate().y(), -1, 0.05);
}

TEST_F(WorldModelLocalization, TwoMetreRuleForTheGroundDistance) {
    // G1R dead ahead (almost), seen steeply: near it the reading is
    // projected onto the ground, beyond 2 m it is used as reported.
    struct Case {
        float distance, expectedX;
    };
    const float c30 = std::cos(WorldModel::ConvertAngleIntoRadian(30));
    for (const Case& c : {Case{1.5f, 10.5f - 1.5f * c30}, Case{2.5f, 10.5f - 2.5f}}) {
        ResetPerception();
        PlayOn(TI_LEFT);
        VisionSense s;
        s.distance = c.distance;
        s.theta = 0.001f;
        s.phi = 30;
        s.isValid = true;
        messageParser.visionSenseMap[VO_G1R] = s;
        WorldModel fresh;
        fresh.UpdateWorldModel();
        ASSERT_EQ(fresh.referenceFlag, VO_G1R);
        EXPECT_NEAR(fresh.GetMyCoordinate().x(), c.expectedX, 1e-4) << c.distance;
        EXPECT_NEAR(fresh.GetMyCoordinate().y(), 1.05, 1e-4) << c.distance;
    }
}

TEST_F(WorldModelLocalization, HeadTiltProjectsPairDistances) {
    // Standing at (6, 0) facing the goal with the head tilted down 20
    // degrees: the posts appear 20 degrees higher, and the fix must undo it.
    PlayOn(TI_LEFT);
    SetHead(0, -20);
    for (VisionObject o : {VO_G1R, VO_G2R}) {
        VisionSense s = ReadingOf(FieldLandmark(o), {6, 0, kCameraHeight, 0});
        s.phi += 20;
        messageParser.visionSenseMap[o] = s;
    }
    w.UpdateWorldModel();
    EXPECT_NEAR(w.GetMyCoordinate().x(), 6, 0.01);
    EXPECT_NEAR(w.GetMyCoordinate().y(), 0, 0.01);
}

TEST_F(WorldModelLocalization, StandingInTheGoalMouthStillGivesAFix) {
    // The two posts of the opponent goal at ground distances 1.06 m and
    // 1.00 m (the elevation is too small to shorten them): a triangle that
    // must be repaired, and whose cosine rounds past 1. The fix is on the
    // goal line, 1.06 m from the left post along it, and the world model
    // says it is localized only with the position to show for it.
    PlayOn(TI_LEFT);
    messageParser.visionSenseMap[VO_G1R] = Polar(1.06f, 80, 0.01f);
    messageParser.visionSenseMap[VO_G2R] = Polar(1.00f, -85, 0.01f);
    w.myCoordinate = Vector3(-5, 3, 0.47);
    w.UpdateWorldModel();
    ASSERT_TRUE(w.CanDoLocalizationDirectly());
    EXPECT_EQ(w.referenceFlag, VO_G1R);
    EXPECT_NEAR(w.GetMyCoordinate().x(), 10.5, 1e-5);
    EXPECT_NEAR(w.GetMyCoordinate().y(), (1.06 * 1.06 - 1) / (2 * -2.1), 1e-5);
}

TEST_F(WorldModelLocalization, NothingSeenKeepsPositionAndHeading) {
    PlayOn(TI_LEFT);
    const CameraPose camera{-2, 1, kCameraHeight, 10};
    See(VO_G1R, camera, TI_LEFT);
    See(VO_G2R, camera, TI_LEFT);
    w.UpdateWorldModel();
    ASSERT_TRUE(w.CanDoLocalizationDirectly());
    const Vector3 before = w.GetMyCoordinate();
    const float heading = w.myBodyAngleToXAxis;

    // A new vision without landmarks (a landmark with vertical angle 0 does
    // not count as seen).
    messageParser.visionSenseMap.clear();
    VisionSense flat = ReadingOf(FieldLandmark(VO_G1R), camera);
    flat.phi = 0;
    messageParser.visionSenseMap[VO_G1R] = flat;
    w.UpdateWorldModel();
    EXPECT_FALSE(w.CanDoLocalizationDirectly());
    EXPECT_EQ(w.referenceFlag, VO_NONE);
    EXPECT_EQ(w.GetMyCoordinate().x(), before.x());
    EXPECT_EQ(w.GetMyCoordinate().y(), before.y());
    float now = 0;
    EXPECT_FALSE(w.GetMyBodyAngleToXAxis(now));
    EXPECT_EQ(now, heading);
}

TEST_F(WorldModelLocalization, UnknownSideLeavesPositionAndHeadingAlone) {
    PlayOn(TI_NONE);
    const CameraPose camera{-2, 1, kCameraHeight, 10};
    See(VO_G1R, camera, TI_RIGHT);
    See(VO_G2R, camera, TI_RIGHT);
    w.myBodyAngleToXAxis = 5;
    w.UpdateWorldModel();
    EXPECT_FALSE(w.CanDoLocalizationDirectly());
    EXPECT_EQ(w.referenceFlag, VO_NONE);
    EXPECT_EQ(w.GetMyCoordinate().x(), 0);
    EXPECT_EQ(w.GetMyCoordinate().y(), 0);
    EXPECT_EQ(w.myBodyAngleToXAxis, 5);
}

TEST_F(WorldModelLocalization, PairFixReanchorsTheGyroToThePreviousHeading) {
    PlayOn(TI_LEFT);
    const CameraPose camera{-2, 1, kCameraHeight, 10};
    See(VO_G1R, camera, TI_LEFT);
    See(VO_G2R, camera, TI_LEFT);
    struct Case {
        float previous, gyroAfter;
    };
    // The heading left by the previous cycle is taken when it is plausible.
    for (const Case& c : {Case{33, 33}, Case{-199, -199}, Case{250, 5}, Case{-200, 5}}) {
        WorldModel fresh;
        fresh.myBodyAngleToXAxis = c.previous;
        fresh.gyroHeading = 5;
        fresh.UpdateWorldModel();
        EXPECT_FLOAT_EQ(fresh.GetBodyToX(), c.gyroAfter) << c.previous;
        EXPECT_NEAR(fresh.myBodyAngleToXAxis, 10, 0.5);
    }
}

TEST_F(WorldModelLocalization, DegenerateReadingsKeepTheLastValues) {
    PlayOn(TI_LEFT);
    const CameraPose camera{-2, 1, kCameraHeight, 10};
    See(VO_G1R, camera, TI_LEFT);
    See(VO_G2R, camera, TI_LEFT);
    messageParser.visionSenseMap[VO_BALL] = ReadingOf(Vector3(0, 0, 0.04), camera);
    w.UpdateWorldModel();
    const Vector3 position = w.GetMyCoordinate(), ball = w.GetBallCoordinate();
    const float heading = w.myBodyAngleToXAxis;
    ASSERT_NEAR(position.x(), -2, 0.01);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Poison {
        const char* what;
        VisionObject object;
        float distance, theta, phi;
    };
    const Poison poisons[] = {
        {"post at distance 0", VO_G1R, 0, 5, 3},  {"both posts at distance 0", VO_G2R, 0, -5, 3},
        {"NaN distance", VO_G1R, nan, 5, 3},      {"infinite distance", VO_G2R, inf, -5, 3},
        {"NaN bearing", VO_G1R, 10, nan, 3},      {"infinite bearing", VO_G1R, 10, inf, 3},
        {"NaN elevation", VO_G1R, 10, 5, nan},    {"NaN ball", VO_BALL, nan, nan, nan},
        {"infinite ball", VO_BALL, inf, 10, -20},
    };
    for (const Poison& p : poisons) {
        VisionSense& s = messageParser.visionSenseMap[p.object];
        s.distance = p.distance;
        s.theta = p.theta;
        s.phi = p.phi;
        for (int cycle = 0; cycle < 3; ++cycle) {
            w.UpdateWorldModel();
            const Vector3 now = w.GetMyCoordinate();
            ASSERT_TRUE(std::isfinite(now.x()) && std::isfinite(now.y())) << p.what;
            ASSERT_TRUE(std::isfinite(w.myBodyAngleToXAxis)) << p.what;
            ASSERT_TRUE(std::isfinite(w.GetBodyToX())) << p.what;
            ASSERT_TRUE(std::isfinite(w.GetMyDistanceToBall())) << p.what;
            const Vector3 b = w.GetBallCoordinate();
            ASSERT_TRUE(std::isfinite(b.x()) && std::isfinite(b.y()) && std::isfinite(b.z())) << p.what;
        }
    }
    // A pair of posts at distance 0 cannot be solved: the last fix stands.
    ResetPerception();
    PlayOn(TI_LEFT);
    for (VisionObject o : {VO_G1R, VO_G2R}) {
        VisionSense s = ReadingOf(FieldLandmark(o), camera);
        s.distance = 0;
        messageParser.visionSenseMap[o] = s;
    }
    WorldModel fresh;
    fresh.myCoordinate = position;
    fresh.myBodyAngleToXAxis = heading;
    fresh.ballCoordinate = ball;
    fresh.UpdateWorldModel();
    EXPECT_EQ(fresh.GetMyCoordinate().x(), position.x());
    EXPECT_EQ(fresh.GetMyCoordinate().y(), position.y());
}

TEST_F(WorldModelLocalization, SightingMemoryLastsHalfASecond) {
    VisionSense post = ReadingOf(FieldLandmark(VO_G1R), {0, 0, kCameraHeight, 0});
    messageParser.visionSenseMap[VO_G1R] = post;
    w.currentGameTime = 10;
    w.RecordFlagSenseMsg();
    // The parser's record is stamped too.
    EXPECT_EQ(messageParser.visionSenseMap[VO_G1R].timeSeen, 10);
    ASSERT_EQ(w.sightingMemory.count(VO_G1R), 1u);
    EXPECT_EQ(w.sightingMemory[VO_G1R].distance, post.distance);

    messageParser.visionSenseMap.clear();
    w.currentGameTime = 10.5f;
    w.EvaluateVisionSenseMsg();
    EXPECT_EQ(w.sightingMemory.count(VO_G1R), 1u) << "exactly 0.5 s old stays";
    w.currentGameTime = 10.51f;
    w.EvaluateVisionSenseMsg();
    EXPECT_EQ(w.sightingMemory.count(VO_G1R), 0u) << "0.51 s old is gone";
}

TEST_F(WorldModelLocalization, SightingsAreStampedWithThePreviousGameTime) {
    messageParser.visionSenseMap[VO_G1R] = ReadingOf(FieldLandmark(VO_G1R), {0, 0, kCameraHeight, 0});
    messageParser.gameTime = 3;
    w.UpdateWorldModel();
    // Stamped before this message's time was copied.
    EXPECT_EQ(w.sightingMemory.at(VO_G1R).timeSeen, 0);
    EXPECT_EQ(w.GetCurrentGameTime(), 3);
    // While the vision table stays, its objects are stamped again.
    messageParser.gameTime = 3.02f;
    w.UpdateWorldModel();
    EXPECT_EQ(w.sightingMemory.at(VO_G1R).timeSeen, 3);
    // A new vision without the post: the memory forgets it once the game
    // time it is judged by (again the previous message's) is 0.5 s on.
    messageParser.visionSenseMap.clear();
    for (float t : {3.5f, 3.52f}) {
        messageParser.gameTime = t;
        w.UpdateWorldModel();
        EXPECT_EQ(w.sightingMemory.count(VO_G1R), 1u) << t;
    }
    messageParser.gameTime = 3.54f;
    w.UpdateWorldModel();
    EXPECT_EQ(w.sightingMemory.count(VO_G1R), 0u);
}

TEST_F(WorldModelLocalization, GyroHeadingIntegration) {
    struct Step {
        float rate;
        TPlayMode mode;
        float heading;
    };
    // Each cycle adds the mean of the last two rates times 20 ms.
    const Step steps[] = {
        {10, PM_PLAY_ON, 0.1f},    // (10 + 0) * 0.01
        {20, PM_PLAY_ON, 0.4f},    // + (20 + 10) * 0.01
        {-40, PM_PLAY_ON, 0.2f},   // + (-40 + 20) * 0.01
        {0, PM_WE_SCORED, -0.4f},  // back to 0 after a goal, then + (0 - 40) * 0.01
        {100, PM_THEY_SCORED, 1},  // 0 + (100 + 0) * 0.01
        {100, PM_PLAY_ON, 3},
    };
    for (const Step& s : steps) {
        messageParser.gyrSense.z = s.rate;
        messageParser.currentGameMode = s.mode;
        w.UpdateWorldModel();
        EXPECT_NEAR(w.GetBodyToX(), s.heading, 1e-5) << s.rate;
    }
    EXPECT_EQ(w.yawRateWindow[3], 100);
    EXPECT_EQ(w.yawRateWindow[2], 100);
    EXPECT_EQ(w.yawRateWindow[1], 0);
    EXPECT_EQ(w.yawRateWindow[0], -40);

    // The heading stays within half a turn either way.
    WorldModel turning;
    turning.gyroHeading = 179.5f;
    messageParser.currentGameMode = PM_PLAY_ON;
    messageParser.gyrSense.z = 50;
    turning.UpdateWorldModel();
    EXPECT_EQ(turning.GetBodyToX(), 180) << "180 itself is kept";
    turning.UpdateWorldModel();
    EXPECT_NEAR(turning.GetBodyToX(), -179, 1e-4);
    messageParser.gyrSense.z = -200;
    turning.UpdateWorldModel();  // (-200 + 50) * 0.01
    EXPECT_NEAR(turning.GetBodyToX(), 179.5, 1e-4);

    // A rate that is not a number is not integrated.
    messageParser.gyrSense.z = std::numeric_limits<float>::quiet_NaN();
    const float before = turning.GetBodyToX();
    turning.UpdateWorldModel();
    EXPECT_EQ(turning.GetBodyToX(), before);
}

}  // namespace
