// The recorded messages of a real server, read into the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "perception/parsemessage.h"
#include "tests/support/team_name.h"
#include "tests/support/fixtures.h"

namespace {

class Recorded : public ::testing::Test {
protected:
  TeamNameForTest team{"KVTN"};
};

float F(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Checks the tables after `msg` against the values a plain text search
// finds in it: a second reading of the message that shares no code with the
// parser.
void ExpectTablesMatchText(ParseMessage& pm, const std::string& msg) {
  static const std::regex joint(R"(\(HJ \(n (\w+)\) \(ax ([-0-9.]+)\)\))");
  for (std::sregex_iterator m(msg.begin(), msg.end(), joint), end; m != end; ++m) {
    JointID id = pm.jointIDMap.at((*m)[1]);
    EXPECT_EQ(pm.jointSenseMap.at(id).angle, F((*m)[2])) << (*m)[0];
  }
  static const std::regex gyro(R"(\(GYR \(n torso\) \(rt ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\)\))");
  std::smatch g;
  ASSERT_TRUE(std::regex_search(msg, g, gyro));
  EXPECT_EQ(pm.gyrSense.x, F(g[1]));
  EXPECT_EQ(pm.gyrSense.y, F(g[2]));
  EXPECT_EQ(pm.gyrSense.z, F(g[3]));

  static const std::regex foot(
      R"(\(FRP \(n (lf|rf)\) \(c ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\) \(f ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\)\))");
  int feet = 0;
  for (std::sregex_iterator m(msg.begin(), msg.end(), foot), end; m != end; ++m, ++feet) {
    const FRPerceptor& r = pm.frpSenseMap.at((*m)[1] == "lf" ? FID_LEFT : FID_RIGHT);
    EXPECT_EQ(r.c.x, F((*m)[2]));
    EXPECT_EQ(r.c.y, F((*m)[3]));
    EXPECT_EQ(r.c.z, F((*m)[4]));
    EXPECT_EQ(r.f.x, F((*m)[5]));
    EXPECT_EQ(r.f.y, F((*m)[6]));
    EXPECT_EQ(r.f.z, F((*m)[7]));
  }
  if (feet == 0) {
    EXPECT_EQ(pm.frpSenseMap.at(FID_LEFT).f.z, 0);
  }

  static const std::regex now(R"(\(time \(now ([-0-9.]+)\)\))");
  std::smatch t;
  ASSERT_TRUE(std::regex_search(msg, t, now));
  EXPECT_EQ(pm.serverTime, F(t[1]));
  static const std::regex gameTime(R"(\(GS [^()]*(?:\([^()]*\) )*\(t ([-0-9.]+)\))");
  std::smatch gt;
  ASSERT_TRUE(std::regex_search(msg, gt, gameTime));
  EXPECT_EQ(pm.gameTime, F(gt[1]));

  if (msg.find("(See ") == std::string::npos) return;
  static const std::regex object(R"(\((F[12][LR]|G[12][LR]|B) \(pol ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\)\))");
  std::size_t objects = 0;
  for (std::sregex_iterator m(msg.begin(), msg.end(), object), end; m != end; ++m, ++objects) {
    const VisionSense& s = pm.visionSenseMap.at(pm.visionObjectMap.at((*m)[1]));
    EXPECT_TRUE(s.isValid);
    EXPECT_EQ(s.distance, F((*m)[2])) << (*m)[0];
    EXPECT_EQ(s.theta, F((*m)[3]));
    EXPECT_EQ(s.phi, F((*m)[4]));
  }
  bool line = msg.find("(L (pol") != std::string::npos;
  EXPECT_EQ(pm.visionSenseMap.size(), objects + (line ? 1 : 0));

  static const std::regex player(R"(\(P \(team (\w+)\) \(id (\d+)\)((?: \((?:\w+) \(pol [-0-9. ]+\)\))*)\))");
  static const std::regex part(R"(\((\w+) \(pol ([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\)\))");
  std::size_t mates = 0, opponents = 0;
  for (std::sregex_iterator m(msg.begin(), msg.end(), player), end; m != end; ++m) {
    bool ours = (*m)[1] == "KVTN";
    int id = std::atoi((*m)[2].str().c_str());
    if (ours && id == pm.myNumber) continue;  // our own arms
    auto& table = ours ? pm.teammateVisionMap : pm.opponentVisionMap;
    const PlayerVisionInfo& info = table.at(static_cast<VisionObject>((ours ? VO_TEAMMATE_1 : VO_OPPONENT_1) + id - 1));
    (ours ? mates : opponents)++;
    EXPECT_EQ(info.team, (*m)[1]);
    EXPECT_EQ(info.id, id);
    std::string parts = (*m)[3];
    for (std::sregex_iterator q(parts.begin(), parts.end(), part), qend; q != qend; ++q) {
      const VisionSense& s = (*q)[1] == "head"        ? info.head
                             : (*q)[1] == "rlowerarm" ? info.rlowerarm
                             : (*q)[1] == "llowerarm" ? info.llowerarm
                             : (*q)[1] == "rfoot"     ? info.rfoot
                                                      : info.lfoot;
      EXPECT_TRUE(s.isValid) << (*q)[0];
      EXPECT_EQ(s.distance, F((*q)[2])) << (*q)[0];
      EXPECT_EQ(s.theta, F((*q)[3]));
      EXPECT_EQ(s.phi, F((*q)[4]));
    }
  }
  EXPECT_EQ(pm.teammateVisionMap.size(), mates);
  EXPECT_EQ(pm.opponentVisionMap.size(), opponents);
}

TEST_F(Recorded, EveryMessageIsWellFormed) {
  SexpReader reader;
  for (const std::string& set : FixtureSets()) {
    std::vector<std::string> messages = FixtureMessages(set);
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
      {"a_stand", 2, TI_LEFT, 154},     {"c_three_kvtn2", 2, TI_LEFT, 0},
      {"d_right_kvtn2", 2, TI_RIGHT, 0}, {"e_late_init", 2, TI_LEFT, 0},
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
  pm.ParseMsg("(GS (unum 2) (team left))");
  pm.ParseMsg(messages[159]);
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
      if (m.find("(See ") == std::string::npos) continue;
      ++visions;
      ASSERT_EQ(pm.teammateVisionMap.count(c.self), 0u) << m;
      sawMate += pm.teammateVisionMap.count(c.mate) > 0;
      sawOpponent += pm.opponentVisionMap.count(VO_OPPONENT_1) > 0;
    }
    EXPECT_GT(visions, 100);
    EXPECT_GT(sawMate, visions / 2);
    EXPECT_GT(sawOpponent, visions / 2);
    EXPECT_EQ(pm.GetOpponetTeamName(), "OTHER");
    // Their reports (sk2ILV) carry the side letter and are not read.
    EXPECT_EQ(pm.vanguardDown, false);
  }
}

}  // namespace
