// The real player against the practice field replaying a recorded
// before-kick-off: registration, one beam to the kick-off position, then the
// stance in every cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/motion_support.h"
#include "tests/support/practice_game.h"
#include "tests/support/recorded_messages.h"

TEST(PlayEndToEnd, BeforeKickOffBeamsToItsPlaceThenHoldsTheStance) {
    // The recording's player is number 2 on the left; its perceptions stay
    // before kick-off for the first 150 messages.
    PracticeGame game({"--replay=" + FixtureMessagesFile("a_stand"), "--cycles=40", "--lockstep"});
    ASSERT_GT(game.port, 0) << game.FieldOutput();
    game.AddPlayer({"--Unum=2", "--beam=-3,0,0"});
    ASSERT_EQ(game.Finish(), 0);

    std::vector<std::string> replies;
    for (const auto& r : game.Record())
        if (r.payload.rfind("(scene", 0) != 0) replies.push_back(r.payload);
    // init answers messages 11 to 15, the registration beam 16; play from 17.
    ASSERT_GE(replies.size(), 30u);
    EXPECT_EQ(replies[0].rfind("(init", 0), 0u);
    EXPECT_EQ(replies[5].rfind("(beam", 0), 0u);

    const std::vector<std::string> stanceOrder = {"lae1", "lae2", "lae3", "lae4", "lle1", "lle2", "lle3",
                                                  "lle4", "lle5", "lle6", "rae1", "rae2", "rae3", "rae4",
                                                  "rle1", "rle2", "rle3", "rle4", "rle5", "rle6"};
    const std::string beam = "(beam -0.25 2.5 0)";
    ASSERT_EQ(replies[6].rfind(beam, 0), 0u) << replies[6];
    EXPECT_EQ(EffectorOrder(replies[6].substr(beam.size())), stanceOrder);
    for (std::size_t i = 7; i < replies.size(); ++i) {
        EXPECT_EQ(replies[i].find("beam"), std::string::npos) << i;
        EXPECT_EQ(EffectorOrder(replies[i]), stanceOrder) << i;
        // The recorded body stands still with every joint at 0, so the stance
        // keeps pulling the legs into their standing bend.
        EXPECT_GT(CommandValue(replies[i], "lle3"), 0) << i;
        EXPECT_LT(CommandValue(replies[i], "lle4"), 0) << i;
    }
}

TEST(PlayEndToEnd, OnTheSimulatedFieldTheStanceSettlesTheBody) {
    // The practice field moves the joints by the speeds it is sent, so the
    // stance's proportional control must bring every joint to rest at its
    // target: wrong signs or units would leave the joints running.
    PracticeGame game({"--modes=BeforeKickOff", "--cycles=250", "--lockstep", "--report"});
    ASSERT_GT(game.port, 0);
    game.AddPlayer({"--Unum=2", "--beam=-3,0,0"});
    ASSERT_EQ(game.Finish(), 0);
    EXPECT_NE(game.FieldOutput().find("placed at (-0.25, 2.50)"), std::string::npos) << game.FieldOutput();

    const auto record = game.Record();
    ASSERT_GT(record.size(), 200u);
    int beams = 0;
    for (const auto& r : record)
        if (r.payload.find("(beam -0.25 2.5 0)") != std::string::npos) ++beams;
    EXPECT_EQ(beams, 1);
    const std::string last = record.back().payload;
    const auto commands = ParseJointCommands(last);
    ASSERT_EQ(commands.size(), 20u) << last;
    for (const auto& c : commands) EXPECT_LT(std::fabs(c.number), 0.01) << c.effector << " " << last;
}
