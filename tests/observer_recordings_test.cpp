// The match observer on real monitor traffic: what it reads from the
// recordings, and how it copes with the same messages damaged.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "observer/matchobserver.h"
#include "tests/support/monitor_recordings.h"

namespace {

// Feeds messages to the global observer from a fresh start; counts failures.
int Feed(const std::vector<std::string>& messages) {
    matchObserver.Reset();
    int failed = 0;
    for (const std::string& m : messages) failed += !matchObserver.ReadMessage(m);
    return failed;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const RobotRecord& Robot(Side side, int unum) {
    static const RobotRecord none;
    const RobotRecord* r = matchObserver.FindRobot(side, unum);
    return r ? *r : none;
}

TEST(ObserverRecordings, TheFirstMessageDescribesTheFieldThePlayModesAndTheBall) {
    const auto messages = MonitorRecording("register");
    ASSERT_EQ(messages.size(), 80u);
    EXPECT_EQ(Feed({messages[0]}), 0) << matchObserver.error;
    EXPECT_DOUBLE_EQ(matchObserver.fieldLength, 21);
    EXPECT_DOUBLE_EQ(matchObserver.fieldWidth, 14);
    EXPECT_NEAR(matchObserver.goalWidth, 2.1, 1e-6);
    EXPECT_NEAR(matchObserver.ballRadius, 0.042, 1e-6);
    ASSERT_EQ(matchObserver.playModes.size(), 17u);
    EXPECT_EQ(matchObserver.playModes[3], "PlayOn");
    EXPECT_EQ(matchObserver.playModes[16], "free_kick_right");
    EXPECT_EQ(matchObserver.PlayModeName(), "BeforeKickOff");
    EXPECT_TRUE(matchObserver.robots.empty());
    EXPECT_NEAR(matchObserver.ball.x, 0, 1e-6);
    EXPECT_NEAR(matchObserver.ball.z, 0.0403, 1e-4);
}

// The server's own order of play modes equals the one the observer assumes
// when a message names none.
// 0.6.5 sends the first 17 of them, 0.7.1 all 19.
TEST(ObserverRecordings, TheServersPlayModeNamesMatchTheBuiltInTable) {
    const auto& table = Vocabulary065().playModes;
    for (const auto& [recording, count] : {std::pair{"register", 17u}, std::pair{"register071", 19u}}) {
        Feed({MonitorRecording(recording).at(0)});
        ASSERT_EQ(matchObserver.playModes.size(), count) << recording;
        ASSERT_LE(count, table.size());
        for (std::size_t i = 0; i < count; ++i)
            EXPECT_EQ(matchObserver.playModes[i], table[i]) << recording << " " << i;
    }
}

// rcssserver3d 0.7.1 on its 30 x 20 field: KVTN 2 as the NAO of nao.rsg
// (robot type 0, body mesh naobody0.obj), KVTN 3 as type 2 (naobody2.obj)
// a second later; both registered and placed at their kick-off spots, with
// the server's beam noise of 0.05 m.
TEST(ObserverRecordings, RobotsOfThe071ServerOnItsLargerField) {
    const auto messages = MonitorRecording("register071");
    ASSERT_EQ(messages.size(), 45u);
    EXPECT_EQ(Feed(messages), 0) << matchObserver.error;
    EXPECT_DOUBLE_EQ(matchObserver.fieldLength, 30);
    EXPECT_DOUBLE_EQ(matchObserver.fieldWidth, 20);
    EXPECT_NEAR(matchObserver.goalWidth, 2.1, 1e-6);
    ASSERT_EQ(matchObserver.playModes.size(), 19u);
    EXPECT_EQ(matchObserver.playModes[16], "free_kick_right");
    EXPECT_EQ(matchObserver.playModes[17], "direct_free_kick_left");
    EXPECT_EQ(matchObserver.playModes[18], "direct_free_kick_right");
    EXPECT_EQ(matchObserver.PlayModeName(), "BeforeKickOff");
    ASSERT_EQ(matchObserver.robots.size(), 2u);
    const RobotRecord& two = Robot(Side::kLeft, 2);
    const RobotRecord& three = Robot(Side::kLeft, 3);
    EXPECT_TRUE(two.present);
    EXPECT_TRUE(three.present);
    EXPECT_NEAR(two.pose.x, -0.25, 0.1);
    EXPECT_NEAR(two.pose.y, 2.5, 0.1);
    EXPECT_NEAR(three.pose.x, -0.35, 0.1);
    EXPECT_NEAR(three.pose.y, 0, 0.1);
    for (const RobotRecord* r : {&two, &three}) {
        EXPECT_GT(r->pose.z, 0.28);
        EXPECT_NEAR(r->pose.heading, 0, 10.5);
        EXPECT_EQ(r->falls, 0);
    }
}

TEST(ObserverRecordings, RobotsCountFromTheirRegistrationWithSideNumberAndTorso) {
    const auto messages = MonitorRecording("register");
    ASSERT_GT(messages.size(), 10u);
    // Message 10 shows KVTN 2's body before it registered: placeholder
    // materials, no side, no number, not a robot of the game yet.
    EXPECT_EQ(Feed({messages.begin(), messages.begin() + 10}), 0) << matchObserver.error;
    EXPECT_TRUE(matchObserver.robots.empty());

    EXPECT_EQ(Feed(messages), 0) << matchObserver.error;
    ASSERT_EQ(matchObserver.robots.size(), 2u);
    const RobotRecord& two = Robot(Side::kLeft, 2);
    const RobotRecord& three = Robot(Side::kLeft, 3);
    EXPECT_TRUE(two.present);
    EXPECT_TRUE(three.present);
    // Beamed to (-0.25, 2.5) and (-0.35, 0) facing +x; the crouched stance
    // carries the torso 3 cm forward of the spot.
    EXPECT_NEAR(two.pose.x, -0.217, 0.001);
    EXPECT_NEAR(two.pose.y, 2.5, 0.001);
    EXPECT_NEAR(two.pose.z, 0.316, 0.001);
    EXPECT_NEAR(two.pose.heading, 0, 0.1);
    EXPECT_NEAR(three.pose.x, -0.317, 0.001);
    EXPECT_NEAR(three.pose.y, 0, 0.001);
    // Standing crouched, well above the fall line; never down, nothing walked:
    // the drop from the beam height is no fall and the beam is no walk.
    for (const RobotRecord* r : {&two, &three}) {
        EXPECT_EQ(r->falls, 0);
        EXPECT_FALSE(r->fall.down);
        EXPECT_LT(r->odometer.metres, 0.05);
        EXPECT_LT(r->firstBallReach, 0);
    }
    // One message every 0.04 s; the robots from when each registered.
    EXPECT_NEAR(matchObserver.simTime, 79 * kMonitorStep, 1e-9);
    EXPECT_NEAR(two.secondsObserved, (79 - 15) * kMonitorStep, 1e-9);
    EXPECT_NEAR(three.secondsObserved, (79 - 33) * kMonitorStep, 1e-9);
    EXPECT_EQ(matchObserver.SteadyRobots(0.9), 2);
}

// Where the server's beam puts a robot, before it moves a joint: the torso
// on the spot at 0.4 m, turned as asked. KVTN 3 beams itself with
// --beam=-1.2,0.5,-45 at message 34, then to its formation spot.
TEST(ObserverRecordings, TheTorsoStandsWhereTheBeamPutIt) {
    const auto messages = MonitorRecording("register");
    ASSERT_GT(messages.size(), 34u);
    Feed({messages.begin(), messages.begin() + 34});
    const RobotRecord& three = Robot(Side::kLeft, 3);
    EXPECT_NEAR(three.pose.x, -1.2, 0.001);
    EXPECT_NEAR(three.pose.y, 0.5, 0.001);
    EXPECT_NEAR(three.pose.z, 0.396, 0.001);
    EXPECT_NEAR(three.pose.heading, -45, 0.01);
    // KVTN 2 at its formation spot (-0.25, 2.5) as it registers.
    Feed({messages.begin(), messages.begin() + 16});
    EXPECT_NEAR(Robot(Side::kLeft, 2).pose.x, -0.25, 0.001);
    EXPECT_NEAR(Robot(Side::kLeft, 2).pose.y, 2.5, 0.001);
}

TEST(ObserverRecordings, ADroppedRobotFallsOnceAndGetsUpAgain) {
    EXPECT_EQ(Feed(MonitorRecording("fall")), 0) << matchObserver.error;
    const RobotRecord& r = Robot(Side::kLeft, 2);
    EXPECT_EQ(r.falls, 1);
    ASSERT_EQ(r.getups.size(), 1u);
    EXPECT_NEAR(r.getups[0].seconds, 4.56, 0.05);
    EXPECT_NEAR(r.getups[0].gameTime, 117.27, 0.05);
    ASSERT_EQ(r.fallLog.size(), 1u);
    const FallRecord& fall = r.fallLog[0];
    // Dropped at (-3, 1), alone on the field, the ball on the centre spot.
    EXPECT_NEAR(fall.gameTime, 112.19, 0.05);
    EXPECT_NEAR(fall.x, -3, 0.01);
    EXPECT_NEAR(fall.y, 1, 0.01);
    EXPECT_NEAR(fall.ballDistance, 6.57, 0.01);
    EXPECT_FALSE(std::isfinite(fall.nearest.distance));
    EXPECT_FALSE(std::isfinite(r.getups[0].nearest.distance));
    // It fell within a second of the drop: no walk to tell of. The
    // recording ends 0.16 s after the get-up, so all its time on its feet
    // was just after a move or a get-up.
    EXPECT_EQ(fall.gait, Gait::kUnsteady);
    for (int g = 0; g < kGaits; ++g) {
        if (g == static_cast<int>(Gait::kUnsteady)) {
            EXPECT_GT(r.gaitSeconds[g], 0.5);
        } else {
            EXPECT_EQ(r.gaitSeconds[g], 0) << GaitName(static_cast<Gait>(g));
        }
    }
    EXPECT_FALSE(r.fall.down);
    EXPECT_NEAR(MatchObserver::LyingSeconds(r), 4.56, 0.05);
    // The trainer's two jumps (to the turning spot and to the drop spot) and
    // the fall itself are no walking; the jumps are moves, the last one to
    // the drop spot, with nobody else about.
    EXPECT_LT(r.odometer.metres, 0.5);
    ASSERT_EQ(r.moves.size(), 2u);
    const MoveRecord& drop = r.moves[1];
    EXPECT_NEAR(drop.toX, -3, 0.01);
    EXPECT_NEAR(drop.toY, 1, 0.01);
    EXPECT_EQ(drop.ballRank, 1);
    EXPECT_FALSE(std::isfinite(drop.opponentAtBall));
    EXPECT_FALSE(drop.down);
    // Moved within the recording's first second: the observer had not seen
    // it stand a second.
    EXPECT_EQ(drop.gait, Gait::kUnsteady);
    // Dropped by the trainer in play, alone and standing: none of the
    // referee's rules.
    EXPECT_EQ(drop.rule, MoveRule::kOther);
}

// The dropped robot lands deep in its knees, upright, which already counts
// as down; it rises a little and tips over backwards. The fall's way is the
// one it comes to lie in, not the upright landing.
TEST(ObserverRecordings, AFallsWayIsTheWayTheBodyComesToLie) {
    const auto messages = MonitorRecording("fall");
    matchObserver.Reset();
    const RobotRecord* r = nullptr;
    std::size_t i = 0;
    for (; i < messages.size() && !(r && !r->fallLog.empty()); ++i) {
        ASSERT_TRUE(matchObserver.ReadMessage(messages[i])) << matchObserver.error;
        r = matchObserver.FindRobot(Side::kLeft, 2);
    }
    ASSERT_TRUE(r && r->fallLog.size() == 1u);
    EXPECT_GT(r->pose.upZ, 0.9);
    // Two seconds of monitor messages (25 a second) later it lies on its back.
    for (const std::size_t end = i + 50; i < end && i < messages.size(); ++i)
        ASSERT_TRUE(matchObserver.ReadMessage(messages[i])) << matchObserver.error;
    const RobotRecord& lying = Robot(Side::kLeft, 2);
    ASSERT_LT(lying.pose.z, kLyingBelow);
    ASSERT_GT(lying.pose.forwardZ, 0.9);
    ASSERT_EQ(lying.fallLog.size(), 1u);
    EXPECT_EQ(lying.fallLog[0].way, FallWay::kBackwards);
}

// The nearest robot on the field: never the robot itself, nor one that the
// last message did not show.
TEST(ObserverContacts, TheNearestOtherRobotOnTheField) {
    auto at = [](Side side, int unum, double x, double y, bool present, bool down) {
        RobotRecord r;
        r.side = side;
        r.unum = unum;
        r.pose.x = x;
        r.pose.y = y;
        r.present = present;
        r.fall.down = down;
        return r;
    };
    const std::vector<RobotRecord> robots = {
        at(Side::kLeft, 1, 0, 0, true, false),
        at(Side::kLeft, 2, 0.3, 0.4, true, false),
        at(Side::kRight, 5, 0.1, 0, false, false),
        at(Side::kRight, 6, -0.3, 0, true, true),
    };
    const Contact first = NearestOther(robots, robots[0]);
    EXPECT_DOUBLE_EQ(first.distance, 0.3);
    EXPECT_EQ(first.side, Side::kRight);
    EXPECT_EQ(first.unum, 6);
    EXPECT_TRUE(first.lying);
    const Contact second = NearestOther(robots, robots[1]);
    EXPECT_DOUBLE_EQ(second.distance, 0.5);
    EXPECT_EQ(second.unum, 1);
    EXPECT_FALSE(second.lying);
    const std::vector<RobotRecord> alone = {robots[0]};
    EXPECT_FALSE(std::isfinite(NearestOther(alone, alone[0]).distance));
}

TEST(ObserverRecordings, AGoalIsARiseOfTheScoreAtTheGameTimeItShows) {
    EXPECT_EQ(Feed(MonitorRecording("goal")), 0) << matchObserver.error;
    EXPECT_EQ(matchObserver.scoreLeft, 2);
    EXPECT_EQ(matchObserver.scoreRight, 0);
    EXPECT_EQ(matchObserver.teamLeft, "KVTN");
    EXPECT_EQ(matchObserver.teamRight, "OTHER");
    // The first full scene's score is where the observation began, not a goal.
    ASSERT_EQ(matchObserver.goals.size(), 1u);
    EXPECT_EQ(matchObserver.goals[0].side, Side::kLeft);
    EXPECT_NEAR(matchObserver.goals[0].gameTime, 64.80, 0.01);
    EXPECT_EQ(matchObserver.PlayModeName(), "Goal_Left");
    EXPECT_TRUE(Robot(Side::kRight, 1).present);
    EXPECT_NEAR(Robot(Side::kRight, 1).pose.x, 10.0, 0.1);
}

// A scene of one robot, KVTN 4 on the left, with its torso at height z:
// the full description, or the partial update.
std::string OneRobot(bool full, double z) {
    const std::string torso = "(SLT 1 0 0 0 0 1 0 0 0 0 1 0 -3 0 " + std::to_string(z) + " 1)";
    if (!full) return "((time 5))(RDS 0 1)((nd" + torso + "(nd(nd StaticMesh))))";
    return "((time 5)(play_mode 3))(RSG 0 1)((nd TRF " + torso +
           "(nd TRF (SLT 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1)"
           "(nd StaticMesh (load models/naobody.obj) (resetMaterials matLeft matNum4)))))";
}

// An observer that comes late may find a robot already lying: its time on
// the ground counts, but neither that fall nor its end can be timed.
TEST(ObserverRecordings, ARobotLyingWhenFirstSeenIsNoFallAndItsRiseNoGetUp) {
    std::vector<std::string> messages = {OneRobot(true, 0.07)};
    for (int i = 0; i < 10; ++i) messages.push_back(OneRobot(false, 0.07));
    for (int i = 0; i < 20; ++i) messages.push_back(OneRobot(false, 0.38));
    EXPECT_EQ(Feed(messages), 0) << matchObserver.error;
    const RobotRecord& r = Robot(Side::kLeft, 4);
    EXPECT_EQ(r.falls, 0);
    EXPECT_TRUE(r.getups.empty());
    EXPECT_FALSE(r.fall.down);
    EXPECT_NEAR(MatchObserver::LyingSeconds(r), 11 * kMonitorStep, 1e-9);
    // Once up, a fall of its own is one like any other.
    for (int i = 0; i < 5; ++i) messages.push_back(OneRobot(false, 0.1));
    EXPECT_EQ(Feed(messages), 0) << matchObserver.error;
    EXPECT_EQ(Robot(Side::kLeft, 4).falls, 1);
}

// The referee pauses after every goal: a score that jumps by more than one,
// or falls, is damage; it is refused and the score kept.
TEST(ObserverRecordings, AScoreThatJumpsIsRefused) {
    const auto messages = MonitorRecording("goal");
    for (const char* jump : {"(score_left 4)", "(score_left 0)"}) {
        Feed({messages[0]});
        EXPECT_FALSE(matchObserver.ReadMessage(Replace(messages[1], "((time", std::string("(") + jump + "(time")))
            << jump;
        EXPECT_NE(matchObserver.error.find("not one goal"), std::string::npos) << matchObserver.error;
        EXPECT_EQ(matchObserver.scoreLeft, 1);
        EXPECT_TRUE(matchObserver.goals.empty());
    }
}

// A damaged message: the observer says why, and what it knew stays.
struct Damage {
    const char* name;
    std::string message;
    const char* reason;  // part of the error text
};

std::string Nested(int depth) {
    std::string inner;
    for (int i = 0; i < depth; ++i) inner += "(nd TRF";
    return "((time 1))(RSG 0 1)(" + inner + std::string(depth, ')') + ")";
}

TEST(ObserverRecordings, DamagedMessagesAreRefusedWithAReasonAndTheLastValuesKept) {
    const auto messages = MonitorRecording("register");
    ASSERT_GT(messages.size(), 45u);
    const std::string& full = messages[33];    // both robots
    const std::string& update = messages[45];  // a partial update after it
    const std::string firstSlt =
        update.substr(update.find("(SLT"), update.find(')', update.find("(SLT")) - update.find("(SLT") + 1);
    const std::vector<Damage> cases = {
        {"cut in half", full.substr(0, full.size() / 2), "not a well-formed"},
        {"binary", std::string("\x01\x02\xff(", 4), "not a well-formed"},
        {"a node too few", Replace(update, "(nd)", ""), "out of place"},
        {"a node too many", Replace(update, "(nd)", "(nd)(nd)"), "out of place"},
        {"an extra node at the end", update.substr(0, update.size() - 1) + "(nd))", "more nodes than"},
        {"an update of the empty field", messages[1], "nodes, the scene"},
        {"a damaged number", Replace(update, firstSlt, Replace(firstSlt, " ", " x")), "damaged matrix"},
        {"fifteen numbers", Replace(update, firstSlt, firstSlt.substr(0, firstSlt.rfind(' ')) + ")"), "damaged matrix"},
        {"seventeen numbers", Replace(update, firstSlt, Replace(firstSlt, ")", " 1)")), "damaged matrix"},
        {"not a node", Replace(update, "(RDS 0 1)((nd", "(RDS 0 1)((xy"), "not a node"},
        {"a scene header without a scene", "((time 3))(RDS 0 1)", "without a scene"},
        {"nested too deep", Nested(200), "deeper"},
        {"a node out of place", Replace(update, "(nd)(nd)", "(nd(nd))"), "out of place"},
    };
    for (const Damage& c : cases) {
        Feed({full});
        const RobotRecord before = Robot(Side::kLeft, 3);
        EXPECT_FALSE(matchObserver.ReadMessage(c.message)) << c.name;
        EXPECT_NE(matchObserver.error.find(c.reason), std::string::npos) << c.name << ": " << matchObserver.error;
        EXPECT_EQ(matchObserver.damagedMessages, 1) << c.name;
        const RobotRecord& after = Robot(Side::kLeft, 3);
        EXPECT_EQ(after.pose.x, before.pose.x) << c.name;
        EXPECT_EQ(after.pose.z, before.pose.z) << c.name;
        // And the next good message is read as if nothing had happened.
        EXPECT_TRUE(matchObserver.ReadMessage(messages[34])) << c.name << ": " << matchObserver.error;
    }
}

TEST(ObserverRecordings, AnUpdateBeforeAnyFullSceneIsRefused) {
    matchObserver.Reset();
    EXPECT_FALSE(matchObserver.ReadMessage(MonitorRecording("register").at(1)));
    EXPECT_NE(matchObserver.error.find("before any full scene"), std::string::npos) << matchObserver.error;
}

// Node types and parameters the observer does not know are followed, not
// refused: another server build may add its own.
TEST(ObserverRecordings, UnknownNodeTypesAndParametersAreFollowed) {
    const std::string full = MonitorRecording("register").at(33);
    const std::string changed =
        Replace(Replace(full, "(nd Light", "(nd Sparkle (glow 3)"), "(time 0)", "(time 0)(weather fine)");
    EXPECT_EQ(Feed({changed}), 0) << matchObserver.error;
    EXPECT_EQ(matchObserver.robots.size(), 2u);
}

}  // namespace
