// Traffic recorded from rcssserver3d 0.7.1 on its 30 x 20 field (tests/data,
// the v071_ recordings): its wire as the parser reads it, and the world model
// on its real vision. Player 1 of the left team and player 6 of the right
// team stood before kick-off where their numbers put them, placed by the
// server with its beam noise; the monitor gave where they really stood.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "agent/agent.h"
#include "perception/parsemessage.h"
#include "perception/sexpreader.h"
#include "tests/support/fixtures.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

constexpr FieldSize kLargeField = {30, 20, 2.1f};

const char* const kSets071[] = {"v071_stand_l1", "v071_stand_r6", "v071_playon_l6"};

TEST(Recorded071, EveryMessageIsWellFormed) {
    SexpReader reader;
    for (const char* set : kSets071) {
        const std::vector<std::string> messages = FixtureMessages(set);
        ASSERT_GT(messages.size(), 50u) << set;
        for (std::size_t i = 0; i < messages.size(); ++i) {
            ASSERT_TRUE(reader.Read(messages[i])) << set << " line " << i + 1;
        }
    }
}

TEST(Recorded071, GameStateCarriesTheScoreFromTheFirstMessage) {
    const std::vector<std::string> messages = FixtureMessages("v071_stand_l1", 20);
    ASSERT_EQ(messages.size(), 20u);
    ParseMessage pm;
    int ours = -1, theirs = -1;
    pm.ParseMsg(messages[0]);
    // Before init the score comes already, without number and side.
    EXPECT_TRUE(pm.GetScore(ours, theirs));
    EXPECT_EQ(ours, 0);
    EXPECT_EQ(theirs, 0);
    EXPECT_EQ(pm.GetMyTeamIndex(), TI_NONE);
    EXPECT_EQ(pm.GetCurrentGameMode(), PM_BEFORE_KICK_OFF);
    // The game state after init: (GS (unum 1) (team left) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff)).
    for (int i = 1; i < 13; ++i) pm.ParseMsg(messages[i]);
    ASSERT_NE(messages[12].find("(GS (unum 1) (team left) (sl 0) (sr 0)"), std::string::npos);
    EXPECT_EQ(pm.GetMyNumber(), 1);
    EXPECT_EQ(pm.GetMyTeamIndex(), TI_LEFT);
    EXPECT_EQ(pm.GetGameTime(), 0);
    EXPECT_TRUE(pm.GetScore(ours, theirs));
}

TEST(Recorded071, KickOffOpensPlayAndTheOtherTeamIsNotHeard) {
    const std::vector<std::string> messages = FixtureMessages("v071_playon_l6");
    ASSERT_GT(messages.size(), 50u);
    agent = Agent();  // team KVTN
    ParseMessage pm;
    pm.ParseMsg("(GS (unum 6) (team left) (sl 0) (sr 0) (t 0.00) (pm BeforeKickOff))");
    bool playOn = false;
    int heardOwn = 0, heardOther = 0;
    for (const std::string& m : messages) {
        // The vanguards of both teams say "sk6ILV" / "sk6IRV"; the reader takes
        // reports of the form sk<digit>IV<D|S>, so the recorded words are
        // turned into one: only our own team's must reach the reader.
        std::string text = m;
        for (const char* said : {"sk6ILV)", "sk6IRV)"}) {
            const std::size_t at = text.find(said);
            if (at != std::string::npos) text.replace(at, 7, said[4] == 'L' ? "sk6IVD)" : "sk7IVS)");
        }
        heardOwn += text.find("(hear KVTN ") != std::string::npos;
        heardOther += text.find("(hear KVTN2 ") != std::string::npos;
        const int before = pm.vanguardNumber;
        pm.ParseMsg(text);
        if (text.find("(hear KVTN2 ") != std::string::npos && text.find("(hear KVTN ") == std::string::npos) {
            EXPECT_EQ(pm.vanguardNumber, before) << text.substr(0, 80);
        }
        playOn = playOn || pm.GetCurrentGameMode() == PM_PLAY_ON;
    }
    EXPECT_TRUE(playOn);
    EXPECT_GT(heardOwn, 10);
    EXPECT_GT(heardOther, 10);
    EXPECT_EQ(pm.vanguardNumber, 6);
    EXPECT_TRUE(pm.vanguardDown);
    agent = Agent();
}

struct StandCase071 {
    const char* set;
    TTeamIndex side;
    double x, y, heading;  // the truth in the own frame, from the monitor
    bool told;             // --field=30x20 given; otherwise the landmarks settle it
};

void PrintTo(const StandCase071& c, std::ostream* os) { *os << c.set << (c.told ? " told" : " recognised"); }

class WorldModelOn071 : public testing::TestWithParam<StandCase071> {};

// Within half a metre and 10 degrees, as on 0.6.5, once the robot has been
// placed and has settled.
TEST_P(WorldModelOn071, FixStaysAtThePlacement) {
    const StandCase071& c = GetParam();
    ResetPerception();
    WorldModel w;
    if (c.told) w.SetFieldSize(kLargeField);
    const std::vector<std::string> lines = FixtureMessages(c.set);
    ASSERT_EQ(lines.size(), 300u);
    double worstPosition = 0, worstHeading = 0;
    int fixes = 0;
    testing::internal::CaptureStdout();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        messageParser.ParseMsg(lines[i]);
        w.UpdateWorldModel();
        // Placed on message 17, standing from about message 40; a player
        // that has to recognise the field first needs its two seconds.
        if (i < (c.told ? 40u : 120u) || lines[i].find("(See ") == std::string::npos) continue;
        ASSERT_TRUE(w.CanDoLocalizationDirectly()) << "line " << i + 1;
        const Vector3 p = w.GetMyCoordinate();
        float h = 0;
        w.GetMyBodyAngleToXAxis(h);
        worstPosition = std::max(worstPosition, std::hypot(p.x() - c.x, p.y() - c.y));
        worstHeading = std::max(worstHeading, std::fabs(std::remainder(h - c.heading, 360.0)));
        ++fixes;
    }
    testing::internal::GetCapturedStdout();
    std::cout << c.set << ": " << fixes << " fixes, worst " << worstPosition << " m, " << worstHeading << " deg"
              << std::endl;
    EXPECT_TRUE(w.fieldSettled);
    EXPECT_EQ(w.GetFieldLength(), 30);
    EXPECT_EQ(w.GetMyTeamIndex(), c.side);
    EXPECT_GT(fixes, 50);
    EXPECT_LT(worstPosition, 0.5);
    EXPECT_LT(worstHeading, 10);
}

// Truth: the monitor's scene at the end of the stand. Left 1 at (-14.4729,
// 0.0423) facing 8.33 degrees; right 6 at (12.8292, 2.0917) facing -170.97
// in the simulator's frame, which is (-12.8292, -2.0917) facing 9.03 in its
// own.
INSTANTIATE_TEST_SUITE_P(Stand, WorldModelOn071,
                         testing::Values(StandCase071{"v071_stand_l1", TI_LEFT, -14.4729, 0.0423, 8.33, true},
                                         StandCase071{"v071_stand_r6", TI_RIGHT, -12.8292, -2.0917, 9.03, true},
                                         StandCase071{"v071_stand_l1", TI_LEFT, -14.4729, 0.0423, 8.33, false},
                                         StandCase071{"v071_stand_r6", TI_RIGHT, -12.8292, -2.0917, 9.03, false}));

}  // namespace
