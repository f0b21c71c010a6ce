// Body sensors, game state and the message dispatch.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "perception/parsemessage.h"

namespace {

// Feeds literal server messages through ParseMsg and checks what the getters and the public maps
// of ParseMessage hold afterwards. State carries over between messages: joint angles, gyro,
// number, side, time, mode and score keep their last good value, while foot forces start from zero
// with each message. Cases with a before text therefore run two messages through one parser, and
// the gyro and foot force tests preset non-zero values to tell an untouched field from a cleared
// one.
TEST(ParseMessageSetup, TablesHoldTheServerNames) {
    ParseMessage pm;
    EXPECT_EQ(pm.jointIDMap.size(), 22u);
    EXPECT_EQ(pm.jointIDMap.at("hj1"), JID_HEAD_1);
    EXPECT_EQ(pm.jointIDMap.at("rlj3"), JID_RLEG_3);
    EXPECT_EQ(pm.jointIDMap.at("raj4"), JID_RARM_4);
    EXPECT_EQ(pm.visionObjectMap.size(), 10u);
    EXPECT_EQ(pm.visionObjectMap.at("B"), VO_BALL);
    EXPECT_EQ(pm.visionObjectMap.at("L"), VO_LINE);
    EXPECT_EQ(pm.visionPlayerMap.size(), 22u);
    EXPECT_EQ(pm.visionPlayerMap.at("Ptm4"), VO_TEAMMATE_4);
    EXPECT_EQ(pm.visionPlayerMap.at("Pop11"), VO_OPPONENT_11);
    EXPECT_EQ(pm.currentGameMode, PM_NONE);
    EXPECT_EQ(pm.myTeamIndex, TI_NONE);
    EXPECT_EQ(pm.GetCurrentJiontAngle(JID_LLEG_4), 0);  // never reported
}

// NameLess must agree with std::string's operator<, which compares bytes as unsigned char: \x80
// sorts after b, although a plain char may be negative there. A prefix comes before the longer
// name, giving Ptm1, Ptm10, Ptm2. Comparing each name with itself checks that less is strict.
TEST(ParseMessageSetup, NamesAreOrderedAsStdLessOrdersThem) {
    const std::string names[] = {"",     "a",    "ab",   "abc",  "b",    "B",     "Ptm1",         "Ptm10",
                                 "Ptm2", "llj1", "laj1", "\x80", "\xff", "a\x80", "KickOff_Left", "KickOff_Right"};
    NameLess less;
    for (const std::string& a : names) {
        for (const std::string& b : names) EXPECT_EQ(less(a, b), a < b) << a << " " << b;
    }
}

TEST(ParseMessageDispatch, StoresOnlyWhatThePredicatesSay) {
    ParseMessage pm;
    pm.ParseMsg("(HJ (n hj1) (ax 10))(GYR (n torso) (rt 1 2 3))");
    pm.ParseMsg("(time (now 12.5))(GS (t 0.00) (pm BeforeKickOff))");
    EXPECT_EQ(pm.GetServerTime(), 12.5f);
    EXPECT_EQ(pm.GetGameTime(), 0);
    EXPECT_EQ(pm.GetCurrentGameMode(), PM_BEFORE_KICK_OFF);
    EXPECT_EQ(pm.GetCurrentJiontAngle(JID_HEAD_1), 10);
    EXPECT_EQ(pm.GetGYR().z, 3);
    EXPECT_EQ(pm.GetMyNumber(), 0);
}

TEST(ParseMessageDispatch, IgnoresUnknownAndMalformedPredicates) {
    // The rows cover predicate names that are not handled, an empty name list and unbalanced
    // parentheses. The last row has one closing parenthesis too many, which discards the valid
    // time in front of it as well.
    const char* ignored[] = {
        "(UJ (n laj1_2) (ax1 10) (ax2 20))",
        "(TCH (n bumper) (val 1))",
        "(ACC (n torso) (a 0 0 9.81))",
        "(GX (n torso) (rt 9 9 9))",
        "(G)",
        "(() (n hj1) (ax 10))",
        "(HJ (n hj1) (ax 10)",  // truncated: the whole message is dropped
        "(time (now 99))(HJ (n hj1) (ax 10)))",
    };
    for (const char* text : ignored) {
        SCOPED_TRACE(text);
        ParseMessage pm;
        pm.ParseMsg(text);
        EXPECT_TRUE(pm.jointSenseMap.empty());
        EXPECT_EQ(pm.gyrSense.x, 0);
        EXPECT_EQ(pm.serverTime, 0);
        EXPECT_EQ(pm.frpSenseMap.size(), 2u);
    }
}

TEST(ParseMessageSensors, HingeJoints) {
    ParseMessage pm;
    pm.ParseMsg("(HJ (n rlj3) (ax -25.7))");
    EXPECT_EQ(pm.jointSenseMap.at(JID_RLEG_3).angle, -25.7f);
    pm.ParseMsg("(HJ (n xyz) (ax 3))(HJ (n rlj3) (ax abc))(HJ (n rlj3))(HJ (ax 4))");
    EXPECT_EQ(pm.jointSenseMap.size(), 1u);
    EXPECT_EQ(pm.jointSenseMap.at(JID_RLEG_3).angle, -25.7f);
}

// Every joint in one message, in the server's order and in others: each
// angle lands at the joint its name says, whatever came before it.
TEST(ParseMessageSensors, HingeJointsInAnyOrder) {
    // The third order alternates the sides and mixes in hj1x, xyz and hj, so a lookup that accepts
    // a prefix, or guesses the next joint from the previous one, would put an angle in the wrong
    // place.
    const char* const orders[] = {
        "hj1 hj2 raj1 raj2 raj3 raj4 laj1 laj2 laj3 laj4 rlj1 rlj2 rlj3 rlj4 rlj5 rlj6 llj1 llj2 llj3 llj4 llj5 llj6",
        "llj6 llj5 llj4 llj3 llj2 llj1 rlj6 rlj5 rlj4 rlj3 rlj2 rlj1 laj4 laj3 laj2 laj1 raj4 raj3 raj2 raj1 hj2 hj1",
        ("hj1 hj1x hj2 raj1 laj1 raj2 laj2 xyz raj3 laj3 raj4 laj4 rlj1 llj1 rlj2 llj2 rlj3 llj3 rlj4 llj4 "
         "rlj5 llj5 rlj6 llj6 hj"),
    };
    for (const char* order : orders) {
        ParseMessage pm;
        std::string message;
        std::istringstream names(order);
        std::string name;
        for (int i = 1; names >> name; ++i) {
            // The angle is the name's position in the list, unknown names included: in the third
            // order hj1x uses up 2 and hj2 gets 3. No two joints share an angle, so a swap shows.
            message += "(HJ (n " + name + ") (ax " + std::to_string(i) + "))";
        }
        pm.ParseMsg(message);
        // Unknown names must not add entries. Being an ASSERT, this ends the test before the at()
        // below could throw on a missing joint.
        ASSERT_EQ(pm.jointSenseMap.size(), std::size_t(kJointCount)) << order;
        // The first pass ran the stream to its end and left its eof and fail bits set. On a stream
        // with those bits still set the second pass would read nothing, and so check nothing.
        names.clear();
        names.str(order);
        for (int i = 1; names >> name; ++i) {
            auto joint = pm.jointIDMap.find(name);
            if (joint == pm.jointIDMap.end()) continue;
            EXPECT_EQ(pm.jointSenseMap.at(joint->second).angle, float(i)) << order << ": " << name;
        }
    }
}

TEST(ParseMessageSensors, GyroReadsUpToTheFirstBadValue) {
    struct Case {
        const char* text;
        float x, y, z;
    };
    // Values are stored one by one until one fails to parse. In the first row 1.5 goes to x, abc
    // stops the reading, and the 2 behind it is not moved up, so y and z stay 8 and 9. Without a
    // sensor name nothing is stored, even with three good values.
    const Case cases[] = {
        {"(GYR (n torso) (rt 1.5 abc 2))", 1.5f, 8, 9},
        {"(GYR (n torso) (rt 1.5 2.5))", 1.5f, 2.5f, 9},
        {"(GYR (n torso) (rt -1 -2 -3))", -1, -2, -3},
        {"(GYR (n torso) (rt))", 7, 8, 9},
        {"(GYR (n torso))", 7, 8, 9},
        {"(GYR (rt 1 2 3))", 7, 8, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseMessage pm;
        pm.gyrSense = GYRSensor{7, 8, 9};
        pm.ParseMsg(c.text);
        EXPECT_EQ(pm.GetGYR().x, c.x);
        EXPECT_EQ(pm.GetGYR().y, c.y);
        EXPECT_EQ(pm.GetGYR().z, c.z);
    }
}

TEST(ParseMessageSensors, FootForceNeedsAllSixValuesAndIsClearedEveryCycle) {
    ParseMessage pm;
    pm.ParseMsg("(FRP (n lf) (c 0.01 0.02 -0.01) (f 0 0 22.5))(FRP (n rf) (f 1 2 3) (c 4 5 6))");
    FRPerceptor left = pm.GetFRP(FID_LEFT);
    EXPECT_EQ(left.c.x, 0.01f);
    EXPECT_EQ(left.c.y, 0.02f);
    EXPECT_EQ(left.c.z, -0.01f);
    EXPECT_EQ(left.f.z, 22.5f);
    FRPerceptor right = pm.GetFRP(FID_RIGHT);
    EXPECT_EQ(right.c.x, 4);
    EXPECT_EQ(right.f.z, 3);

    // Each row lacks something a left foot reading needs; the last carries no FRP at all. A good c
    // with a short f must leave c at 0 too, because a reading is taken whole or not at all.
    const char* incomplete[] = {
        "(FRP (n lf) (c 0 0 0))",
        "(FRP (n lf) (c 1 2 3) (f 1 2))",
        "(FRP (n lf) (c 1 2) (f 1 2 3))",
        "(FRP (n xf) (c 1 2 3) (f 1 2 3))",
        "(HJ (n hj1) (ax 1))",
    };
    for (const char* text : incomplete) {
        SCOPED_TRACE(text);
        // Fills the left foot with ones first, so the zeros below prove that the next message
        // cleared it.
        pm.ParseMsg("(FRP (n lf) (c 1 1 1) (f 1 1 1))");
        pm.ParseMsg(text);
        EXPECT_EQ(pm.GetFRP(FID_LEFT).c.x, 0);
        EXPECT_EQ(pm.GetFRP(FID_LEFT).f.z, 0);
    }
}

TEST(ParseMessageGameState, PlayModesFollowOurSide) {
    struct Case {
        const char* before;  // what the player knew already
        const char* text;
        TPlayMode mode;
    };
    // The server names a side of the field, the result names us or them, so KickOff_Left is ours
    // for the left team and theirs for the right. A side sent in the same message already counts:
    // team left with KickOff_Right gives their kick-off from a fresh parser.
    const Case cases[] = {
        {"", "(GS (pm KickOff_Left))", PM_THEIR_KICK_OFF},  // side unknown reads as right
        {"", "(GS (pm KickOff_Right))", PM_OUR_KICK_OFF},
        {"(GS (team left))", "(GS (pm KickOff_Left))", PM_OUR_KICK_OFF},
        {"", "(GS (team left) (pm KickOff_Right))", PM_THEIR_KICK_OFF},
        {"", "(GS (unum 7) (team right) (t 0.00) (pm KickOff_Right))", PM_OUR_KICK_OFF},
        {"(GS (team left))", "(GS (t 12.3) (pm Goal_Left))", PM_WE_SCORED},
        {"(GS (team right))", "(GS (pm Goal_Left))", PM_THEY_SCORED},
        {"(GS (team left))", "(GS (pm corner_kick_right))", PM_THEIR_CORNER_KICK},
        {"(GS (team left))", "(GS (pm free_kick_left))", PM_OUR_FREE_KICK},
        {"(GS (team right))", "(GS (pm goal_kick_right))", PM_OUR_GOAL_KICK},
        {"(GS (team right))", "(GS (pm KickIn_Left))", PM_THEIR_KICK_IN},
        {"(GS (team left))", "(GS (pm PlayOn))", PM_PLAY_ON},
        {"(GS (team left))", "(GS (pm GameOver))", PM_GAME_OVER},
        // The direct free kicks of the 0.7 servers are free kicks.
        {"(GS (team left))", "(GS (sl 0) (sr 0) (t 61.20) (pm direct_free_kick_left))", PM_OUR_FREE_KICK},
        {"(GS (team left))", "(GS (sl 0) (sr 0) (t 61.20) (pm direct_free_kick_right))", PM_THEIR_FREE_KICK},
        {"(GS (team right))", "(GS (sl 0) (sr 0) (t 61.20) (pm direct_free_kick_left))", PM_THEIR_FREE_KICK},
        {"(GS (team right))", "(GS (sl 0) (sr 0) (t 61.20) (pm direct_free_kick_right))", PM_OUR_FREE_KICK},
        // A side that is neither gives the right-side reading again.
        {"(GS (team left))", "(GS (team middle) (pm KickOff_Right))", PM_OUR_KICK_OFF},
        // Modes not in the table keep the one before.
        {"(GS (pm PlayOn))", "(GS (pm penalty_kick_left))", PM_PLAY_ON},
        {"(GS (pm PlayOn))", "(GS (pm 3))", PM_PLAY_ON},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.text);
        ParseMessage pm;
        pm.ParseMsg(c.before);
        pm.ParseMsg(c.text);
        EXPECT_EQ(pm.GetCurrentGameMode(), c.mode);
    }
}

TEST(ParseMessageGameState, NumberSideAndTime) {
    ParseMessage pm;
    pm.ParseMsg("(GS (unum 7) (team right) (t 0.00) (pm KickOff_Right))");
    EXPECT_EQ(pm.GetMyNumber(), 7);
    EXPECT_EQ(pm.GetMyTeamIndex(), TI_RIGHT);
    pm.ParseMsg("(GS (t 12.3) (pm PlayOn))");
    EXPECT_EQ(pm.GetMyNumber(), 7);
    EXPECT_EQ(pm.GetMyTeamIndex(), TI_RIGHT);
    EXPECT_EQ(pm.GetGameTime(), 12.3f);
    pm.ParseMsg("(GS (unum x) (t y))");
    EXPECT_EQ(pm.GetMyNumber(), 7);
    EXPECT_EQ(pm.GetGameTime(), 12.3f);
}

// The server sends left and right, while GetScore gives ours and theirs: sl 2 and sr 1 read 2 to 1
// for the left team and 1 to 2 for the right. Both halves must be valid counts; with sl -1 the
// good sr 3 is dropped too and 1 to 0 stays.
TEST(ParseMessageGameState, ScoreWhenTheServerSendsIt) {
    struct Case {
        const char* before;
        const char* text;
        // The expected return value of GetScore: false until a full score has been taken, and then
        // its two arguments stay unwritten.
        bool reported;
        int ours, theirs;
    };
    // clang-format off
    const Case cases[] = {
        // 0.6.5 sends no score at all.
        {"", "(GS (t 0.00) (pm BeforeKickOff))", false, 0, 0},
        {"", "(GS (unum 3) (team left) (t 0.00) (pm BeforeKickOff))", false, 0, 0},
        // 0.7.1: the first game state after init carries number and side too.
        {"", "(GS (unum 3) (team left) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))", true, 0, 0},
        {"(GS (unum 3) (team left) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))",
         "(GS (sl 2) (sr 1) (t 143.56) (pm PlayOn))", true, 2, 1},
        {"(GS (unum 3) (team right) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))",
         "(GS (sl 2) (sr 1) (t 143.56) (pm Goal_Left))", true, 1, 2},
        // A score that stops coming keeps its last value.
        {"(GS (team left) (sl 1) (sr 0) (t 9.00) (pm PlayOn))", "(GS (t 9.02) (pm PlayOn))", true, 1, 0},
        // Half a score, or one that is not a count, is not taken.
        {"", "(GS (sl 1) (t 9.00) (pm PlayOn))", false, 0, 0},
        {"(GS (team left) (sl 1) (sr 0))", "(GS (sl x) (sr 3))", true, 1, 0},
        {"(GS (team left) (sl 1) (sr 0))", "(GS (sl -1) (sr 3))", true, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.text);
        ParseMessage pm;
        pm.ParseMsg(c.before);
        pm.ParseMsg(c.text);
        // No row expects -7, so finding it afterwards means GetScore wrote nothing.
        int ours = -7, theirs = -7;
        EXPECT_EQ(pm.GetScore(ours, theirs), c.reported);
        EXPECT_EQ(ours, c.reported ? c.ours : -7);
        EXPECT_EQ(theirs, c.reported ? c.theirs : -7);
    }
}

TEST(ParseMessageGameState, ScoreLeavesTimeAndModeAsBefore) {
    ParseMessage pm;
    // The message carries two clocks: GetGameTime must follow t, 0.00 here, and not now, 83.40.
    // The score fields stand in front of t and pm and must not keep them from being read.
    pm.ParseMsg("(time (now 83.40))(GS (unum 3) (team left) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))");
    EXPECT_EQ(pm.GetMyNumber(), 3);
    EXPECT_EQ(pm.GetMyTeamIndex(), TI_LEFT);
    EXPECT_EQ(pm.GetGameTime(), 0);
    EXPECT_EQ(pm.GetCurrentGameMode(), PM_BEFORE_KICK_OFF);
    pm.ParseMsg("(time (now 95.02))(GS (sl 1) (sr 0) (t 11.62) (pm Goal_Left))");
    EXPECT_EQ(pm.GetGameTime(), 11.62f);
    EXPECT_EQ(pm.GetCurrentGameMode(), PM_WE_SCORED);
}

}  // namespace
