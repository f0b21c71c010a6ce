// The observer's team figures and reports, from a game state set up by hand.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "observer/matchobserver.h"
#include "observer/report.h"

namespace {

// Two left robots watched for 60 s each: one fell twice (got up after 2 s
// and after 6 s), one lies since 50 s; one right robot that never fell.
MatchObserver Game() {
    MatchObserver o;
    o.simTime = 60;
    o.teamLeft = "KVTN";
    RobotRecord a;
    a.unum = 2;
    a.falls = 2;
    a.getups = {{10, 2, {0.15, Side::kRight, 1, true}}, {30, 6, {}}};
    a.fallLog = {{8, -1.5, 2, {0.4, Side::kLeft, 3, false}, 0.7, Gait::kBackward, {-0.2, 0.05, 12.5}}};
    a.gaitSeconds[static_cast<int>(Gait::kForward)] = 30;
    a.moves = {{20, "PlayOn", 1, 0.5, -3, 7.5, 0.6, 3, std::numeric_limits<double>::infinity(), false, Gait::kStill}};
    a.secondsLying = 8;
    a.secondsObserved = 60;
    a.lastSeen = 60;
    RobotRecord b;
    b.unum = 3;
    b.falls = 1;
    b.fall.down = true;
    b.fall.downSince = 50;
    b.secondsObserved = 60;
    b.lastSeen = 60;
    RobotRecord c;
    c.side = Side::kRight;
    c.unum = 1;
    c.secondsObserved = 30;
    c.lastSeen = 60;
    o.robots = {a, b, c};
    o.goals = {{Side::kLeft, 12.5}, {Side::kLeft, 40}, {Side::kRight, 55}};
    return o;
}

TEST(ObserverReport, TeamFiguresCountTheLyingThatGoesOnAtTheEnd) {
    const MatchObserver o = Game();
    const TeamFigures left = FiguresOf(o, Side::kLeft);
    EXPECT_EQ(left.robots, 2);
    EXPECT_EQ(left.falls, 3);
    EXPECT_DOUBLE_EQ(left.fallsPerRobotMinute, 1.5);  // 3 falls in 2 robot-minutes
    EXPECT_DOUBLE_EQ(left.lyingShare, (8.0 + 10) / 120);
    EXPECT_DOUBLE_EQ(left.getupMedian, 4);
    EXPECT_DOUBLE_EQ(left.getupWorst, 6);
    EXPECT_DOUBLE_EQ(left.longestLying, 10);  // still lying, longer than any get-up
    EXPECT_EQ(left.goals, 2);

    const TeamFigures right = FiguresOf(o, Side::kRight);
    EXPECT_EQ(right.robots, 1);
    EXPECT_EQ(right.falls, 0);
    EXPECT_EQ(right.getupMedian, 0);
    EXPECT_EQ(right.goals, 1);
}

TEST(ObserverReport, TheJsonNamesTheTeamsAndEscapesWhatTheWireBrings) {
    MatchObserver o = Game();
    o.teamRight = "ODD\"ONE\\";
    const std::string json = JsonReport(o, RunEnd::kGameOver, 30);
    EXPECT_NE(json.find("\"end\": \"game_over\""), std::string::npos);
    EXPECT_NE(json.find("\"real_time_factor\": 2.000"), std::string::npos) << json;
    EXPECT_NE(json.find("\"goals\": [{\"side\": \"left\", \"game_time\": 12.500}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"seconds_lying\": 10.000"), std::string::npos) << json;
    EXPECT_NE(json.find("\"lying_at_end\": true"), std::string::npos) << json;
    // Each fall and get-up with the robot nearest to it, or null for none.
    EXPECT_NE(json.find("\"fall_log\": [{\"game_time\": 8.000, \"x\": -1.500, \"y\": 2.000, \"nearest\": "
                        "{\"distance\": 0.400, \"side\": \"left\", \"unum\": 3, \"lying\": false}, \"ball\": 0.700, "
                        "\"gait\": \"backward\", \"motion\": {\"forward\": -0.200, \"sideways\": 0.050, \"turn\": "
                        "12.500}}]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"seconds\": 2.000, \"nearest\": {\"distance\": 0.150, \"side\": \"right\", \"unum\": 1, "
                        "\"lying\": true}}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"seconds\": 6.000, \"nearest\": null}"), std::string::npos) << json;
    // The time in play by gait, every gait named.
    EXPECT_NE(json.find("\"gait_seconds\": {\"still\": 0.000, \"forward\": 30.000, \"backward\": 0.000, "
                        "\"sideways\": 0.000, \"turning\": 0.000, \"unsteady\": 0.000}}"),
              std::string::npos)
        << json;
    // A move with where from and to, and no opponent on the field as null.
    EXPECT_NE(json.find("\"moves\": [{\"game_time\": 20.000, \"play_mode\": \"PlayOn\", \"from\": [1.000, 0.500], "
                        "\"to\": [-3.000, 7.500], \"ball\": 0.600, \"ball_rank\": 3, \"opponent_at_ball\": null, "
                        "\"down\": false, \"gait\": \"still\", \"rule\": \"other\"}]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"name\": \"KVTN\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"ODD\\\"ONE\\\\\""), std::string::npos) << json;

    const std::string text = TextReport(o, RunEnd::kGameOver, 30, "");
    EXPECT_NE(text.find("score: KVTN 0 : 0 ODD\"ONE\\"), std::string::npos) << text;
    EXPECT_NE(text.find("goals: left at 12.50 left at 40.00 right at 55.00"), std::string::npos) << text;
    EXPECT_NE(text.find("team left: 2 robots, 3 falls (1.50 per robot-minute), lying 15.0% of the time"),
              std::string::npos)
        << text;
}

// Each fall's way, in the order of the fall log; none for a robot that never fell.
TEST(ObserverReport, TheJsonListsTheWayOfEachFall) {
    MatchObserver o = Game();
    o.robots[0].fallLog.push_back(o.robots[0].fallLog[0]);
    o.robots[0].fallLog[0].way = FallWay::kBackwards;
    o.robots[0].fallLog[1].way = FallWay::kSideways;
    const std::string json = JsonReport(o, RunEnd::kGameOver, 30);
    EXPECT_NE(json.find("\"lying_at_end\": false, \"fall_ways\": [\"back\", \"side\"], \"gait_seconds\""),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"fall_ways\": [], \"gait_seconds\""), std::string::npos) << json;
}

}  // namespace
