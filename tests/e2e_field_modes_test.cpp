// The player through a game's modes on the practice field: placed for the
// kick-off, placed again after a goal, and still when the game is over.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/support/field_player.h"

namespace {

// The joint commands of a reply: every "(name value)" but beam and say.
std::vector<std::pair<std::string, std::string>> JointCommands(const std::string& reply) {
    std::vector<std::pair<std::string, std::string>> commands;
    std::size_t at = 0;
    while ((at = reply.find('(', at)) != std::string::npos) {
        const std::size_t close = reply.find(')', at);
        std::istringstream in(reply.substr(at + 1, close - at - 1));
        std::string name, value;
        in >> name >> value;
        if (name != "beam" && name != "say" && name != "syn") commands.emplace_back(name, value);
        at = close;
    }
    return commands;
}

}  // namespace

TEST(PlayerOnTheField, PlacedForTheKickOffAgainAfterAGoalAndStillAtGameOver) {
    FieldWithPlayer game({"--modes=BeforeKickOff:40,KickOff_Left:20,PlayOn:60,Goal_Left:30,"
                          "KickOff_Right:20,PlayOn:40,GameOver",
                          "--place=0:-4,-3,0@100"},
                         2, "");
    int beams = 0;
    std::string firstKickOffBeam;
    while (game.field.cycle < 40) {
        const std::string reply = game.Cycle();
        if (reply.rfind("(beam ", 0) == 0) {
            ++beams;
            if (game.field.cycle > 16) firstKickOffBeam = reply.substr(0, reply.find(')') + 1);
        }
    }
    // The registration beam, then the kick-off beam of number 2, once.
    EXPECT_EQ(beams, 2);
    EXPECT_EQ(firstKickOffBeam, "(beam -0.25 2.5 0)");
    EXPECT_NEAR(game.field.robots[0].x, -0.25, 1e-6);
    EXPECT_NEAR(game.field.robots[0].y, 2.5, 1e-6);

    // Moved away during play; the goal brings it back.
    game.PlayTo(119);
    EXPECT_NEAR(game.field.robots[0].x, -4, 0.3);
    int goalBeams = 0;
    while (game.field.cycle < 150) goalBeams += game.Cycle().rfind("(beam -0.25 2.5 0)", 0) == 0;
    EXPECT_EQ(goalBeams, 1);
    EXPECT_NEAR(game.field.robots[0].x, -0.25, 1e-6);
    EXPECT_NEAR(game.field.robots[0].y, 2.5, 1e-6);

    game.PlayTo(210);
    for (int k = 0; k < 20; ++k) {
        const auto commands = JointCommands(game.Cycle());
        EXPECT_EQ(commands.size(), 22u);
        for (const auto& [name, value] : commands) EXPECT_TRUE(value == "0" || value == "-0") << name << " " << value;
    }
}
