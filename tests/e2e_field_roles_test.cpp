// Three players of one team on the practice field: the one nearest the ball
// takes the vanguard's role and says so; the goalkeeper stays in goal and
// silent.
#include <gtest/gtest.h>

#include <map>

#include "tests/support/practice_game.h"

TEST(PlayerOnTheField, NearestToTheBallBecomesVanguardAndTheGoalieStaysGoalie) {
    // The kick-off places number 1 in goal, 2 at (-0.25, 2.5) and 3 at
    // (-0.35, 0); the ball lies half a metre ahead of number 2.
    PracticeGame game({"--players=3", "--cycles=200", "--lockstep", "--ball=0.25,2.5",
                       "--modes=BeforeKickOff:40,PlayOn", "--report"});
    for (const char* unum : {"--Unum=1", "--Unum=2", "--Unum=3"}) game.AddPlayer({unum});
    ASSERT_EQ(game.Finish(), 0) << game.FieldOutput();

    // What each player said in play, by its connection index.
    std::map<int, std::vector<std::string>> said;
    for (const auto& r : game.Record()) {
        const auto at = r.payload.find("(say ");
        if (at == std::string::npos || r.cycle <= 42) continue;
        said[r.player].push_back(r.payload.substr(at + 5, r.payload.find(')', at) - at - 5));
    }
    // The players connect in any order; the report names each index's number.
    const std::string report = game.FieldOutput();
    auto indexOf = [&](int unum) {
        for (int i = 0; i < 3; ++i)
            if (report.find("player " + std::to_string(i) + ": team KVTN number " + std::to_string(unum)) !=
                std::string::npos)
                return i;
        return -1;
    };
    const int goalie = indexOf(1), nearest = indexOf(2);
    ASSERT_GE(goalie, 0) << report;
    ASSERT_GE(nearest, 0) << report;
    EXPECT_TRUE(said[goalie].empty()) << "the goalie says nothing; said " << said[goalie].front();
    ASSERT_GT(said[nearest].size(), 100u);
    std::size_t reports = 0;
    for (const std::string& text : said[nearest]) reports += text.rfind("sk2ILV", 0) == 0;
    EXPECT_GT(reports, said[nearest].size() * 9 / 10) << "number 2 keeps the vanguard's role";
    EXPECT_NE(report.find("roles: vanguard"), std::string::npos) << report;
    EXPECT_NE(report.find("roles: goalie (silent)"), std::string::npos) << report;
}
