// The command line, read into the global agent and connection.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "agent/agent.h"
#include "agent/agentconnection.h"
#include "agent/options.h"
#include "behavior/agentstrategy.h"
#include "worldmodel/worldmodel.h"

namespace {

// One command line and the state expected after it. For a rejected line just the outcome and the
// warning are compared, so the other columns of those rows are fillers.
struct OptionsCase {
    const char* name;
    std::vector<std::string> args;  // after the program name
    OptionsOutcome outcome;
    std::string team;
    int unum;
    double x, y, r;
    float delay;
    std::string host;
    int port;
    bool sync;
    const char* warning;  // expected on the error stream, "" for silence
};

// Makes a failure name the case rather than dump the struct's bytes.
void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ReadOptionsTable : public ::testing::TestWithParam<OptionsCase> {
protected:
    // ReadOptions writes into global objects, so agent, host and port go back to their defaults
    // before each case. Otherwise a host set by one row would show up in the next.
    void SetUp() override {
        agent = Agent();
        agentConnection.SetHostIP("127.0.0.1");
        agentConnection.SetPort(3100);
    }
};

// Besides plain values the table fixes how options interact. An explicit --beam wins over the
// number's position in either order, and of two equal options the later one counts. An empty
// --host= or --team= ends the reading with a warning but still starts: after "--host= --Unum=5"
// the number is still 1.
TEST_P(ReadOptionsTable, SetsTheStartParameters) {
    const OptionsCase& c = GetParam();
    // The first entry stands in for the program name, which ReadOptions does not treat as an
    // option.
    std::vector<std::string> store{"agent"};
    store.insert(store.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers are taken once store is complete, because adding strings later could move them
    // and leave argv dangling.
    for (auto& a : store) argv.push_back(a.data());
    std::ostringstream out, err;

    EXPECT_EQ(ReadOptions(static_cast<int>(argv.size()), argv.data(), out, err), c.outcome);
    // A rejected line must name the faulty option on the error stream. What it leaves in the
    // globals is not checked.
    if (c.outcome == kOptionsRejected) {
        EXPECT_NE(err.str().find(c.warning), std::string::npos) << err.str();
        return;
    }
    EXPECT_EQ(agent.GetTeamName(), c.team);
    EXPECT_EQ(agent.GetPlayID(), c.unum);
    EXPECT_DOUBLE_EQ(agent.GetBeamPos().x(), c.x);
    EXPECT_DOUBLE_EQ(agent.GetBeamPos().y(), c.y);
    // The third component of the beam position is the rotation, not a height.
    EXPECT_DOUBLE_EQ(agent.GetBeamPos().z(), c.r);
    // Numbers are read from the front, so "--delay= 2.5ms" counts as 2.5.
    EXPECT_FLOAT_EQ(agent.delayTime, c.delay);
    EXPECT_EQ(agentConnection.host, c.host);
    EXPECT_EQ(agentConnection.port, c.port);
    EXPECT_EQ(agent.syncMode, c.sync);
    // A row without a warning demands complete silence, so a new message for a valid option would
    // fail here.
    if (*c.warning)
        EXPECT_NE(err.str().find(c.warning), std::string::npos) << err.str();
    else
        EXPECT_EQ(err.str(), "");
}

// Has to equal the address set in SetUp, since rows without a host option expect it unchanged.
const std::string kHost = "127.0.0.1";
// The start positions below follow the standard 21 m field with 2.1 m goals
// and a 0.042 m ball, worked in single precision like the player does.
const double kGoalie = -10.5;

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReadOptionsTable,
    ::testing::Values(
        OptionsCase{"NoArguments", {}, kOptionsStart, "KVTN", 1, 0, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumOneStandsInGoal", {"--Unum=1"}, kOptionsStart, "KVTN", 1, kGoalie, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumTwoTakesTheKickOff", {"--Unum=2"}, kOptionsStart, "KVTN", 2, -0.042f / 2, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumThree", {"--Unum=3"}, kOptionsStart, "KVTN", 3, -7.5, -2.1f / 2, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumFour", {"--Unum=4"}, kOptionsStart, "KVTN", 4, -3.5, 1, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumFive", {"--Unum=5"}, kOptionsStart, "KVTN", 5, -3, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumSix", {"--Unum=6"}, kOptionsStart, "KVTN", 6, -2, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumSevenGoesToTheGoalLine", {"--Unum=7"}, kOptionsStart, "KVTN", 7, kGoalie, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumZero", {"--Unum=0"}, kOptionsStart, "KVTN", 0, kGoalie, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"BeamAfterUnumWins", {"--Unum=3", "--beam=-1,2,90"}, kOptionsStart, "KVTN", 3, -1, 2, 90, 0, kHost, 3100, false, ""},
        OptionsCase{"BeamBeforeUnumWins", {"--beam=-1,2,90", "--Unum=3"}, kOptionsStart, "KVTN", 3, -1, 2, 90, 0, kHost, 3100, false, ""},
        OptionsCase{"BeamFourthFieldIgnored", {"--beam=1.5,-2,45,9"}, kOptionsStart, "KVTN", 1, 1.5, -2, 45, 0, kHost, 3100, false, ""},
        OptionsCase{"EmptyHostStopsReading", {"--host=", "--Unum=5"}, kOptionsStart, "KVTN", 1, 0, 0, 0, 0, kHost, 3100, false, "--host="},
        OptionsCase{"EmptyTeamStopsReading", {"--team=", "--Unum=5"}, kOptionsStart, "KVTN", 1, 0, 0, 0, 0, kHost, 3100, false, "--team"},
        OptionsCase{"BareTeamStopsReading", {"--Unum=4", "--team", "--delay=3"}, kOptionsStart, "KVTN", 4, -3.5, 1, 0, 0, kHost, 3100, false, "--team"},
        OptionsCase{"TeamSkipsSevenCharacters", {"--teamXname"}, kOptionsStart, "name", 1, 0, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"LowerCaseUnumIgnored", {"--unum=4"}, kOptionsStart, "KVTN", 1, 0, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"LaterOptionOverrides", {"--team=A", "--host=h1", "--team=B", "--host=h2"}, kOptionsStart, "B", 1, 0, 0, 0, 0, "h2", 3100, false, ""},
        OptionsCase{"NumbersReadFromTheFront", {"--Unum=7abc", "--delay= 2.5ms"}, kOptionsStart, "KVTN", 7, kGoalie, 0, 0, 2.5f, kHost, 3100, false, ""},
        OptionsCase{"PortAndSync", {"--port=3333", "--sync", "--delay=5"}, kOptionsStart, "KVTN", 1, 0, 0, 0, 5, kHost, 3333, true, ""},
        OptionsCase{"HelpStopsBeforeConnecting", {"--help", "--Unum=5"}, kOptionsHelp, "KVTN", 1, 0, 0, 0, 0, kHost, 3100, false, ""},
        OptionsCase{"UnumNotANumber", {"--Unum=abc"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--Unum="},
        OptionsCase{"DelayNotANumber", {"--delay=x5"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--delay="},
        OptionsCase{"BeamTooFewFields", {"--beam=1,2"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--beam="},
        OptionsCase{"BeamEmptyField", {"--beam=1,,2"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--beam="},
        OptionsCase{"PortOutOfRange", {"--port=70000"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--port="},
        OptionsCase{"PortNotANumber", {"--port=http"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--port="},
        OptionsCase{"RecordFileUnwritable", {"--record=/no-such-folder/rec.txt"}, kOptionsRejected, "", 0, 0, 0, 0, 0, "", 0, false, "--record="}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(PrintHelp, OneLinePerOption) {
    // Each option must begin its own line after two blanks. The leading line break in the search
    // text also means that some line has to stand above the first option.
    std::ostringstream out;
    PrintHelp(out);
    for (const char* option : {"--help", "--host=", "--Unum=", "--beam=", "--team", "--delay=", "--port=", "--sync",
                               "--record=", "--field="})
        EXPECT_NE(out.str().find("\n  " + std::string(option)), std::string::npos) << option;
}

// The field size goes to the world model; a start position chosen by the
// uniform number follows the field whichever of the two options comes first.
TEST(ReadOptionsField, SetsTheFieldAndTheNumbersStartPosition) {
    // The position columns follow the field: number 1 stands at minus half the length, so 30 gives
    // -15. Number 3 stands three metres in front of that at -12, with y at minus half the goal
    // width, -1.05 or -1.5. Number 4 keeps -3.5 and 1 on both fields, and an explicit --beam is
    // left as given.
    struct Case {
        std::vector<std::string> args;
        OptionsOutcome outcome;
        float length, width, goalWidth;
        double x, y;  // start position
    };
    // clang-format off
    const Case cases[] = {
        {{"--Unum=1"},                              kOptionsStart,    21, 14, 2.1f, -10.5, 0},
        {{"--field=30x20", "--Unum=1"},             kOptionsStart,    30, 20, 2.1f, -15, 0},
        {{"--Unum=1", "--field=30x20"},             kOptionsStart,    30, 20, 2.1f, -15, 0},
        {{"--Unum=3", "--field=30x20"},             kOptionsStart,    30, 20, 2.1f, -12, -2.1f / 2},
        {{"--Unum=3", "--field=30x20x3"},           kOptionsStart,    30, 20, 3,    -12, -1.5},
        {{"--Unum=4", "--field=30x20"},             kOptionsStart,    30, 20, 2.1f, -3.5, 1},
        {{"--beam=-1,2,0", "--Unum=1", "--field=30x20"}, kOptionsStart, 30, 20, 2.1f, -1, 2},
        {{"--field=30x20"},                         kOptionsStart,    30, 20, 2.1f, 0, 0},
        {{"--field=30x20", "--field=21x14"},        kOptionsStart,    21, 14, 2.1f, 0, 0},
        {{"--field=30"},                            kOptionsRejected, 21, 14, 2.1f, 0, 0},
        {{"--field=30x20x25"},                      kOptionsRejected, 21, 14, 2.1f, 0, 0},
        {{"--field=", "--Unum=1"},                  kOptionsStart,    21, 14, 2.1f, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        agent = Agent();
        // The field size lives in the global world model and would otherwise carry over from the
        // case before.
        wm.SetFieldSize(kStandardField);
        std::vector<std::string> store{"agent"};
        store.insert(store.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (auto& a : store) argv.push_back(a.data());
        std::ostringstream out, err;
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        // Adds the whole command line to any failure message, as the rows have no names.
        SCOPED_TRACE(line);
        EXPECT_EQ(ReadOptions(static_cast<int>(argv.size()), argv.data(), out, err), c.outcome);
        if (c.outcome == kOptionsRejected) {
            EXPECT_NE(err.str().find("--field="), std::string::npos) << err.str();
        }
        // Checked for rejected lines too: those rows expect the standard 21 by 14 field with its
        // 2.1 goal, so a bad --field value must not leave a half-applied size behind.
        EXPECT_EQ(wm.GetFieldLength(), c.length);
        EXPECT_EQ(wm.GetFieldWidth(), c.width);
        EXPECT_EQ(wm.GetGoalWidth(), c.goalWidth);
        // The start position has no meaning after a rejection, so it is compared only for the
        // other outcomes.
        if (c.outcome == kOptionsRejected) continue;
        EXPECT_DOUBLE_EQ(agent.GetBeamPos().x(), c.x);
        EXPECT_DOUBLE_EQ(agent.GetBeamPos().y(), c.y);
    }
    // Gives later tests the standard field again, since the last row need not leave it that way.
    wm.SetFieldSize(kStandardField);
}

TEST(ReadOptions, BaselineTurnsOffWhatKeepsTheRobotOnItsFeet) {
    // The behavior object is global too. It is renewed first so that the check of the default
    // below doesn't depend on earlier tests.
    behavior = SoccerbotBehavior();
    EXPECT_TRUE(behavior.keepOnFeet);
    // Named strings are needed because argv wants writable characters, which literals don't offer.
    std::string name = "agent", baseline = "--baseline", unum = "--Unum=4";
    char* argv[] = {name.data(), baseline.data(), unum.data()};
    std::ostringstream out, err;
    EXPECT_EQ(ReadOptions(3, argv, out, err), kOptionsStart);
    EXPECT_FALSE(behavior.keepOnFeet);
    // The number comes after --baseline on the line, so this shows that reading goes on past the
    // switch.
    EXPECT_EQ(agent.GetPlayID(), 4);
    PrintHelp(out);
    EXPECT_NE(out.str().find("\n  --baseline"), std::string::npos);
    // Without this, later tests would run with keepOnFeet switched off.
    behavior = SoccerbotBehavior();
}

// The 0.7 servers want several robot types in a team of eleven; 0.6.5 knows
// only the plain NAO, which stays the scene without the option.
TEST(ReadOptionsType, ChoosesTheScene) {
    // The number has a default, so rows that don't depend on it can leave it out; the --type=auto
    // rows each give their own.
    struct Case {
        const char* arg;
        OptionsOutcome outcome;
        const char* scene;
        const char* number = "--Unum=3";
    };
    // Types 0 to 4 are accepted, and the value must be a number to its last character: "2x" is
    // rejected, unlike "--Unum=7abc", which is read as 7. Type 0 still names the hetero scene, so
    // it is not the same as leaving the option out. Under auto, number 12 lies past the team of
    // eleven and gets type 0.
    const Case cases[] = {
        {"--delay=0", kOptionsStart, "(scene rsg/agent/nao/nao.rsg)"},
        {"--type=0", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 0)"},
        {"--type=4", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 4)"},
        {"--type=5", kOptionsRejected, ""},
        {"--type=-1", kOptionsRejected, ""},
        {"--type=2x", kOptionsRejected, ""},
        {"--type=two", kOptionsRejected, ""},
        // By number: seven of type 0, two each of types 2 and 4.
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 0)", "--Unum=1"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 0)", "--Unum=7"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 2)", "--Unum=8"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 2)", "--Unum=9"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 4)", "--Unum=10"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 4)", "--Unum=11"},
        {"--type=auto", kOptionsStart, "(scene rsg/agent/nao/nao_hetero.rsg 0)", "--Unum=12"},
    };
    for (const Case& c : cases) {
        agent = Agent();
        std::string arg = c.arg, number = c.number;
        std::string name = "agent";
        // The number stands before the type, so it is already set when --type=auto is read. The
        // opposite order is not covered here.
        char* argv[] = {name.data(), number.data(), arg.data()};
        std::ostringstream out, err;
        EXPECT_EQ(ReadOptions(3, argv, out, err), c.outcome) << c.arg;
        if (c.outcome == kOptionsRejected) {
            EXPECT_NE(err.str().find("--type="), std::string::npos) << err.str();
        } else {
            // The choice is checked through the scene message the agent would send, not through a
            // stored type.
            EXPECT_EQ(agent.CreateAgent(), c.scene) << c.arg;
        }
    }
    // Drops the type chosen by the last row, so later tests get the plain scene again.
    agent = Agent();
}

}  // namespace
