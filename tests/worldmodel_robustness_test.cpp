// Whatever numbers arrive, the world model keeps finite positions, headings
// and distances: recorded messages with their numbers replaced by zeros,
// huge values, infinities and "nan" (which the number reader accepts).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <random>

#include "perception/parsemessage.h"
#include "tests/support/fixtures.h"
#include "tests/support/worldmodel_scene.h"
#include "worldmodel/worldmodel.h"

namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// Replaces each decimal number of the message (the server writes every
// one with two decimals), with the given chance, by one of the awkward
// values.
std::string Spoil(const std::string& message, std::mt19937& random, double chance) {
    // Kept as text, since a spoiled value has to go through the parser's own number reader like
    // any other.
    static const char* const awkward[] = {"0", "-0.00", "nan", "inf", "-inf", "1e38", "-1e38", "1e-38", "0.01", "180"};
    std::uniform_real_distribution<double> coin(0, 1);
    std::uniform_int_distribution<int> pick(0, sizeof(awkward) / sizeof(awkward[0]) - 1);
    auto digit = [&](std::size_t i) {
        // The bounds check lets the scan look past the end of the text; the cast is needed because
        // isdigit is undefined for a negative char.
        return i < message.size() && std::isdigit(static_cast<unsigned char>(message[i]));
    };
    std::string out;
    std::size_t i = 0;
    while (i < message.size()) {
        // The sign goes with the number, so -12.50 can become nan but not -nan.
        std::size_t end = i + (message[i] == '-' ? 1 : 0);
        const std::size_t digits = end;
        while (digit(end)) ++end;
        // Digits are wanted on both sides of the point, so the 3 in llj3 fails here and joint
        // names survive.
        const bool decimal = end > digits && end < message.size() && message[end] == '.' && digit(end + 1);
        if (!decimal) {
            // Just one character is copied, and the scan tries again from the next one.
            out += message[i++];
            continue;
        }
        ++end;
        while (digit(end)) ++end;
        // The coin lies in [0, 1), so chance 0 never replaces a number and chance 1 always does.
        out += coin(random) < chance ? std::string(awkward[pick(random)]) : message.substr(i, end - i);
        i = end;
    }
    return out;
}

TEST(WorldModelRobustness, SpoiledNumbersNeverBecomeNaN) {
    // A fixed seed repeats the same spoiling on a rerun of the same build.
    std::mt19937 random(20261218);
    const std::string joint = "(HJ (n llj3) (ax -12.50))";
    EXPECT_EQ(Spoil(joint, random, 0), joint);
    const std::string spoiled = Spoil(joint, random, 1);
    EXPECT_EQ(spoiled.find("12.50"), std::string::npos) << spoiled;
    EXPECT_EQ(spoiled.rfind("(HJ (n llj3) (ax ", 0), 0u) << spoiled;
    for (const char* set : {"c_three_kvtn2", "d_right_kvtn2"}) {
        const std::vector<std::string> lines = FixtureMessages(set);
        // Without messages the loops below would pass having checked nothing.
        ASSERT_FALSE(lines.empty()) << set;
        for (double chance : {0.02, 0.2}) {
            ResetPerception();
            WorldModel w;
            for (size_t i = 0; i < lines.size(); i += 2) {
                messageParser.ParseMsg(Spoil(lines[i], random, chance));
                // One world model lives through the whole recording, so a bad number that slipped
                // into a smoothing history would still show in later cycles.
                w.UpdateWorldModel();
                const std::string where = std::string(set) + " line " + std::to_string(i + 1);
                ASSERT_TRUE(Finite(w.GetMyCoordinate())) << where;
                ASSERT_TRUE(Finite(w.GetBallCoordinate())) << where;
                ASSERT_TRUE(std::isfinite(w.myBodyAngleToXAxis)) << where;
                ASSERT_TRUE(std::isfinite(w.GetBodyToX())) << where;
                ASSERT_TRUE(std::isfinite(w.GetMyDistanceToBall())) << where;
                ASSERT_TRUE(Finite(w.getAverageOfLastCyclesGYR())) << where;
                ASSERT_TRUE(Finite(w.getAverageOfLastCyclesFRP_Lc())) << where;
                for (int n = 1; n <= 9; ++n) ASSERT_TRUE(Finite(w.GetTeammateCoordinate(n))) << where << " mate " << n;
                float out = 0;
                // The distance is checked only when the call reports that it has one.
                if (w.GetGoalieToBallDistance(out)) {
                    ASSERT_TRUE(std::isfinite(out)) << where;
                }
                if (w.GetVanguardToBallDistance(out)) {
                    ASSERT_TRUE(std::isfinite(out)) << where;
                }
            }
        }
    }
}

}  // namespace
