// The recorded messages of a real server, read into the tables.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "perception/parsemessage.h"
#include "tests/support/fixtures.h"
#include "tests/support/team_name.h"

namespace {

// Reads recorded server messages with ParseMessage and holds the tables it fills against a second
// reading of the same text, and against known values for whole recordings. ExpectTablesMatchText
// makes that second reading with sscanf; the tests choose the recording and which of its messages
// to compare. A recording is fed in order to one ParseMessage, because the player's own number and
// side must outlast the message that brought them. The team name set here decides which players
// count as teammates.
class Recorded : public ::testing::Test {
protected:
    // A member, so that the name stays set for the whole test body. ExpectTablesMatchText compares
    // against the same literal, so the two must change together.
    TeamNameForTest team{"KVTN"};
};

// Where each occurrence of `prefix` starts in the message.
std::vector<const char*> Find(const std::string& msg, const char* prefix) {
    std::vector<const char*> at;
    // Going on one character past the last hit keeps the search from finding the same place again.
    // A prefix that does not occur gives an empty vector.
    for (std::size_t i = msg.find(prefix); i != std::string::npos; i = msg.find(prefix, i + 1)) {
        // The pointers lead into the message's own buffer and are good only while that string
        // lives unchanged. sscanf can read on from them because c_str() ends in a NUL.
        at.push_back(msg.c_str() + i);
    }
    return at;
}

// Checks the tables after `msg` against the values sscanf finds in it: a
// second reading of the message that shares no code with the parser.
void ExpectTablesMatchText(ParseMessage& pm, const std::string& msg) {
    // 31 characters and the closing NUL, which is why the formats below say %31.
    char name[32];
    float a, b, c, d, e, f;
    for (const char* at : Find(msg, "(HJ ")) {
        ASSERT_EQ(std::sscanf(at, "(HJ (n %31[^)]) (ax %f))", name, &a), 2) << at;
        // Compared without a tolerance: both readings must turn the same decimal text into the
        // same float.
        EXPECT_EQ(pm.jointSenseMap.at(pm.jointIDMap.at(name)).angle, a) << name;
    }
    auto gyro = Find(msg, "(GYR ");
    ASSERT_EQ(gyro.size(), 1u);
    ASSERT_EQ(std::sscanf(gyro[0], "(GYR (n torso) (rt %f %f %f))", &a, &b, &c), 3);
    EXPECT_EQ(pm.gyrSense.x, a);
    EXPECT_EQ(pm.gyrSense.y, b);
    EXPECT_EQ(pm.gyrSense.z, c);

    auto feet = Find(msg, "(FRP ");
    for (const char* at : feet) {
        ASSERT_EQ(std::sscanf(at, "(FRP (n %31[^)]) (c %f %f %f) (f %f %f %f))", name, &a, &b, &c, &d, &e, &f), 7);
        const FRPerceptor& r = pm.frpSenseMap.at(pm.footIDMap.at(name));
        EXPECT_EQ(r.c.x, a);
        EXPECT_EQ(r.c.y, b);
        EXPECT_EQ(r.c.z, c);
        EXPECT_EQ(r.f.x, d);
        EXPECT_EQ(r.f.y, e);
        EXPECT_EQ(r.f.z, f);
    }
    // A message without any foot force means no load. The tables outlive the message, so a force
    // from an earlier one would show here if it were not cleared.
    if (feet.empty()) {
        EXPECT_EQ(pm.frpSenseMap.at(FID_LEFT).f.z, 0);
    }

    ASSERT_EQ(std::sscanf(Find(msg, "(time ").at(0), "(time (now %f))", &a), 1);
    EXPECT_EQ(pm.serverTime, a);
    ASSERT_EQ(std::sscanf(Find(msg, " (t ").at(0), " (t %f)", &a), 1);
    EXPECT_EQ(pm.gameTime, a);

    // Only some messages carry vision. The vision tables are compared only after those that do.
    if (msg.find("(See ") == std::string::npos) return;
    std::size_t objects = 0;
    for (const char* name : {"F1L", "F2L", "F1R", "F2R", "G1L", "G2L", "G1R", "G2R", "B"}) {
        for (const char* at : Find(msg, (std::string("(") + name + " (pol ").c_str())) {
            ++objects;
            // Reading starts at the blank behind the name, so one format serves for "F1L" and "B"
            // alike.
            ASSERT_EQ(std::sscanf(std::strchr(at, ' '), " (pol %f %f %f))", &a, &b, &c), 3) << at;
            const VisionSense& s = pm.visionSenseMap.at(pm.visionObjectMap.at(name));
            EXPECT_TRUE(s.isValid);
            EXPECT_EQ(s.distance, a) << name;
            EXPECT_EQ(s.theta, b);
            EXPECT_EQ(s.phi, c);
        }
    }
    bool line = msg.find("(L (pol") != std::string::npos;
    // All lines share the one VO_LINE entry: five flags and posts with three lines make six
    // entries, not eight. The exact size also shows up objects left over from an earlier vision
    // message.
    EXPECT_EQ(pm.visionSenseMap.size(), objects + (line ? 1 : 0));

    std::size_t mates = 0, opponents = 0;
    for (const char* at : Find(msg, "(P (team ")) {
        char team[32];
        int id = 0, used = 0;
        // %n stores how many characters were read but does not count as a conversion, hence 2 and
        // not 3.
        ASSERT_EQ(std::sscanf(at, "(P (team %31[^)]) (id %d)%n", team, &id, &used), 2);
        bool ours = std::string(team) == "KVTN";
        // Not counted either, so the size checks at the end fail if the parser enters the player
        // itself.
        if (ours && id == pm.myNumber) continue;  // our own arms
        auto& table = ours ? pm.teammateVisionMap : pm.opponentVisionMap;
        // Relies on the player constants following one another: id 3 is two past the constant for
        // player 1.
        const PlayerVisionInfo& info =
            table.at(static_cast<VisionObject>((ours ? VO_TEAMMATE_1 : VO_OPPONENT_1) + id - 1));
        (ours ? mates : opponents)++;
        EXPECT_EQ(info.team, team);
        EXPECT_EQ(info.id, id);
        // Each round reads one body part and %n tells how far to step to the next. At the
        // parenthesis that closes the player nothing matches, the result is no longer 4 and the
        // loop ends.
        for (const char* p = at + used; std::sscanf(p, " (%31[a-z] (pol %f %f %f))%n", name, &a, &b, &c, &used) == 4;
             p += used) {
            std::string part = name;
            // Any name other than the first four is compared with lfoot.
            const VisionSense& s = part == "head"        ? info.head
                                   : part == "rlowerarm" ? info.rlowerarm
                                   : part == "llowerarm" ? info.llowerarm
                                   : part == "rfoot"     ? info.rfoot
                                                         : info.lfoot;
            EXPECT_TRUE(s.isValid) << part;
            EXPECT_EQ(s.distance, a) << part;
            EXPECT_EQ(s.theta, b);
            EXPECT_EQ(s.phi, c);
        }
    }
    // Equal sizes together with the lookups above mean that no player is missing and none is left
    // from an earlier message.
    EXPECT_EQ(pm.teammateVisionMap.size(), mates);
    EXPECT_EQ(pm.opponentVisionMap.size(), opponents);
}

TEST_F(Recorded, EveryMessageIsWellFormed) {
    SexpReader reader;
    for (const std::string& set : FixtureSets()) {
        std::vector<std::string> messages = FixtureMessages(set);
        // An empty or cut recording would pass the loop below without having tested much.
        ASSERT_GT(messages.size(), 300u) << set;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            ASSERT_TRUE(reader.Read(messages[i])) << set << " line " << i + 1;
        }
    }
}

TEST_F(Recorded, TablesHoldTheValuesOfTheText) {
    for (const std::string& set : FixtureSets()) {
        SCOPED_TRACE(set);
        std::vector<std::string> messages = FixtureMessages(set);
        ParseMessage pm;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            // Every message is parsed, though only indexes 0, 1, 2, 40, 41, 42 and so on are
            // compared. What the skipped ones leave behind in the tables is thus part of the
            // check.
            pm.ParseMsg(messages[i]);
            // A sample through each recording: every 40th message and the vision
            // messages next to it.
            if (i % 40 < 3) {
                SCOPED_TRACE("line " + std::to_string(i + 1));
                ExpectTablesMatchText(pm, messages[i]);
            }
        }
    }
}

TEST_F(Recorded, GameStateOverTheWholeRecording) {
    struct Case {
        const char* set;
        int number;
        TTeamIndex side;
        std::size_t playOnLine;  // first line that shows PlayOn, 0 for none
    };
    const Case cases[] = {
        {"a_stand", 2, TI_LEFT, 154},
        {"c_three_kvtn2", 2, TI_LEFT, 0},
        {"d_right_kvtn2", 2, TI_RIGHT, 0},
        {"e_late_init", 2, TI_LEFT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ParseMessage pm;
        std::size_t firstPlayOn = 0;
        std::vector<std::string> messages = FixtureMessages(c.set);
        for (std::size_t i = 0; i < messages.size(); ++i) {
            pm.ParseMsg(messages[i]);
            if (firstPlayOn == 0 && pm.GetCurrentGameMode() == PM_PLAY_ON) firstPlayOn = i + 1;
        }
        EXPECT_EQ(pm.GetMyNumber(), c.number);
        EXPECT_EQ(pm.GetMyTeamIndex(), c.side);
        if (c.playOnLine != 0) {
            EXPECT_EQ(firstPlayOn, c.playOnLine);
        }
    }
}

TEST_F(Recorded, LiteralMessageOfAFallingRobot) {
    // Line 160 of the fall: leaning back, both knees bent, feet still loaded.
    std::vector<std::string> messages = FixtureMessages("b_fall");
    ASSERT_GE(messages.size(), 160u);
    ParseMessage pm;
    // The message is taken out of its recording, so the number and side must be given first.
    // Without the number the robot's own arms could not be told from a teammate, and the teammate
    // table is expected to be empty.
    pm.ParseMsg("(GS (unum 2) (team left))");
    pm.ParseMsg(messages[159]);
    // The f suffix matters: 3.96 as a double is not equal to the float nearest to it.
    EXPECT_EQ(pm.serverTime, 3.96f);
    EXPECT_EQ(pm.gameTime, 1.16f);
    EXPECT_EQ(pm.currentGameMode, PM_PLAY_ON);
    EXPECT_EQ(pm.gyrSense.x, -33.79f);
    EXPECT_EQ(pm.jointSenseMap.at(JID_RLEG_3).angle, 28.63f);
    EXPECT_EQ(pm.jointSenseMap.at(JID_LLEG_4).angle, -28.63f);
    EXPECT_EQ(pm.frpSenseMap.at(FID_RIGHT).f.y, -5.66f);
    EXPECT_EQ(pm.frpSenseMap.at(FID_LEFT).f.z, 16.47f);
    EXPECT_EQ(pm.visionSenseMap.at(VO_G2R).distance, 13.56f);
    EXPECT_EQ(pm.visionSenseMap.at(VO_BALL).theta, -0.11f);
    EXPECT_EQ(pm.visionSenseMap.at(VO_LINE).distance, 4.63f);  // first end of the last line
    EXPECT_EQ(pm.visionSenseMap.count(VO_F1L), 0u);
    EXPECT_TRUE(pm.teammateVisionMap.empty());  // only its own arms
    EXPECT_TRUE(pm.opponentVisionMap.empty());
}

TEST_F(Recorded, ThreePlayersSeeEachOtherButNotThemselves) {
    struct Case {
        const char* set;
        VisionObject self;
        VisionObject mate;
        int heardFrom;
    };
    const Case cases[] = {
        {"c_three_kvtn2", VO_TEAMMATE_2, VO_TEAMMATE_3, 2},
        {"c_three_kvtn3", VO_TEAMMATE_3, VO_TEAMMATE_2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        ParseMessage pm;
        int sawMate = 0, sawOpponent = 0, visions = 0;
        for (const std::string& m : FixtureMessages(c.set)) {
            pm.ParseMsg(m);
            // Messages without vision would count the same sighting again and blur the shares
            // checked below.
            if (m.find("(See ") == std::string::npos) continue;
            ++visions;
            // Checked after every vision message, since a single wrong entry could be gone again
            // by the end.
            ASSERT_EQ(pm.teammateVisionMap.count(c.self), 0u) << m;
            sawMate += pm.teammateVisionMap.count(c.mate) > 0;
            sawOpponent += pm.opponentVisionMap.count(VO_OPPONENT_1) > 0;
        }
        EXPECT_GT(visions, 100);
        // A share and not every message, as a player need not be in view all the time. With 101
        // visions the half is 50, so 51 sightings are needed.
        EXPECT_GT(sawMate, visions / 2);
        EXPECT_GT(sawOpponent, visions / 2);
        EXPECT_EQ(pm.GetOpponetTeamName(), "OTHER");
        // Their reports (sk2ILV) carry the side letter and are not read.
        EXPECT_EQ(pm.vanguardDown, false);
    }
}

}  // namespace
