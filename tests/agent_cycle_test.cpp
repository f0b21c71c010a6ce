// The agent's messages, its start-up printout and one cycle without the socket.
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

#include "agent/agent.h"
#include "tests/support/fixtures.h"

namespace {

TEST(AgentMessages, SceneInitAndBeamTexts) {
    Agent a;
    EXPECT_EQ(a.CreateAgent(), "(scene rsg/agent/nao/nao.rsg)");
    EXPECT_EQ(a.GetInitParameter(), "(init (unum 1)(teamname KVTN))");
    EXPECT_EQ(a.GetBeamParameter(), "(beam 0 0 0)");
    a.SetPlayerID("1");
    EXPECT_EQ(a.GetBeamParameter(), "(beam -10.5 0 0)");
    a.SetPlayerID("3");
    EXPECT_EQ(a.GetBeamParameter(), "(beam -7.5 -1.05 0)");
    a.SetPlayerID("2");
    a.SetTeamName("Blue");
    EXPECT_EQ(a.GetInitParameter(), "(init (unum 2)(teamname Blue))");
    EXPECT_EQ(a.GetBeamParameter(), "(beam -0.021 0 0)");
    a.SetBeamPos("-1.234567,0.5,-45");
    EXPECT_EQ(a.GetBeamParameter(), "(beam -1.23457 0.5 -45)");
}

TEST(AgentMessages, OutputInitDataWithDefaults) {
    Agent a;
    std::ostringstream captured;
    // The old buffer must go back before captured is destroyed, or std::cout would keep writing to
    // a dead object.
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    a.OutputInitData();
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(), "\tteam:KVTN playerID:1 time delay:0 beam:( 0 , 0 , 0 )\n\n\trunning......\n\n");
}

// The replies depend on how many messages have arrived: none for messages 1 to 10, the init text
// for 11 to 15, the beam on 16, which also sets isPlaying. Sync mode adds (syn) to every reply,
// even an empty one.
TEST(AgentCycle, RegistrationScheduleCountsMessages) {
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    for (bool sync : {false, true}) {
        Agent a;
        a.SetPlayerID("4");
        a.SetSyncMode(sync);
        for (int i = 0; i < 16; ++i) {
            // The index starts at 0, so i = 10 is the eleventh message.
            const std::string expected = i < 10 ? "" : i < 15 ? "(init (unum 4)(teamname KVTN))" : "(beam -3.5 1 0)";
            EXPECT_EQ(a.ProcessMessage(msgs[i]), expected + (sync ? "(syn)" : "")) << "message " << i + 1;
            EXPECT_EQ(a.isPlaying, i == 15) << "message " << i + 1;
        }
        EXPECT_EQ(a.cycleCount, 16);
    }
}

struct TimevalCase {
    const char* name;
    timeval start, end;
    int result;
    long sec, usec;  // the difference, when end is not earlier
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const TimevalCase& c, std::ostream* os) { *os << c.name; }

class TimevalSubtract : public ::testing::TestWithParam<TimevalCase> {};

TEST_P(TimevalSubtract, EndMinusStart) {
    const TimevalCase& c = GetParam();
    Agent a;
    // The 77s are markers: the cases where end is earlier expect -1 and both fields still at 77,
    // which proves the result was not written.
    timeval start = c.start, end = c.end, result{77, 77};
    EXPECT_EQ(a.timeval_subtract(&result, &start, &end), c.result);
    EXPECT_EQ(result.tv_sec, c.sec);
    EXPECT_EQ(result.tv_usec, c.usec);
}

// Borrow is 7.1 s minus 5.9 s: 100000 - 900000 microseconds is negative, so one second is taken
// over, leaving 1 s and 200000 microseconds.
INSTANTIATE_TEST_SUITE_P(Cases, TimevalSubtract,
                         ::testing::Values(TimevalCase{"Equal", {5, 10}, {5, 10}, 0, 0, 0},
                                           TimevalCase{"Micros", {5, 10}, {5, 5010}, 0, 0, 5000},
                                           TimevalCase{"Borrow", {5, 900000}, {7, 100000}, 0, 1, 200000},
                                           TimevalCase{"OverASecond", {1, 0}, {3, 500}, 0, 2, 500},
                                           TimevalCase{"EarlierSeconds", {5, 0}, {4, 999999}, -1, 77, 77},
                                           TimevalCase{"EarlierMicros", {5, 10}, {5, 9}, -1, 77, 77}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
