// Joint-speed and say commands, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

#include "effectors/messageprocessing.h"

namespace {

std::string StreamWritten(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

TEST(JointCommands, Examples) {
    MessageProcessing m;
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {m.HJLleg_1Deg(10), "(lle1 0.174533)"},   {m.HJHead_1Rad(0.5f), "(he1 0.5)"},
        {m.HJRarm_4Rad(0), "(rae4 0)"},           {m.HJLleg_3Deg(-5), "(lle3 -0.0872664)"},
        {m.HJLarm_2Deg(57.2958f), "(lae2 1)"},    {m.HJLleg_1Deg(1e-4f), "(lle1 1.74533e-06)"},
        {m.HJRleg_6Rad(-0.0f), "(rle6 -0)"},      {m.HJHead_2Deg(90), "(he2 1.5708)"},
        {m.HJRleg_2Rad(123456), "(rle2 123456)"}, {m.HJLarm_4Rad(1234567), "(lae4 1.23457e+06)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(JointCommands, EveryJointUsesItsEffectorName) {
    // One column of each row: the functions are generated from the joint
    // table, so a slip in the table shows here.
    MessageProcessing m;
    const std::string all = m.HJHead_1Rad(1) + m.HJHead_2Rad(1) + m.HJLleg_1Rad(1) + m.HJRleg_1Rad(1) +
                            m.HJLleg_2Rad(1) + m.HJRleg_2Rad(1) + m.HJLleg_3Rad(1) + m.HJRleg_3Rad(1) +
                            m.HJLleg_4Rad(1) + m.HJRleg_4Rad(1) + m.HJLleg_5Rad(1) + m.HJRleg_5Rad(1) +
                            m.HJLleg_6Rad(1) + m.HJRleg_6Rad(1) + m.HJLarm_1Rad(1) + m.HJRarm_1Rad(1) +
                            m.HJLarm_2Rad(1) + m.HJRarm_2Rad(1) + m.HJLarm_3Rad(1) + m.HJRarm_3Rad(1) +
                            m.HJLarm_4Rad(1) + m.HJRarm_4Rad(1);
    EXPECT_EQ(all,
              "(he1 1)(he2 1)(lle1 1)(rle1 1)(lle2 1)(rle2 1)(lle3 1)(rle3 1)(lle4 1)(rle4 1)(lle5 1)(rle5 1)"
              "(lle6 1)(rle6 1)(lae1 1)(rae1 1)(lae2 1)(rae2 1)(lae3 1)(rae3 1)(lae4 1)(rae4 1)");
    for (const JointNames& joint : kJointNames) {
        EXPECT_EQ(m.JointCommand(joint.id, 0.25f), std::string("(") + joint.effector + " 0.25)");
    }
    EXPECT_EQ(m.HJRarm_3Deg(30), m.HJRarm_3Rad(m.Deg2Rad(30)));
}

TEST(JointCommands, AppendedCommandsFollowWhatIsThere) {
    MessageProcessing m;
    std::string commands = "(say x)";
    m.AppendJointCommand(commands, JID_HEAD_1, 0.5f);
    m.AppendJointCommand(commands, JID_RLEG_6, -1234567.0f);
    EXPECT_EQ(commands, "(say x)(he1 0.5)(rle6 -1.23457e+06)");
}

TEST(JointCommands, AngleConversionUsesPiAs3141592) {
    MessageProcessing m;
    EXPECT_EQ(m.Deg2Rad(90), 1.570796f);
    EXPECT_EQ(m.Deg2Rad(180), 3.141592f);
    EXPECT_EQ(m.Rad2Deg(3.141592f), 180.0f);
    EXPECT_EQ(m.Rad2Deg(1), static_cast<float>(180.0f / 3.141592));
    EXPECT_EQ(m.InterceptData("0.123456789", 3), "0.123456789");
}

TEST(SayCommand, WrapsTheTextAsItIs) {
    MessageProcessing m;
    EXPECT_EQ(m.Say("sk7ILV"), "(say sk7ILV)");
    EXPECT_EQ(m.Say(""), "(say )");
}

TEST(FloatFormat, SameBytesAsADefaultStream) {
    const float special[] = {0.0f,
                             -0.0f,
                             0.5f,
                             1e-06f,
                             1e-05f,
                             1e-04f,
                             123456.0f,
                             1234567.0f,
                             999999.5f,
                             0.0001f,
                             99999.95f,
                             0.00001234567f,
                             1.5f,
                             -2.75f,
                             3.141592f,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::lowest(),
                             std::numeric_limits<float>::min(),
                             std::numeric_limits<float>::denorm_min(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity()};
    for (float v : special) EXPECT_EQ(FormatFloat(v), StreamWritten(v)) << v;

    // A wide sweep: bit patterns spread over every exponent and sign, plus the
    // decimals a joint controller produces (speeds in steps of 0.0001 rad/s).
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 65521) {
        auto raw = static_cast<std::uint32_t>(bits);
        float v;
        std::memcpy(&v, &raw, sizeof v);
        if (std::isnan(v)) continue;
        ASSERT_EQ(FormatFloat(v), StreamWritten(v)) << std::hex << raw;
    }
    for (int i = -100000; i <= 100000; ++i) {
        float v = i * 0.0001f;
        ASSERT_EQ(FormatFloat(v), StreamWritten(v)) << i;
    }
}

// Where the digits change shape: every float within a few hundred steps of a
// power of ten (the exponent of the six digits, and fixed against exponent
// form) and of a value that rounds up to one (999999.5, 99999.95, ...), with
// both signs.
TEST(FloatFormat, SameBytesAroundPowersOfTen) {
    for (int exponent = -7; exponent <= 8; ++exponent) {
        const float power = std::pow(10.0f, static_cast<float>(exponent));
        for (const float centre : {power, power * 0.9999995f}) {
            float up = centre;
            float down = centre;
            for (int step = 0; step < 300; ++step) {
                for (float v : {up, down, -up, -down}) ASSERT_EQ(FormatFloat(v), StreamWritten(v)) << v;
                up = std::nextafter(up, std::numeric_limits<float>::infinity());
                down = std::nextafter(down, 0.0f);
            }
        }
    }
}

// Random bit patterns, and random values of the size a joint speed has, where
// the digits of each decimal place and the rounding of a trailing five show.
TEST(FloatFormat, SameBytesForRandomFloats) {
    std::mt19937 random(20261218);
    std::uniform_real_distribution<float> speed(-20.0f, 20.0f);
    for (int i = 0; i < 50000; ++i) {
        const std::uint32_t raw = random();
        float v;
        std::memcpy(&v, &raw, sizeof v);
        if (!std::isnan(v)) {
            ASSERT_EQ(FormatFloat(v), StreamWritten(v)) << std::hex << raw;
        }
        v = speed(random);
        ASSERT_EQ(FormatFloat(v), StreamWritten(v)) << v;
    }
}

}  // namespace
