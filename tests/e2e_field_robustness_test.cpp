// The real player against a server that misbehaves: broken and hostile
// messages, an over-long one, and a connection that ends mid-message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "tests/support/fixtures.h"
#include "tests/support/practice_game.h"
#include "tests/support/temp_dir.h"

namespace {

// Every value of every command in a reply must be a finite number where a
// number stands; returns the first offending command.
std::string FirstNonFinite(const std::string& reply) {
    std::size_t at = 0;
    while ((at = reply.find('(', at)) != std::string::npos) {
        const std::size_t close = reply.find_first_of("()", at + 1);
        const std::string command = reply.substr(at, close == std::string::npos ? std::string::npos : close - at + 1);
        std::size_t space = command.find(' ');
        while (space != std::string::npos) {
            const std::size_t next = command.find_first_of(" )", space + 1);
            const std::string value = command.substr(space + 1, next - space - 1);
            if (!value.empty() && (std::isdigit(static_cast<unsigned char>(value[0])) || value[0] == '-' ||
                                   value[0] == '+' || value[0] == '.' || value == "nan" || value == "inf")) {
                char* end = nullptr;
                const double v = std::strtod(value.c_str(), &end);
                if (*end != '\0' || !std::isfinite(v)) return command;
            }
            space = next != std::string::npos && command[next] == ' ' ? next : std::string::npos;
        }
        at += 1;
    }
    return "";
}

}  // namespace

TEST(PlayerOnTheField, SurvivesBrokenHostileAndOverlongMessagesAndAMidMessageClose) {
    const auto real = FixtureMessages("a_stand");
    ASSERT_GE(real.size(), 120u);
    // Two over-long messages before registration: the player must drop them
    // whole, without counting them as cycles, and stay in step with the stream.
    std::vector<std::string> script{std::string(20000, '('), std::string(16380, 'x')};
    script.insert(script.end(), real.begin(), real.begin() + 40);
    const std::string broken[] = {
        "",
        "(((",
        ")))(time (now 1.00))",
        real[40].substr(0, real[40].size() / 2),
        "(time (now nan))(GS (t inf) (pm PlayOn))(GYR (n torso) (rt nan inf -inf))",
        "(HJ (n hj1) (ax 1e999))(HJ (n llj4) (ax -1e39))(HJ (n rlj3) (ax nan))",
        "(See (F1L (pol 1e30 1e30 1e30)) (G1L (pol 0 0 0)) (B (pol -5 nan 3)) (P (team KVTN) (id 99999999999)))",
        "(FRP (n lf) (c 1 2 3) (f 1e38 -1e38 1e38))(GS (unum -7) (team sideways) (pm Goal_Left))",
        "(hear 1.0 self sk1IVD)(hear x y)(hear)(hear 1 2 (((nested)))",
        std::string("(GS (t 1.00) (pm PlayOn))\x01\x02\xff(time (now 2.00))", 43),
        std::string(20000, '('),
    };
    script.insert(script.end(), std::begin(broken), std::end(broken));
    script.insert(script.end(), real.begin() + 41, real.begin() + 120);

    TempDir tmp("kvtn-robust");
    ASSERT_FALSE(tmp.path.empty());
    const std::string file = tmp.path + "/script.txt";
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : script) out << line << '\n';
    }
    const int cut = static_cast<int>(script.size()) - 5;
    PracticeGame game({"--replay=" + file, "--lockstep", "--break=" + std::to_string(cut)});
    game.AddPlayer({"--Unum=2"});
    EXPECT_EQ(game.Finish(), 0);
    EXPECT_EQ(game.playerStatus.at(0), 0) << "the player ends normally when the server goes away\n"
                                          << game.PlayerOutput(0);
    EXPECT_NE(game.PlayerOutput(0).find("closed connection to server!"), std::string::npos);

    const auto record = game.Record();
    int inits = 0, firstInit = 0, firstBeam = 0;
    for (const auto& r : record) {
        EXPECT_EQ(FirstNonFinite(r.payload), "") << "cycle " << r.cycle << ": " << r.payload;
        if (r.payload.rfind("(init ", 0) == 0) {
            if (firstInit == 0) firstInit = r.cycle;
            ++inits;
        }
        if (r.payload.rfind("(beam ", 0) == 0 && firstBeam == 0) firstBeam = r.cycle;
    }
    // The init answers the 11th message that was not dropped, the 13th sent
    // (or is recorded a cycle later when it arrives late under load).
    EXPECT_GE(firstInit, 2 + 11);
    EXPECT_EQ(inits, 5);
    EXPECT_EQ(firstBeam, firstInit + 5);
}
