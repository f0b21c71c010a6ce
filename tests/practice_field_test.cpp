// The practice field's simulation, one cycle at a time, without a network.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "practice/field.h"

namespace {

// A parse failure is recorded with the parser's own message but does not stop the test, which goes
// on with whatever the options hold by then.
FieldOptions Options(const std::vector<std::string>& args) {
    FieldOptions o;
    std::string error;
    EXPECT_TRUE(ParseFieldOptions(args, o, error)) << error;
    return o;
}

// One cycle as the server runs it: the replies to the last message arrive,
// the field steps, every robot gets its next message.
std::vector<std::string> Cycle(Field& f, const std::vector<std::string>& replies = {}) {
    // replies[i] goes to robot i. The list may be shorter than the robots, and an empty string
    // means that this robot sends nothing, so a call without replies just lets the field run on.
    for (std::size_t i = 0; i < replies.size(); ++i)
        if (!replies[i].empty()) f.Receive(i, replies[i]);
    f.Step();
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < f.robots.size(); ++i) messages.push_back(f.Perception(i));
    return messages;
}

// The number after `key` in the message, e.g. after "(HJ (n hj1) (ax ".
double NumberAfter(const std::string& msg, const std::string& key) {
    // A missing key is recorded as a failure and gives 0. Otherwise atof reads from just past the
    // key and stops at the first character that cannot belong to a number, such as the closing
    // parenthesis.
    const auto at = msg.find(key);
    EXPECT_NE(at, std::string::npos) << key << " in " << msg;
    return at == std::string::npos ? 0 : std::atof(msg.c_str() + at + key.size());
}

bool Has(const std::string& msg, const std::string& part) { return msg.find(part) != std::string::npos; }

}  // namespace

TEST(PracticeField, FirstTeamPlaysLeftSecondRightAndTheGameStateSaysSoOnce) {
    Field f(Options({}));
    for (int i = 0; i < 4; ++i) f.AddRobot();
    Cycle(f);
    // These replies arrive before the second step, so message 2 still has the plain game state and
    // message 3 carries the outcome. Robot 2 asks for the number robot 0 has just taken in the
    // same team.
    auto m = Cycle(f, {"(init (unum 2)(teamname KVTN))", "(init (unum 1)(teamname OTHER))",
                       "(init (unum 2)(teamname KVTN))", "(init (unum 5)(teamname THIRD))"});
    // A reply shows one message after the next one.
    EXPECT_TRUE(Has(m[0], "(GS (t 0.00) (pm BeforeKickOff))"));
    m = Cycle(f);
    EXPECT_TRUE(Has(m[0], "(GS (unum 2) (team left) (t 0.00) (pm BeforeKickOff))")) << m[0];
    EXPECT_TRUE(Has(m[1], "(GS (unum 1) (team right) (t 0.00) (pm BeforeKickOff))")) << m[1];
    // Number 2 was taken: the lowest free one.
    EXPECT_TRUE(Has(m[2], "(GS (unum 1) (team left)")) << m[2];
    EXPECT_TRUE(Has(m[3], "(GS (t 0.00) (pm BeforeKickOff))")) << "a third team is not let in";
    m = Cycle(f, {"(init (unum 7)(teamname KVTN))"});
    // Without this extra cycle the check below would prove nothing: the outcome of the second init
    // cannot show before this message.
    m = Cycle(f);
    EXPECT_TRUE(Has(m[0], "(GS (t 0.00) (pm BeforeKickOff))")) << "registered once only";
    EXPECT_EQ(f.robots[0].unum, 2);
}

TEST(PracticeField, JointsFollowTheirSpeedsWithinTheirRanges) {
    Field f(Options({}));
    f.AddRobot();
    Cycle(f);
    auto m = Cycle(f, {"(he1 1)(lle4 -100)(rae2 -0.5)(he2 nan)"});
    EXPECT_TRUE(Has(m[0], "(HJ (n hj1) (ax 0.00))")) << "unchanged in the next message";
    m = Cycle(f);
    // 1 rad/s for 20 ms; the knee at the motors' limit of 351.77 deg/s.
    EXPECT_NEAR(NumberAfter(m[0], "(HJ (n hj1) (ax "), 1.15, 0.006);
    EXPECT_NEAR(NumberAfter(m[0], "(HJ (n llj4) (ax "), -7.04, 0.006);
    // Half a radian per second for 20 ms is 0.01 rad or 0.573 degrees, written with two decimals
    // as -0.57. The tolerance of 0.006 leaves room for that rounding.
    EXPECT_NEAR(NumberAfter(m[0], "(HJ (n raj2) (ax "), -0.57, 0.006);
    EXPECT_TRUE(Has(m[0], "(HJ (n hj2) (ax 0.00))")) << "a speed that is not a number is ignored";
    // No replies are sent here, so the joints go on at their last speeds. At 7.04 degrees a cycle
    // the knee would be near -288 after 41 cycles; it reaches -130 in the 19th and stays there.
    for (int k = 0; k < 40; ++k) m = Cycle(f);
    EXPECT_TRUE(Has(m[0], "(HJ (n llj4) (ax -130.00))")) << "the knee stops at its range";
    // The exact step is 1.146 degrees, which makes 46.98 after 41 cycles, while the rounded 1.15
    // makes 47.15. The wider tolerance covers that gap.
    EXPECT_NEAR(NumberAfter(m[0], "(HJ (n hj1) (ax "), 1.15 * 41, 0.2);
    Cycle(f, {"(he1 0)"});
    Cycle(f);
    // A speed holds until another replaces it, so the head needs an explicit 0 to stop. The
    // message before this one is the first to show the stop, and the two read from here on must
    // agree exactly.
    const double held = NumberAfter(Cycle(f)[0], "(HJ (n hj1) (ax ");
    EXPECT_EQ(NumberAfter(Cycle(f)[0], "(HJ (n hj1) (ax "), held);
}

TEST(PracticeField, MessagesKeepTheServersOrderAndSeeEveryThirdCycle) {
    Field f(Options({}));
    f.AddRobot();
    for (int k = 1; k <= 6; ++k) {
        const std::string m = Cycle(f)[0];
        // A backward search from position 0 can match only at the very start, so this is a prefix
        // test.
        EXPECT_EQ(m.rfind("(time (now ", 0), 0u);
        const std::vector<std::string> order = {"(time",    "(GS",         "(GYR",        "(ACC",     "(n hj1)",
                                                "(n hj2)",  "(n raj1)",    "(n raj4)",    "(n laj1)", "(n laj4)",
                                                "(n rlj1)", "(n rlj5)",    "(FRP (n rf)", "(n rlj6)", "(n llj1)",
                                                "(n llj5)", "(FRP (n lf)", "(n llj6)"};
        std::size_t last = 0;
        for (const std::string& part : order) {
            // The search begins at the front each time, so the first occurrences are compared. A
            // missing part has to end the test, as npos would otherwise become the position that
            // the later parts are measured against.
            const auto at = m.find(part);
            ASSERT_NE(at, std::string::npos) << part;
            EXPECT_GE(at, last) << part;
            last = at;
        }
        // Of the six messages, the first and the fourth carry vision, and there it must come
        // before the arm joints.
        EXPECT_EQ(Has(m, "(See "), k % 3 == 1) << "cycle " << k;
        if (k % 3 == 1) {
            EXPECT_LT(m.find("(See "), m.find("(n raj1)"));
        }
        EXPECT_NEAR(NumberAfter(m, "(time (now "), 0.02 * k, 1e-9);
    }
}

TEST(PracticeField, PlayModeScheduleAndGameClock) {
    // The numbers are lengths in cycles: 3 + 2 + 2 + 1 fill the first eight messages, and
    // GameOver, which has none, holds from the ninth on.
    Field f(Options({"--modes=BeforeKickOff:3,KickOff_Left:2,PlayOn:2,Goal_Left:1,GameOver"}));
    f.AddRobot();
    const char* modes[] = {"BeforeKickOff", "BeforeKickOff", "BeforeKickOff", "KickOff_Left", "KickOff_Left",
                           "PlayOn",        "PlayOn",        "Goal_Left",     "GameOver",     "GameOver"};
    // The clock gains 0.02 in each cycle of kick-off, play and goal, and stands still in
    // BeforeKickOff and GameOver.
    const double clock[] = {0, 0, 0, 0.02, 0.04, 0.06, 0.08, 0.10, 0.10, 0.10};
    for (int k = 0; k < 10; ++k) {
        const std::string m = Cycle(f)[0];
        EXPECT_TRUE(Has(m, std::string("(pm ") + modes[k] + "))")) << k << ": " << m;
        EXPECT_NEAR(NumberAfter(m, "(GS (t "), clock[k], 1e-9) << k;
    }
}

TEST(PracticeField, BeamPlacesWithinTheOwnHalfOnlyWhileTheGameStands) {
    // BeforeKickOff covers cycles 1 to 6, PlayOn 7 to 10 and Goal_Right 11 to 14. The beams below
    // are timed against these bounds, so a changed length means changing the waits as well.
    Field f(Options({"--modes=BeforeKickOff:6,PlayOn:4,Goal_Right:4,PlayOn"}));
    f.AddRobot();
    f.AddRobot();
    Cycle(f);
    Cycle(f, {"(init (unum 2)(teamname KVTN))", "(init (unum 2)(teamname OTHER))"});
    Cycle(f, {"(beam 4 1 30)", "(beam -3 0 0)"});
    Cycle(f);
    Cycle(f);
    EXPECT_DOUBLE_EQ(f.robots[0].x, 0) << "x is held to the own half";
    EXPECT_DOUBLE_EQ(f.robots[0].y, 1);
    EXPECT_NEAR(f.robots[0].heading, 30, 1e-4);
    // The right team's own frame is turned half round.
    EXPECT_DOUBLE_EQ(f.robots[1].x, 3);
    EXPECT_DOUBLE_EQ(f.robots[1].y, 0);
    EXPECT_NEAR(f.robots[1].heading, 180, 1e-9);
    while (f.cycle < 8) Cycle(f);
    // This beam arrives in cycle 9, in the middle of PlayOn. The two cycles after it give it time
    // to show if it were obeyed.
    Cycle(f, {"(beam -5 -5 0)"});
    Cycle(f);
    Cycle(f);
    EXPECT_DOUBLE_EQ(f.robots[0].x, 0) << "ignored in play";
    while (f.cycle < 12) Cycle(f);
    // The same beam, now in cycle 13 and thus during Goal_Right.
    Cycle(f, {"(beam -5 -5 0)"});
    Cycle(f);
    Cycle(f);
    EXPECT_DOUBLE_EQ(f.robots[0].x, -5) << "accepted after a goal";
    EXPECT_TRUE(f.robots[0].beamed);
}

TEST(PracticeField, SayIsHeardNextByAllSelfAndTeammatesEverySecondCycle) {
    Field f(Options({"--modes=BeforeKickOff:4,PlayOn"}));
    for (int i = 0; i < 3; ++i) f.AddRobot();
    Cycle(f);
    Cycle(f, {"(init (unum 2)(teamname KVTN))", "(init (unum 3)(teamname KVTN))", "(init (unum 1)(teamname OTHER))"});
    Cycle(f, {"(beam -1.2 -0.5 45)", "(beam -1.2 0.5 -45)", "(beam -3 0 0)"});
    Cycle(f);
    Cycle(f);
    std::vector<std::vector<std::string>> heard;
    // The say shares its reply with a joint command, so it must be picked out from among others.
    // Robot 1 sends text with a space, and its own message is where the missing echo is checked.
    for (int k = 0; k < 6; ++k) heard.push_back(Cycle(f, {"(he1 0)(say sk2ILV)", "(say a b)", "(say x)"}));
    // The replies show from the second message after them on.
    EXPECT_FALSE(Has(heard[0][0], "(hear"));
    int mateHeard = 0;
    bool lastHeard = false;
    for (int k = 1; k < 6; ++k) {
        const auto& m = heard[k];
        std::string clock;
        // The time is written back with two decimals so that it can be matched as text against the
        // time inside the hear part.
        AppendFixed2(clock, NumberAfter(m[0], "(GS (t "));
        EXPECT_TRUE(Has(m[0], "(GS (t " + clock + ") (pm PlayOn))(hear " + clock + " self sk2ILV)(")) << m[0];
        // From (-1.2, 0.5) to (-1.2, -0.5) is straight down the y axis, -90 degrees in the team's
        // frame. Measured from the hearer's own heading of -45 it would read -45 instead.
        const bool mate = Has(m[1], "(hear " + clock + " -90.00 sk2ILV)");
        EXPECT_FALSE(mate && lastHeard) << "a teammate is not heard in two cycles running";
        mateHeard += mate;
        lastHeard = mate;
        EXPECT_FALSE(Has(m[1], "self")) << "a say with a space is dropped";
        EXPECT_TRUE(Has(m[2], " self x)"));
    }
    EXPECT_GE(mateHeard, 2);
    // The opponent at field (3, 0) tells directions in its own frame, facing
    // the left goal: KVTN 2 at (-1.2, -0.5) lies ahead of it and to the left.
    const std::string other = heard[1][2] + heard[2][2];
    const auto at = other.find(" sk2ILV)");
    ASSERT_NE(at, std::string::npos) << other;
    // The direction is the word just before the text, so the last space ahead of it marks where
    // the number begins. Here it is about 6.79 degrees.
    const auto from = other.rfind(' ', at - 1);
    EXPECT_NEAR(std::atof(other.c_str() + from), std::atan2(0.5, 4.2) * 180 / M_PI, 0.01);
}

TEST(PracticeField, KnockedRobotTipsOverLiesAndStandsUpAgain) {
    for (const char* side : {"front", "back"}) {
        const bool front = std::string(side) == "front";
        Field f(Options({std::string("--knock=0:") + side + "@3", "--stand=0@40"}));
        f.AddRobot();
        auto m = Cycle(f)[0];
        EXPECT_TRUE(Has(m, "(GYR (n torso) (rt 0.00 0.00 0.00))(ACC (n torso) (a 0.00 0.00 9.81))"));
        EXPECT_TRUE(Has(m, "(FRP (n rf) (c 0.00 -0.01 -0.02) (f 0.00 0.00 22.59))"));
        Cycle(f);
        m = Cycle(f)[0];
        EXPECT_NEAR(NumberAfter(m, "(GYR (n torso) (rt "), front ? -300 : 300, 1e-9) << side;
        const auto tipping = NumberAfter(m, "(FRP (n lf) (c 0.00 ");
        EXPECT_DOUBLE_EQ(tipping, front ? 0.08 : -0.08) << "it tips over the edge of its feet";
        // At the 300 degrees per second read above, a quarter turn takes 15 cycles of 20 ms, so 20
        // are enough to be lying still.
        for (int k = 0; k < 20; ++k) m = Cycle(f)[0];
        EXPECT_TRUE(Has(m, "(rt 0.00 0.00 0.00)")) << side;
        // Upright, the 9.81 is on the third axis. Lying down moves it to the second, and its sign
        // tells front from back.
        EXPECT_NEAR(NumberAfter(m, "(ACC (n torso) (a 0.00 "), front ? -9.81 : 9.81, 1e-9);
        // Lying on its back nothing touches the feet; on its front the toes do.
        EXPECT_EQ(Has(m, "(FRP (n lf) (c 0.00 0.08 -0.02) (f 0.00 0.00 1.00))"), front) << m;
        // A foot without contact is left out of the message altogether, not sent with a force of
        // zero.
        EXPECT_EQ(Has(m, "(FRP"), front);
        while (f.cycle < 40) m = Cycle(f)[0];
        // The message of cycle 40 itself already shows full standing load: the stand event needs
        // no cycles for getting up.
        EXPECT_TRUE(Has(m, "(FRP (n lf) (c 0.00 -0.01 -0.02) (f 0.00 0.00 22.59))")) << side;
        EXPECT_TRUE(Has(m, "(a 0.00 0.00 9.81)"));
    }
}

TEST(PracticeField, FootUnderTheHipFollowsThePitchAndRollJoints) {
    // Angles are in degrees and lengths in metres, with x forward and z counted downwards from the
    // hip. The leg is 0.14 of thigh and 0.11 of shank, so a straight leg at 30 degrees puts the
    // foot 0.25 * sin 30 = 0.125 ahead.
    struct Case {
        double hip, knee, roll;
        double x, y, z;
    } cases[] = {
        {0, 0, 0, 0, 0, 0.25},
        {30, 0, 0, 0.125, 0, 0.25 * std::cos(M_PI / 6)},
        // Knee bent back as far as the hip leans forward: the shank stands
        // upright under the knee.
        {30, -30, 0, 0.07, 0, 0.14 * std::cos(M_PI / 6) + 0.11},
        {0, 0, 10, 0, 0.25 * std::sin(M_PI / 18), 0.25 * std::cos(M_PI / 18)},
    };
    for (const Case& c : cases) {
        Robot r;
        r.angle[JID_LLEG_3] = c.hip;
        r.angle[JID_LLEG_4] = c.knee;
        r.angle[JID_LLEG_2] = c.roll;
        const Vector3 foot = FootUnderHip(r, true);
        EXPECT_NEAR(foot.x(), c.x, 1e-9) << c.hip << " " << c.knee << " " << c.roll;
        EXPECT_NEAR(foot.y(), c.y, 1e-9);
        EXPECT_NEAR(foot.z(), c.z, 1e-9);
        EXPECT_NEAR(FootUnderHip(r, false).z(), 0.25, 1e-9) << "the other leg is left alone";
    }
}

TEST(PracticeField, WalkingRobotMovesOverItsStanceFootAndPushesTheBallIntoTheGoal) {
    // The ball lies 0.17 ahead of the robot. PlayOn has no end in the schedule, so a goal mode can
    // come only from the ball.
    Field f(Options({"--modes=PlayOn", "--walk", "--place=0:10.3,0,0", "--ball=10.47,0"}));
    f.AddRobot();
    Cycle(f);
    Cycle(f, {"(init (unum 2)(teamname KVTN))"});
    Cycle(f);
    // The right knee bends: the right foot leaves the ground without moving
    // the body. Then the left leg, which carries, swings its foot back under
    // the hip to the hip joint's limit of -25 degrees: the body goes forward
    // by as much and walks into the ball.
    const double before = f.robots[0].x;
    Cycle(f, {"(rle4 -6)"});
    for (int k = 0; k < 8; ++k) Cycle(f);
    EXPECT_DOUBLE_EQ(f.robots[0].x, before);
    // The zero keeps the right knee bent, so the left leg goes on carrying. At 6 rad/s the hip
    // turns 6.9 degrees a cycle and meets its limit in the fourth.
    Cycle(f, {"(rle4 0)(lle3 -6)"});
    // Then the goal is celebrated for 60 cycles and kicked off by the right
    // for 20; the ball waits at the centre.
    std::vector<std::string> modes;
    // Goal and kick-off take 80 of these cycles, which leaves 20 for the push before them and for
    // play after them.
    for (int k = 0; k < 100; ++k) {
        const std::string m = Cycle(f)[0];
        const auto at = m.find("(pm ");
        modes.push_back(m.substr(at + 4, m.find(')', at) - at - 4));
    }
    // 0.25 * sin 25 is 0.106, so the robot ends near x = 10.406.
    EXPECT_NEAR(f.robots[0].x, before + 0.25 * std::sin(25 * M_PI / 180), 1e-3);
    EXPECT_EQ(f.goalsLeft, 1);
    EXPECT_DOUBLE_EQ(f.ball.x(), 0);
    const auto first = std::find(modes.begin(), modes.end(), "Goal_Left");
    ASSERT_NE(first, modes.end());
    EXPECT_EQ(std::count(modes.begin(), modes.end(), "Goal_Left"), 60);
    EXPECT_EQ(std::count(modes.begin(), modes.end(), "KickOff_Right"), 20);
    EXPECT_EQ(*(first + 60), "KickOff_Right");
    EXPECT_EQ(modes.back(), "PlayOn");
}

TEST(PracticeField, AnyReplyLeavesTheBodiesFiniteAndWithinTheirRanges) {
    // Replies made of pieces of real commands, numbers of every kind and
    // stray parentheses, in random order.
    const char* pieces[] = {"(",     ")",     "(he1 ", "(lle4 ", "(rae2 ", "(beam ", "(init (unum ", ")(teamname ",
                            "(say ", "(syn)", "nan",   "inf",    "-inf",   "1e308",  "-1e308",       "1e-320",
                            "3.5",   "-7",    "0",     " ",      "KVTN",   "x y",    "((((",         "))))"};
    // The fixed seed and the plain remainders below give the same replies in each run, so a
    // failure can be repeated.
    std::mt19937 random(42);
    Field f(Options({"--modes=BeforeKickOff:50,PlayOn", "--walk"}));
    f.AddRobot();
    f.AddRobot();
    for (int k = 0; k < 400; ++k) {
        // Cycle is bypassed so that empty replies, made of zero pieces, reach Receive too.
        for (std::size_t i = 0; i < 2; ++i) {
            std::string reply;
            const int n = static_cast<int>(random() % 12);
            for (int p = 0; p < n; ++p) reply += pieces[random() % std::size(pieces)];
            f.Receive(i, reply);
        }
        f.Step();
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string m = f.Perception(i);
            ASSERT_EQ(m.find("nan"), std::string::npos) << m;
            ASSERT_EQ(m.find("inf"), std::string::npos) << m;
            const Robot& r = f.robots[i];
            ASSERT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.heading));
            for (int j = 0; j < kJointCount; ++j) {
                ASSERT_GE(r.angle[j], kJointRanges[j].low) << j;
                ASSERT_LE(r.angle[j], kJointRanges[j].high) << j;
            }
        }
    }
}
