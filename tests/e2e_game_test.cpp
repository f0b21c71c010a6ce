// The real player taken through registration into play against the
// practice field, replaying recorded server traffic and in the field's own
// simulated game. Whatever the player decides, the shape of every reply in
// play is fixed: an optional beam first (only while beaming is allowed),
// then one motion text of 20 or 22 joint commands, then at most one say.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "perception/types.h"
#include "tests/support/fixtures.h"
#include "tests/support/practice_game.h"

namespace {

// The first message a player answers with its game reply, counted from 1.
constexpr int kFirstPlayCycle = 17;

// The top-level commands of a reply: "(he1 0.5)(say x)" gives two.
std::vector<std::string> Commands(const std::string& payload) {
    std::vector<std::string> out;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < payload.size(); ++i) {
        if (payload[i] == '(') {
            if (depth++ == 0) start = i;
        } else if (payload[i] == ')' && --depth == 0) {
            out.push_back(payload.substr(start, i + 1 - start));
        }
    }
    return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Checks one reply in play; empty when it is well formed, else the fault.
std::string ReplyFault(const std::string& payload, bool beamAllowed) {
    static const std::set<std::string> kEffectors = [] {
        std::set<std::string> names;
        for (const JointNames& j : kJointNames) names.insert(j.effector);
        return names;
    }();
    const std::vector<std::string> commands = Commands(payload);
    std::string joined;
    for (const std::string& c : commands) joined += c;
    if (joined != payload) return "text outside the commands";
    std::size_t first = 0, last = commands.size();
    if (first < last && StartsWith(commands[first], "(beam ")) {
        if (!beamAllowed) return "beam outside the stoppages";
        ++first;
    }
    if (first < last && StartsWith(commands[last - 1], "(say ")) --last;
    std::set<std::string> joints;
    for (std::size_t i = first; i < last; ++i) {
        const std::string& c = commands[i];
        const std::size_t space = c.find(' ');
        const std::string name = c.substr(1, space == std::string::npos ? 0 : space - 1);
        if (!kEffectors.count(name)) return "not a joint command in the middle: " + c;
        if (!joints.insert(name).second) return "joint commanded twice: " + name;
        char* end = nullptr;
        const std::string value = c.substr(space + 1, c.size() - space - 2);
        std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0') return "speed is not a number: " + c;
    }
    if (joints.size() != 20 && joints.size() != 22) return std::to_string(joints.size()) + " joint commands";
    return "";
}

bool IsStoppage(const std::string& mode) {
    return mode == "BeforeKickOff" || mode == "Goal_Left" || mode == "Goal_Right";
}

// The play mode a recorded message carries.
std::string ModeOf(const std::string& message) {
    const std::size_t at = message.find("(pm ");
    if (at == std::string::npos) return "";
    return message.substr(at + 4, message.find(')', at) - at - 4);
}

std::map<int, std::vector<RecordedReply>> ByPlayer(const std::vector<RecordedReply>& record) {
    std::map<int, std::vector<RecordedReply>> players;
    for (const RecordedReply& r : record) players[r.player].push_back(r);
    return players;
}

// The replies of one player in play: one per cycle from the first play
// cycle to the last, each well formed; a beam only in the first cycle of a
// stoppage. Returns the beam cycles and the say texts for further checks.
void CheckPlay(const std::vector<RecordedReply>& replies, int lastCycle, const std::function<std::string(int)>& modeAt,
               std::vector<int>& beams, std::vector<std::string>& says) {
    // Only play cycles: the field waits for a player that answered the
    // cycle before, but gives one still registering (silent in some cycles)
    // a single real-time cycle, so on a loaded machine a late registration
    // reply can land in the next cycle beside that cycle's own.
    std::map<int, std::string> byCycle;
    for (const RecordedReply& r : replies) {
        if (r.cycle < kFirstPlayCycle) continue;
        EXPECT_TRUE(byCycle.emplace(r.cycle, r.payload).second) << "two replies to cycle " << r.cycle;
    }
    for (int c = kFirstPlayCycle; c <= lastCycle; ++c) {
        auto it = byCycle.find(c);
        ASSERT_NE(it, byCycle.end()) << "no reply to cycle " << c;
        const std::string mode = modeAt(c);
        const std::string fault = ReplyFault(it->second, IsStoppage(mode));
        ASSERT_EQ(fault, "") << "cycle " << c << " (" << mode << "): " << it->second;
        const std::vector<std::string> commands = Commands(it->second);
        if (StartsWith(commands.front(), "(beam ")) {
            EXPECT_FALSE(IsStoppage(modeAt(c - 1)) && c > kFirstPlayCycle)
                << "beam again in the same stoppage, cycle " << c;
            beams.push_back(c);
        }
        if (StartsWith(commands.back(), "(say ")) says.push_back(commands.back());
    }
}

struct ReplayCase {
    const char* set;
    const char* number;
};

TEST(E2eGame, ReplayedServerTrafficGetsWellFormedReplies) {
    const ReplayCase cases[] = {
        {"c_three_kvtn2", "2"},  // sees the ball, a teammate and an opponent
        {"d_right_kvtn2", "2"},  // plays from the right
        {"b_fall", "2"},         // falls over in play and lies on its back
    };
    for (const ReplayCase& c : cases) {
        SCOPED_TRACE(c.set);
        const std::vector<std::string> lines = FixtureMessages(c.set);
        int openPlay = 0;
        for (std::size_t i = kFirstPlayCycle - 1; i < lines.size(); ++i) openPlay += !IsStoppage(ModeOf(lines[i]));
        ASSERT_GT(openPlay, 50);
        PracticeGame game(
            {"--replay=" + FixtureMessagesFile(c.set), "--lockstep", "--cycles=" + std::to_string(lines.size())});
        ASSERT_GT(game.port, 0);
        game.AddPlayer({std::string("--Unum=") + c.number});
        ASSERT_EQ(game.Finish(60), 0) << game.FieldOutput();
        auto players = ByPlayer(game.Record());
        ASSERT_EQ(players.size(), 1u);

        std::vector<int> beams;
        std::vector<std::string> says;
        CheckPlay(
            players.begin()->second, int(lines.size()),
            [&](int cycle) { return cycle >= 1 ? ModeOf(lines[cycle - 1]) : std::string(); }, beams, says);
        // Placed once, on the first cycle of play, which is before kick-off.
        EXPECT_EQ(beams, std::vector<int>{kFirstPlayCycle});
        // Every cycle of open play ends with the role's say; the stoppages
        // say nothing.
        EXPECT_EQ(int(says.size()), openPlay);
    }
}

TEST(E2eGame, SimulatedGameAfterAGoalPlacesEveryoneAgain) {
    // Kick-off after 40 cycles; a goal at cycle 150 stops play for 20.
    const std::vector<std::pair<std::string, int>> schedule = {
        {"BeforeKickOff", 40}, {"KickOff_Left", 10}, {"PlayOn", 100}, {"Goal_Left", 20}, {"PlayOn", -1}};
    std::string modes;
    for (const auto& [mode, cycles] : schedule) {
        modes += (modes.empty() ? "" : ",") + mode + (cycles > 0 ? ":" + std::to_string(cycles) : "");
    }
    auto modeAt = [&](int cycle) {
        int start = 1;
        for (const auto& [mode, cycles] : schedule) {
            if (cycles < 0 || cycle < start + cycles) return mode;
            start += cycles;
        }
        return schedule.back().first;
    };
    const int cycles = 260;
    // Six players: the goalie, and field players that rank themselves into
    // every attacking and defending role from what they see.
    const std::vector<std::string> numbers = {"1", "2", "3", "4", "5", "6"};
    PracticeGame game({"--players=" + std::to_string(numbers.size()), "--lockstep",
                       "--cycles=" + std::to_string(cycles), "--modes=" + modes});
    ASSERT_GT(game.port, 0);
    for (const std::string& number : numbers) game.AddPlayer({"--Unum=" + number});
    ASSERT_EQ(game.Finish(60), 0) << game.FieldOutput();

    auto players = ByPlayer(game.Record());
    ASSERT_EQ(players.size(), numbers.size());
    for (const auto& [index, replies] : players) {
        std::string number;
        for (const RecordedReply& r : replies) {
            const std::size_t at = r.payload.find("(unum ");
            if (at != std::string::npos) number = r.payload.substr(at + 6, r.payload.find(')', at) - at - 6);
        }
        SCOPED_TRACE("player " + number);
        std::vector<int> beams;
        std::vector<std::string> says;
        CheckPlay(replies, cycles, modeAt, beams, says);
        // Placed before kick-off and again in the first cycle after the goal.
        EXPECT_EQ(beams, (std::vector<int>{kFirstPlayCycle, 151}));
        if (number == "1") {
            EXPECT_TRUE(says.empty()) << "the goalie keeps quiet";
        } else {
            // Every field player reports: the vanguard its code, the
            // supporting and defending roles an empty message.
            EXPECT_EQ(int(says.size()), cycles - 40 - 20);
            for (const std::string& say : says) {
                EXPECT_TRUE(say == "(say )" || StartsWith(say, ("(say sk" + number + "IL").c_str())) << say;
            }
        }
    }
}

}  // namespace
