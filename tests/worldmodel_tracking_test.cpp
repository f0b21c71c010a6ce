// The ball and the teammates placed on the field, the distance to the ball
// and our rank in the race to it.
#include <gtest/gtest.h>

#include <cmath>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

class WorldModelTracking : public testing::Test {
protected:
    void SetUp() override {
        ResetPerception();
        messageParser.myTeamIndex = TI_LEFT;
    }

    // We know where we stand: the state the localization leaves behind.
    void StandAt(double x, double y, float heading) {
        w.isLocalized = true;
        w.myCoordinate = Vector3(x, y, 0.47);
        w.gyroHeading = heading;
        w.myBodyAngleToXAxis = heading;
    }

    void SeeBall(const VisionSense& s) { messageParser.visionSenseMap[VO_BALL] = s; }

    void SeeTeammate(int number, const VisionSense& head) {
        PlayerVisionInfo& mate = messageParser.teammateVisionMap[VisionObject(VO_TEAMMATE_1 + number - 1)];
        mate.team = "KVTN";
        mate.id = number;
        mate.head = head;
    }

    WorldModel w;
};

TEST_F(WorldModelTracking, BallFromTheTruthWithHeadPanAndTilt) {
    struct Case {
        double x, y, heading, pan, tilt;
        Vector3 ball;
    };
    const Case cases[] = {
        {-3, 0, 0, 0, 0, Vector3(0, 0, 0.04)},
        {2, -1, 40, 30, -25, Vector3(3.5, 0.2, 0.04)},
        {-6, 3, -150, -45, 15, Vector3(-8, 1, 0.04)},
        {5, 5, 90, 90, -40, Vector3(4.6, 5.2, 0.04)},
    };
    for (const Case& c : cases) {
        ResetPerception();
        messageParser.myTeamIndex = TI_LEFT;
        SetHead(c.pan, c.tilt);
        StandAt(c.x, c.y, float(c.heading));
        // The head is where the world model takes it to be.
        SeeBall(ReadingOf(c.ball, {c.x, c.y, 0.47, c.heading, c.pan, c.tilt}));
        w.UpdateBallCoordinate();
        w.UpdateMyDistanceToBall();
        EXPECT_NEAR(w.GetBallCoordinate().x(), c.ball.x(), 0.002) << c.x << " " << c.y;
        EXPECT_NEAR(w.GetBallCoordinate().y(), c.ball.y(), 0.002) << c.x << " " << c.y;
        EXPECT_NEAR(w.GetBallCoordinate().z(), c.ball.z(), 0.002) << c.x << " " << c.y;
        // The ground distance adds tilt and vertical angle, which is exact
        // only for a level head.
        if (c.tilt == 0) {
            EXPECT_NEAR(w.GetMyDistanceToBall(), std::hypot(c.ball.x() - c.x, c.ball.y() - c.y), 0.002);
        }
    }
}

TEST_F(WorldModelTracking, BallIsPlacedWithTheGyroHeadingNotTheVisionHeading) {
    StandAt(0, 0, 90);
    w.myBodyAngleToXAxis = 0;
    SeeBall(ReadingOf(Vector3(0, 2, 0.04), {0, 0, 0.47, 90}));
    w.UpdateBallCoordinate();
    EXPECT_NEAR(w.GetBallCoordinate().x(), 0, 1e-3);
    EXPECT_NEAR(w.GetBallCoordinate().y(), 2, 1e-3);
}

TEST_F(WorldModelTracking, BallIsClampedToTheFieldOnce) {
    struct Case {
        const char* what;
        Vector3 seen, placed;
    };
    const Case cases[] = {
        {"behind the opponent goal line and outside the touch line: only x", Vector3(10.8, 7.5, 0.04),
         Vector3(10.5, 7.5, 0.04)},
        {"behind our goal line", Vector3(-11, -2, 0.04), Vector3(-10.5, -2, 0.04)},
        {"over the right touch line", Vector3(3, -7.4, 0.04), Vector3(3, -7, 0.04)},
        {"over the left touch line", Vector3(-3, 7.4, 0.04), Vector3(-3, 7, 0.04)},
        {"inside", Vector3(9, 6, 0.04), Vector3(9, 6, 0.04)},
    };
    for (const Case& c : cases) {
        StandAt(8, 4, 0);
        SeeBall(ReadingOf(c.seen, {8, 4, 0.47, 0}));
        w.UpdateBallCoordinate();
        EXPECT_NEAR(w.GetBallCoordinate().x(), c.placed.x(), 1e-3) << c.what;
        EXPECT_NEAR(w.GetBallCoordinate().y(), c.placed.y(), 1e-3) << c.what;
        // Height is never clamped.
        EXPECT_NEAR(w.GetBallCoordinate().z(), c.placed.z(), 1e-3) << c.what;
    }
}

TEST_F(WorldModelTracking, BallAndTeammatesWaitForAFix) {
    // Seen, but not localized: nothing moves.
    SeeBall(Polar(2, 10, -15));
    SeeTeammate(3, Polar(3, 20, -2));
    w.ballCoordinate = Vector3(1, 2, 0);
    w.teammateObservationCount = 21;
    w.UpdateWorldModel();
    EXPECT_FALSE(w.CanDoLocalizationDirectly());
    EXPECT_EQ(w.GetBallCoordinate().x(), 1);
    EXPECT_EQ(w.GetBallCoordinate().y(), 2);
    EXPECT_EQ(w.GetTeammateCoordinate(3).x(), 0);
    EXPECT_EQ(w.teammateObservationCount, 21);
    // The distance does not need a fix.
    EXPECT_NEAR(w.GetMyDistanceToBall(), 2 * std::cos(15 * M_PI / 180), 1e-5);
}

TEST_F(WorldModelTracking, BallOutOfViewKeepsItsPlaceAndZeroesTheDistance) {
    StandAt(0, 0, 0);
    SeeBall(Polar(2, 10, -15));
    w.UpdateBallCoordinate();
    w.UpdateMyDistanceToBall();
    const Vector3 ball = w.GetBallCoordinate();
    ASSERT_GT(w.GetMyDistanceToBall(), 1.9);
    // A vision without the ball.
    messageParser.visionSenseMap.clear();
    messageParser.visionSenseMap[VO_G1R] = Polar(10, 5, 2);
    w.UpdateWorldModel();
    EXPECT_EQ(w.GetMyDistanceToBall(), 0);
    EXPECT_FALSE(w.CanSeeTheBall());
    EXPECT_EQ(w.GetBallCoordinate().x(), ball.x());
    EXPECT_EQ(w.GetBallCoordinate().y(), ball.y());
    // The update left an all-zero ball record in the vision table, which a
    // cycle without vision keeps.
    w.UpdateWorldModel();
    ASSERT_EQ(messageParser.visionSenseMap.count(VO_BALL), 1u);
    EXPECT_EQ(messageParser.visionSenseMap[VO_BALL].distance, 0);
    EXPECT_FALSE(messageParser.visionSenseMap[VO_BALL].isValid);
}

TEST_F(WorldModelTracking, DistanceToBallFollowsTheHeadTilt) {
    SetHead(0, -30);
    // Seen 10 degrees below the head's axis with the head down 30: 40 below
    // the horizon.
    SeeBall(Polar(2, 0, -10));
    w.UpdateMyDistanceToBall();
    EXPECT_NEAR(w.GetMyDistanceToBall(), 2 * std::cos(40 * M_PI / 180), 1e-5);
}

TEST_F(WorldModelTracking, TeammateFromTheTruth) {
    SetHead(0, -20);
    StandAt(-2, 1, 30);
    const Vector3 mate(1, 3, 0.47);
    SeeTeammate(4, ReadingOf(mate, {-2, 1, 0.47, 30, 0, -20}));
    w.teammateObservationCount = 21;
    w.RecordTeammatePos();
    EXPECT_NEAR(w.GetTeammateCoordinate(4).x(), mate.x(), 0.002);
    EXPECT_NEAR(w.GetTeammateCoordinate(4).y(), mate.y(), 0.002);
}

TEST_F(WorldModelTracking, TeammateTrackSlot21) {
    StandAt(0, 0, 0);
    // The first 20 sightings, of whichever teammates, fill slots 1 to 20:
    // nothing is read back yet.
    SeeTeammate(3, Polar(2, 0, 0));
    for (int i = 1; i <= 20; ++i) {
        w.RecordTeammatePos();
        EXPECT_EQ(w.GetTeammateCoordinate(3).x(), 0) << i;
    }
    EXPECT_NEAR(w.teammateTrack[2][20].x(), 2, 1e-6);
    // The 21st lands in slot 21, and from then on every sighting does.
    w.RecordTeammatePos();
    EXPECT_NEAR(w.GetTeammateCoordinate(3).x(), 2, 1e-6);
    EXPECT_EQ(w.teammateObservationCount, 21);
    messageParser.teammateVisionMap.clear();
    SeeTeammate(3, Polar(5, 0, 0));
    w.RecordTeammatePos();
    EXPECT_NEAR(w.GetTeammateCoordinate(3).x(), 5, 1e-6);
    // The shift copies the newest into slot 20; slot 0 is never touched.
    EXPECT_NEAR(w.teammateTrack[2][20].x(), 5, 1e-6);
    EXPECT_EQ(w.teammateTrack[2][0].x(), 0);
    // Another teammate's first sighting now reads back at once.
    SeeTeammate(6, Polar(1, 90, 0));
    w.RecordTeammatePos();
    EXPECT_NEAR(w.GetTeammateCoordinate(6).y(), 1, 1e-6);
    EXPECT_NEAR(w.GetTeammateCoordinate(3).x(), 5, 1e-6);
}

TEST_F(WorldModelTracking, UntrackedNumbersAndHeadlessSightings) {
    StandAt(0, 0, 0);
    w.teammateObservationCount = 21;
    SeeTeammate(10, Polar(2, 0, 0));
    SeeTeammate(11, Polar(2, 0, 0));
    // Our own arms: a player of our team with our number and no head.
    PlayerVisionInfo& self = messageParser.teammateVisionMap[VO_TEAMMATE_2];
    self.team = "KVTN";
    self.id = 2;
    self.rlowerarm = Polar(0.18f, -35, -22);
    w.RecordTeammatePos();
    EXPECT_EQ(w.teammateObservationCount, 21);
    for (int n : {-1, 0, 2, 10, 11, 12}) {
        const Vector3 p = w.GetTeammateCoordinate(n);
        EXPECT_EQ(p.x(), 0) << n;
        EXPECT_EQ(p.y(), 0) << n;
        EXPECT_EQ(p.z(), 0) << n;
    }
}

TEST_F(WorldModelTracking, RankInTheRaceToTheBall) {
    struct Mate {
        int number;
        VisionSense head;
        double trackedX;
    };
    struct Case {
        const char* what;
        std::vector<Mate> mates;
        int index;
        const char* printed;
    };
    // We see the ball 3 m ahead. Teammates 1 m from it count, 6 m do not.
    const VisionSense nearBall = Polar(2, 0, 0), farFromBall = Polar(9, 0, 0);
    const Case cases[] = {
        {"nobody seen", {}, 1, ""},
        {"a nearer teammate", {{3, nearBall, 0}}, 2, "index++\n"},
        {"a farther teammate", {{3, farFromBall, 0}}, 1, ""},
        {"the goalkeeper never counts", {{1, nearBall, 0}}, 1, ""},
        {"a back player still at the back", {{6, nearBall, 2.0}}, 1, "index=index6\n"},
        {"a back player up the field", {{9, nearBall, 2.2}}, 2, "index++\n"},
        {"number 4 counts wherever it is", {{4, nearBall, -8}}, 2, "index++\n"},
        {"several",
         {{1, nearBall, 0}, {3, nearBall, 0}, {5, nearBall, 0}, {7, nearBall, 4}, {8, farFromBall, 4}},
         3,
         "index++\nindex=index5\nindex++\n"},
    };
    for (const Case& c : cases) {
        ResetPerception();
        WorldModel fresh;
        fresh.myDistanceToBall = 3;
        SeeBall(Polar(3, 0, -10));
        for (const Mate& m : c.mates) {
            SeeTeammate(m.number, m.head);
            fresh.teammateTrack[m.number - 1][WorldModel::kTrackReadSlot] = Vector3(m.trackedX, 0, 0);
        }
        testing::internal::CaptureStdout();
        int index = 0;
        EXPECT_TRUE(fresh.GetMyDistanceToBallSortedIndex(index));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.what;
        EXPECT_EQ(index, c.index) << c.what;
    }
}

}  // namespace
