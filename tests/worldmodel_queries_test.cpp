// The questions behavior asks the world model, including which of them add
// an all-zero record to the parser's vision table when the object is
// missing and which only look.
#include <gtest/gtest.h>

#include <cmath>

#include "perception/parsemessage.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

// Sets up small scenes and checks what the world model answers about flags, goals, the ball and
// other players. A test writes readings into the parser's tables for what is in view now, or into
// w.sightingMemory for what is remembered, sets the fields of w that a query reads, and then asks.
// RecordFlagSenseMsg carries readings from the vision table to the memory. Some lookups insert
// records, so the order of calls within a test matters. Googletest builds a new fixture, and so a
// new w, for each test, but the rows of a table share one w; the loops therefore reset the
// perception and set the side again for each row.
class WorldModelQueries : public testing::Test {
protected:
    void SetUp() override {
        ResetPerception();
        Side(TI_LEFT);
    }

    // The side is held both by the parser and by the model. Setting them together keeps a query
    // from mixing two sides, whichever copy it reads.
    void Side(TTeamIndex side) {
        messageParser.myTeamIndex = side;
        w.teamIndex = side;
    }

    // The default vertical angle is deliberately not 0, since GetMyAngleToFlag answers 0 for a
    // record whose vertical angle is 0.
    void See(VisionObject o, float distance, float theta, float phi = 2) {
        messageParser.visionSenseMap[o] = Polar(distance, theta, phi);
    }

    void SeeTeammate(int number, float distance, float theta) {
        // Shirt numbers start at 1, so number 1 maps to VO_TEAMMATE_1 itself. This needs the
        // teammate enumerators to be consecutive.
        PlayerVisionInfo& mate = messageParser.teammateVisionMap[VisionObject(VO_TEAMMATE_1 + number - 1)];
        mate.team = "KVTN";
        mate.id = number;
        mate.head = Polar(distance, theta, -1);
    }

    bool InTable(VisionObject o) { return messageParser.visionSenseMap.count(o) != 0; }

    WorldModel w;
};

TEST_F(WorldModelQueries, BallLookupCreatesAZeroRecord) {
    See(VO_G1R, 10, 5);
    EXPECT_FALSE(w.CanSeeTheFlag(VO_BALL));
    // Must come after the first CanSeeTheFlag and before the second: this call inserts the record
    // that turns the same question from false to true.
    EXPECT_FALSE(w.CanSeeTheBall());
    // The lookup left an all-zero ball, which presence tests now see.
    EXPECT_TRUE(w.CanSeeTheFlag(VO_BALL));
    // A distance of 0 is also the answer for an object without a record, so 0 alone does not tell
    // the two apart.
    EXPECT_EQ(w.GetMyDistanceToFlag(VO_BALL), 0);
    See(VO_BALL, 2, 10, -15);
    EXPECT_TRUE(w.CanSeeTheBall());
}

TEST_F(WorldModelQueries, AngleLookupCreatesAZeroRecord) {
    EXPECT_FALSE(w.CanSeeTheOppGoal());
    // The inserted post is one of the opponent's goal when playing from the left, so asking for
    // its angle also changes the answer of CanSeeTheOppGoal.
    EXPECT_EQ(w.GetMyAngleToFlag(VO_G1R), 0);
    EXPECT_TRUE(w.CanSeeTheFlag(VO_G1R));
    EXPECT_TRUE(w.CanSeeTheOppGoal());
    EXPECT_EQ(w.GetMyDistanceToFlag(VO_G1R), 0);
    // A seen landmark's angle, but not one with vertical angle 0.
    See(VO_F1R, 12, 33, -2);
    EXPECT_EQ(w.GetMyAngleToFlag(VO_F1R), 33);
    See(VO_F2R, 12, 33, 0);
    EXPECT_EQ(w.GetMyAngleToFlag(VO_F2R), 0);
}

TEST_F(WorldModelQueries, LookupsThatOnlyLook) {
    EXPECT_EQ(w.GetMyDistanceToFlag(VO_F1L), 0);
    const VisionSense none = w.GetObjectPolarCoordinate(VO_F2L);
    EXPECT_EQ(none.distance, 0);
    EXPECT_FALSE(none.isValid);
    EXPECT_FALSE(w.CanSeeTheFlag(VO_F1L));
    EXPECT_FALSE(w.CanSeeMyHalfFieldFlag());
    EXPECT_FALSE(w.CanSeeOppHalfFieldFlag());
    EXPECT_FALSE(w.CanSeeMyOwnGoal());
    // Holds for all the lookups above at once: had one of them inserted a record, the table would
    // no longer be empty.
    EXPECT_TRUE(messageParser.visionSenseMap.empty());
    See(VO_F2L, 4, -20, -7);
    EXPECT_EQ(w.GetMyDistanceToFlag(VO_F2L), 4);
    EXPECT_EQ(w.GetObjectPolarCoordinate(VO_F2L).theta, -20);
}

TEST_F(WorldModelQueries, AngleToBallComesFromTheMemory) {
    See(VO_BALL, 2, 17, -12);
    EXPECT_EQ(w.GetMyAngleToBall(), 0);  // not in the memory yet: a zero record there
    EXPECT_EQ(w.sightingMemory.count(VO_BALL), 1u);
    // Copies the ball into the memory, replacing the zero record there. The table is then cleared,
    // so the 17 can only come from the memory.
    w.RecordFlagSenseMsg();
    messageParser.visionSenseMap.clear();
    EXPECT_EQ(w.GetMyAngleToBall(), 17);
}

TEST_F(WorldModelQueries, HalvesAndGoalsBySide) {
    struct Case {
        TTeamIndex side;
        VisionObject seen;
        bool myHalf, oppHalf, myGoal, oppGoal;
    };
    // L landmarks belong to our end when we play from the left and R landmarks when we play from
    // the right. A corner flag answers only for its half, a goal post for the half and the goal.
    // With no side known, a landmark belongs to neither team.
    const Case cases[] = {
        {TI_LEFT, VO_F1L, true, false, false, false},  {TI_LEFT, VO_G2L, true, false, true, false},
        {TI_LEFT, VO_F2R, false, true, false, false},  {TI_LEFT, VO_G1R, false, true, false, true},
        {TI_RIGHT, VO_F1L, false, true, false, false}, {TI_RIGHT, VO_G2L, false, true, false, true},
        {TI_RIGHT, VO_F2R, true, false, false, false}, {TI_RIGHT, VO_G1R, true, false, true, false},
        {TI_NONE, VO_G1R, false, false, false, false}, {TI_NONE, VO_F1L, false, false, false, false},
    };
    for (const Case& c : cases) {
        ResetPerception();
        Side(c.side);
        See(c.seen, 5, 10);
        EXPECT_EQ(w.CanSeeMyHalfFieldFlag(), c.myHalf) << c.side << " " << c.seen;
        EXPECT_EQ(w.CanSeeOppHalfFieldFlag(), c.oppHalf) << c.side << " " << c.seen;
        EXPECT_EQ(w.CanSeeMyOwnGoal(), c.myGoal) << c.side << " " << c.seen;
        EXPECT_EQ(w.CanSeeTheOppGoal(), c.oppGoal) << c.side << " " << c.seen;
    }
}

TEST_F(WorldModelQueries, OpponentSetPieces) {
    // Every play mode; their kick-off is no set piece, and 10 and 11 are
    // not used.
    const struct {
        // An int, so that the two numbers without a named mode can stand in the table too.
        int mode;
        bool theirs;
    } cases[] = {
        {PM_BEFORE_KICK_OFF, false},
        {PM_OUR_KICK_OFF, false},
        {PM_THEIR_KICK_OFF, false},
        {PM_PLAY_ON, false},
        {PM_OUR_KICK_IN, false},
        {PM_THEIR_KICK_IN, true},
        {PM_OUR_CORNER_KICK, false},
        {PM_THEIR_CORNER_KICK, true},
        {PM_OUR_GOAL_KICK, false},
        {PM_THEIR_GOAL_KICK, true},
        {10, false},
        {11, false},
        {PM_GAME_OVER, false},
        {PM_WE_SCORED, false},
        {PM_THEY_SCORED, false},
        {PM_OUR_FREE_KICK, false},
        {PM_THEIR_FREE_KICK, true},
        {PM_NONE, false},
    };
    for (const auto& c : cases) {
        w.gameMode = TPlayMode(c.mode);
        EXPECT_EQ(w.IsOppTeamKick(), c.theirs) << "play mode " << c.mode;
    }
}

TEST_F(WorldModelQueries, Teammates) {
    SeeTeammate(4, 3, 10);
    SeeTeammate(7, 6, -30);
    EXPECT_TRUE(w.CanSeeMyTeammate(4));
    EXPECT_TRUE(w.CanSeeMyTeammate(7));
    EXPECT_FALSE(w.CanSeeMyTeammate(5));
    EXPECT_EQ(w.GetMyDistanceToTeammate(7), 6);
    // An unseen teammate is reported at distance 0, so callers need CanSeeMyTeammate to tell this
    // from a real distance.
    EXPECT_EQ(w.GetMyDistanceToTeammate(5), 0);
}

TEST_F(WorldModelQueries, GoalieToBall) {
    // Set directly because no update cycle runs here to work it out. The goalkeeper's own answer
    // is this value unchanged.
    w.myDistanceToBall = 2.5f;
    float out = -1;
    // Without the goalkeeper in view there is no answer.
    w.uniformNumber = 3;
    EXPECT_FALSE(w.GetGoalieToBallDistance(out));
    // The goalkeeper asks about itself.
    w.uniformNumber = 1;
    EXPECT_TRUE(w.GetGoalieToBallDistance(out));
    EXPECT_EQ(out, 2.5f);
    // Seen: 4 m at 60 degrees left, the ball 2.5 m at 0 (in the memory).
    w.uniformNumber = 3;
    // The angle to the ball is taken from the memory, so no ball is needed in the vision table for
    // this query.
    w.sightingMemory[VO_BALL] = Polar(2.5f, 0, -10);
    SeeTeammate(1, 4, 60);
    EXPECT_TRUE(w.GetGoalieToBallDistance(out));
    // The law of cosines with cos 60 = 0.5: 16 + 6.25 - 10 = 12.25, whose root is 3.5.
    EXPECT_NEAR(out, std::sqrt(16 + 6.25 - 2 * 4 * 2.5 * 0.5), 1e-4);
}

TEST_F(WorldModelQueries, VanguardToBall) {
    w.myDistanceToBall = 3;
    w.vanguardUniformNumber = 5;
    SeeTeammate(5, 4, -90);
    float out = -1;
    EXPECT_FALSE(w.GetVanguardToBallDistance(out)) << "ball not seen";
    // On failure the output keeps its old value, so the result must be tested before it is used.
    EXPECT_EQ(out, -1);
    See(VO_BALL, 3, 0, -10);
    // Both places are needed: the vision table says that the ball is in view, the memory supplies
    // its angle.
    w.sightingMemory[VO_BALL] = Polar(3, 0, -10);
    w.vanguardUniformNumber = 6;
    EXPECT_FALSE(w.GetVanguardToBallDistance(out)) << "vanguard not seen";
    EXPECT_EQ(out, -1);
    w.vanguardUniformNumber = 5;
    EXPECT_TRUE(w.GetVanguardToBallDistance(out));
    // Ball at 0 and vanguard at -90 degrees make a right angle, so sides 3 and 4 give 5.
    EXPECT_NEAR(out, 5, 1e-4);
}

TEST_F(WorldModelQueries, AttackingTheOpponentGoal) {
    struct Post {
        VisionObject o;
        float distance, theta;
    };
    struct Case {
        const char* what;
        TTeamIndex side;
        std::vector<Post> posts;
        bool attack;
    };
    // Positive angles are to the left. For a near post the side counts: a left post at 3 m passes
    // at 12 but not at -12. Farther away only the size of the angle counts, with a wider limit at
    // 12 m than at 8 m, so -19 passes at 8 m. The row at 1.05 m pins the border between very near
    // and near, where neither rule accepts it.
    const Case cases[] = {
        {"left post near, well left", TI_LEFT, {{VO_G1R, 3, 12}}, true},
        {"left post far, inside 40", TI_LEFT, {{VO_G1R, 12, 35}}, true},
        {"left post far, outside 40", TI_LEFT, {{VO_G1R, 12, 45}}, false},
        {"left post middle distance, inside 20", TI_LEFT, {{VO_G1R, 8, -19}}, true},
        {"left post middle distance, outside 20", TI_LEFT, {{VO_G1R, 8, 21}}, false},
        {"left post near but to the right", TI_LEFT, {{VO_G1R, 3, -12}}, false},
        {"left post very near", TI_LEFT, {{VO_G1R, 1, 6}}, true},
        {"left post exactly half a goal away", TI_LEFT, {{VO_G1R, 1.05f, 60}}, false},
        {"right post near, well right", TI_LEFT, {{VO_G2R, 3, -12}}, true},
        {"right post near, left", TI_LEFT, {{VO_G2R, 3, 12}}, false},
        {"both posts across the centre", TI_LEFT, {{VO_G1R, 3, 15}, {VO_G2R, 3, -15}}, true},
        {"both posts, one too close to the centre", TI_LEFT, {{VO_G1R, 3, 15}, {VO_G2R, 3, -8}}, true},
        {"both posts on one side", TI_LEFT, {{VO_G1R, 3, 9}, {VO_G2R, 3, 2}}, false},
        {"our own goal does not count", TI_LEFT, {{VO_G1L, 3, 12}}, false},
        {"from the right, the left post is G2L", TI_RIGHT, {{VO_G2L, 3, 12}}, true},
        {"from the right, the right post is G1L", TI_RIGHT, {{VO_G1L, 3, -12}}, true},
        {"from the right, G1L to the left", TI_RIGHT, {{VO_G1L, 3, 12}}, false},
        {"side unknown", TI_NONE, {{VO_G1R, 3, 12}}, false},
    };
    for (const Case& c : cases) {
        // Without this the posts of the row before would still be in view and could decide this
        // one.
        ResetPerception();
        Side(c.side);
        for (const Post& p : c.posts) See(p.o, p.distance, p.theta);
        EXPECT_EQ(w.CanAttackOppGoal(), c.attack) << c.what;
    }
}

TEST_F(WorldModelQueries, AttackingFromRememberedPosts) {
    // Out of view, the posts of the last two seconds decide.
    w.currentGameTime = 30;
    VisionSense left = Polar(4, 15, 2), right = Polar(4, -15, 2);
    // One second old at game time 30, so within the two seconds. The 27.9 below makes the right
    // post 2.1 seconds old.
    left.timeSeen = right.timeSeen = 29;
    w.sightingMemory[VO_G1R] = left;
    w.sightingMemory[VO_G2R] = right;
    EXPECT_TRUE(w.CanAttackOppGoal());
    // Too old.
    w.sightingMemory[VO_G2R].timeSeen = 27.9f;
    // The left post alone, remembered at 4 m and 15 degrees, is not enough; it needed its partner.
    EXPECT_FALSE(w.CanAttackOppGoal());
    // One remembered post very near and to its own side is enough.
    w.sightingMemory[VO_G1R] = Polar(0.8f, 7, 2);
    // Set after the assignment above, which replaces the whole record including its time.
    w.sightingMemory[VO_G1R].timeSeen = 29.5f;
    EXPECT_TRUE(w.CanAttackOppGoal());
    // A post in view: the memory is not asked.
    See(VO_G2R, 12, 45);
    // The remembered left post would still say yes, but the visible one at 45 degrees says no and
    // takes precedence.
    EXPECT_FALSE(w.CanAttackOppGoal());
}

TEST_F(WorldModelQueries, TurningTowardsTheOpponentGoal) {
    struct Seen {
        VisionObject o;
        float theta;
    };
    struct Case {
        TTeamIndex side;
        std::vector<Seen> seen;
        int turn;
    };
    // With two landmarks of our own end, the one at the larger angle from straight ahead decides:
    // 50 against -20 turns counter-clockwise, 20 against -50 clockwise, and the tie of 30 and 30
    // goes clockwise. Playing from the right, swapping L and R reverses the turn: F1R alone is
    // clockwise from the left, F1L alone counter-clockwise from the right.
    const Case cases[] = {
        {TI_LEFT, {}, TURN_NO_CUE},
        {TI_LEFT, {{VO_F1R, 10}}, TURN_CLOCKWISE},
        {TI_LEFT, {{VO_F1R, 10}, {VO_F2R, -10}}, TURN_COUNTER_CLOCKWISE},
        {TI_LEFT, {{VO_F1L, 50}, {VO_F2L, -20}}, TURN_COUNTER_CLOCKWISE},
        {TI_LEFT, {{VO_F1L, 20}, {VO_F2L, -50}}, TURN_CLOCKWISE},
        {TI_LEFT, {{VO_F1L, 20}, {VO_G2L, -50}}, TURN_CLOCKWISE},
        {TI_LEFT, {{VO_F2L, 20}, {VO_F1R, 3}}, TURN_COUNTER_CLOCKWISE},
        {TI_LEFT, {{VO_G1L, 40}, {VO_G2L, 30}}, TURN_COUNTER_CLOCKWISE},
        {TI_LEFT, {{VO_G1L, 30}, {VO_G2L, 30}}, TURN_CLOCKWISE},
        {TI_LEFT, {{VO_G1L, 30}}, TURN_CLOCKWISE},
        {TI_LEFT, {{VO_G2L, 30}, {VO_F1R, 3}}, TURN_COUNTER_CLOCKWISE},
        {TI_RIGHT, {}, TURN_NO_CUE},
        {TI_RIGHT, {{VO_F1L, 10}}, TURN_COUNTER_CLOCKWISE},
        {TI_RIGHT, {{VO_F1L, 10}, {VO_F2L, -10}}, TURN_CLOCKWISE},
        {TI_RIGHT, {{VO_F1R, 50}, {VO_F2R, -20}}, TURN_CLOCKWISE},
        {TI_RIGHT, {{VO_F1R, 20}, {VO_F2R, -50}}, TURN_COUNTER_CLOCKWISE},
        {TI_RIGHT, {{VO_G1R, 30}}, TURN_COUNTER_CLOCKWISE},
        {TI_RIGHT, {{VO_G2R, 30}}, TURN_CLOCKWISE},
        {TI_NONE, {{VO_F1R, 10}}, TURN_NO_CUE},
    };
    for (const Case& c : cases) {
        ResetPerception();
        Side(c.side);
        for (const Seen& s : c.seen) See(s.o, 8, s.theta);
        EXPECT_EQ(w.GetAdjustToGoalDirection(), c.turn) << c.side << " with " << c.seen.size() << " landmarks";
    }
}

TEST_F(WorldModelQueries, BallInOurPenaltyArea) {
    // The query takes the ball's distance from this field and its angle from the memory; the
    // record in the vision table makes it count as seen.
    w.myDistanceToBall = 1;
    w.sightingMemory[VO_BALL] = Polar(1, 0, -20);
    See(VO_BALL, 1, 0, -20);
    EXPECT_FALSE(w.IsBallInMyOwnPenaltyArea());
    // An own goal post in view: yes, wherever the ball is.
    See(VO_G2L, 15, 80);
    EXPECT_TRUE(w.IsBallInMyOwnPenaltyArea());
    // Removes the own goal post, which would keep the answer at yes. The remembered ball and the
    // distance of 1 m live in w and stay.
    ResetPerception();
    Side(TI_LEFT);
    See(VO_BALL, 1, 0, -20);
    // The far corner flag: beyond 19.85 m from it the ball is in.
    See(VO_F1R, 19.5f, 180);
    // The flag at 180 degrees is directly opposite the ball at 0, so the distances add up: 19.5 +
    // 1. Moving the flag to 18.5 drops the sum below the limit.
    EXPECT_TRUE(w.IsBallInMyOwnPenaltyArea());  // 20.5 m
    See(VO_F1R, 18.5f, 180);
    EXPECT_FALSE(w.IsBallInMyOwnPenaltyArea());  // 19.5 m
    // A far goal post: beyond 19.2 m.
    See(VO_G2R, 18.6f, 179);
    // About 18.6 + 1 = 19.6 m. The corner flag is still in view with its 19.5 m, which is not
    // enough, so the post alone makes this true.
    EXPECT_TRUE(w.IsBallInMyOwnPenaltyArea());
    // Seen from the right the far landmarks are the L ones (and G2R is a
    // post of our own goal).
    messageParser.visionSenseMap.erase(VO_G2R);
    Side(TI_RIGHT);
    // F1R is still in view but now marks our own end, so it no longer serves as a far landmark.
    EXPECT_FALSE(w.IsBallInMyOwnPenaltyArea());
    See(VO_G1L, 18.6f, 179);
    EXPECT_TRUE(w.IsBallInMyOwnPenaltyArea());
    Side(TI_NONE);
    EXPECT_FALSE(w.IsBallInMyOwnPenaltyArea());
    // No ball record at all: no.
    Side(TI_LEFT);
    messageParser.visionSenseMap.erase(VO_BALL);
    See(VO_G1L, 2, 10);
    // An own goal post is in view, and the memory still holds a ball, yet the answer is no: the
    // ball's record in the vision table is required first.
    EXPECT_FALSE(w.IsBallInMyOwnPenaltyArea());
}

}  // namespace
