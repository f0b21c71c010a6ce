// A whole team: start.sh starts one player process per uniform number
// against a server, kill.sh stops exactly those, and the installed team
// folder does the same without the source tree.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_peer.h"

namespace {

const std::string kScene = "(scene rsg/agent/nao/nao.rsg)";
const std::string kBinDir = std::filesystem::path(KVTN_AGENT_BIN).parent_path().string();

// Accepts count players, each of which must begin with its scene request.
// Every connection is a player: start.sh finds out whether the server
// answers by starting player 1, not by a probe of its own.
std::vector<ScriptedConnection*> AcceptPlayers(ScriptedPeer& server, std::size_t count) {
    std::vector<ScriptedConnection*> players;
    while (players.size() < count && server.Accept(10000)) {
        ScriptedConnection& c = server.Player(server.Players() - 1);
        std::string first;
        EXPECT_TRUE(c.ReadBytes(first, 4 + kScene.size(), 10000));
        EXPECT_EQ(first, ScriptedPeer::Frame(kScene));
        players.push_back(&c);
    }
    return players;
}

// Takes every player through its first eleven messages and returns the
// uniform numbers and team names they registered with.
std::multiset<std::string> Registrations(const std::vector<ScriptedConnection*>& players) {
    const auto msgs = FixtureMessages("a_stand", 11);
    std::multiset<std::string> inits;
    for (ScriptedConnection* c : players) {
        for (const auto& m : msgs) EXPECT_TRUE(c->SendMessage(m));
        std::string init;
        EXPECT_TRUE(c->ReadMessage(init));
        inits.insert(init);
    }
    return inits;
}

std::vector<pid_t> RecordedPids(const std::string& file) {
    std::ifstream in(file);
    std::vector<pid_t> pids;
    for (pid_t pid; in >> pid;) pids.push_back(pid);
    return pids;
}

// Gone, or only a zombie waiting for a parent that is not ours to reap.
bool Running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const auto close = line.rfind(')');
    return close != std::string::npos && line.substr(close + 2, 1) != "Z";
}

void ExpectTeamStartsAndStops(const std::string& scripts, std::vector<std::string> env, const std::string& runDir,
                              int count, const std::string& team) {
    ScriptedPeer server;
    env.push_back("KVTN_START_PAUSE=0.05");
    ChildProcess start("/bin/bash",
                       {scripts + "/start.sh", "127.0.0.1", std::to_string(server.Port()), team, std::to_string(count)},
                       false, env);
    const std::string dir = runDir.empty() ? start.dir : runDir;
    const auto players = AcceptPlayers(server, count);
    ASSERT_EQ(players.size(), std::size_t(count)) << start.Stderr();
    int status = -1;
    ASSERT_TRUE(start.Wait(10000, status));
    EXPECT_EQ(status, 0) << start.Stderr();
    EXPECT_NE(start.Stdout().find("started " + std::to_string(count) + " players of team " + team), std::string::npos)
        << start.Stdout();

    std::multiset<std::string> expected;
    for (int unum = 1; unum <= count; ++unum)
        expected.insert("(init (unum " + std::to_string(unum) + ")(teamname " + team + "))");
    EXPECT_EQ(Registrations(players), expected);
    EXPECT_TRUE(std::filesystem::exists(dir + "/Log/player1.out"));

    const auto pids = RecordedPids(dir + "/players.pid");
    ASSERT_EQ(pids.size(), std::size_t(count));
    ChildProcess stop("/bin/bash", {scripts + "/kill.sh"}, false, {"KVTN_RUN_DIR=" + dir});
    ASSERT_TRUE(stop.Wait(10000, status));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(stop.Stdout(), "stopped " + std::to_string(count) + " players\n");
    for (ScriptedConnection* c : players) EXPECT_TRUE(c->ClosedByPlayer(5000));
    for (pid_t pid : pids) EXPECT_FALSE(Running(pid)) << "player " << pid << " still runs";
    EXPECT_FALSE(std::filesystem::exists(dir + "/players.pid"));
}

TEST(Team, StartShStartsConsecutiveNumbersAndKillShStopsThem) {
    // The run folder is start.sh's own working directory, a fresh one.
    ExpectTeamStartsAndStops(KVTN_SOURCE_DIR, {"KVTN_BIN_DIR=" + kBinDir, "KVTN_RUN_DIR=."}, "", 3, "Blue");
}

TEST(Team, KillShLeavesAlonePidsThatAreNotPlayers) {
    // A recorded id that now belongs to some other program must survive.
    ChildProcess bystander("/bin/sleep", {"30"}, false);
    ASSERT_TRUE(bystander.Started());
    {
        std::ofstream pids(bystander.dir + "/players.pid");
        pids << bystander.pid << "\n";
    }
    ChildProcess stop("/bin/bash", {std::string(KVTN_SOURCE_DIR) + "/kill.sh"}, false,
                      {"KVTN_RUN_DIR=" + bystander.dir});
    int status = -1;
    ASSERT_TRUE(stop.Wait(10000, status));
    EXPECT_EQ(stop.Stdout(), "stopped 0 players\n");
    EXPECT_TRUE(Running(bystander.pid));
}

TEST(Team, InstalledFolderHoldsTheTeamAndRunsWithoutSources) {
    ChildProcess holder("/bin/true", {}, false);
    const std::string prefix = holder.dir + "/team";
    ChildProcess install("/usr/bin/env", {"cmake", "--install", kBinDir, "--prefix", prefix}, false);
    int status = -1;
    ASSERT_TRUE(install.Wait(30000, status));
    ASSERT_EQ(status, 0) << install.Stderr();

    std::set<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(prefix)) files.insert(e.path().filename().string());
    std::set<std::string> expected{"README.md", "agent", "kill.sh", "match_observer", "scripts", "start.sh"};
#ifdef KVTN_PRACTICE_BIN
    expected.insert("practice_field");
#endif
    EXPECT_EQ(files, expected);
    // start.sh builds, starts and stops the real simulator through these.
    for (const char* script : {"scripts/simulator.sh", "scripts/setup.sh"})
        EXPECT_TRUE(std::filesystem::exists(prefix + "/" + script)) << script;

    // No KVTN_BIN_DIR or KVTN_RUN_DIR: the folder's own binary, logs beside it.
    ExpectTeamStartsAndStops(prefix, {}, prefix, 2, "KVTN");

    // An opponent started from the same folder keeps logs and ids of its own,
    // and kill.sh stops both teams.
    ScriptedPeer server;
    std::vector<ScriptedConnection*> players;
    for (const char* team : {"KVTN", "OTHER"}) {
        ChildProcess start("/bin/bash", {prefix + "/start.sh", "127.0.0.1", std::to_string(server.Port()), team, "2"},
                           false, {"KVTN_START_PAUSE=0.05"});
        const auto joined = AcceptPlayers(server, 2);
        players.insert(players.end(), joined.begin(), joined.end());
        ASSERT_TRUE(start.Wait(10000, status));
        EXPECT_EQ(status, 0) << start.Stderr();
    }
    ASSERT_EQ(players.size(), 4u);
    EXPECT_EQ(Registrations(players),
              (std::multiset<std::string>{"(init (unum 1)(teamname KVTN))", "(init (unum 2)(teamname KVTN))",
                                          "(init (unum 1)(teamname OTHER))", "(init (unum 2)(teamname OTHER))"}));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/Log/msg1"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "/teams/OTHER/Log/msg1"));
    ChildProcess stop("/bin/bash", {prefix + "/kill.sh"}, false);
    ASSERT_TRUE(stop.Wait(10000, status));
    EXPECT_EQ(stop.Stdout(), "stopped 4 players\n");
    for (ScriptedConnection* c : players) EXPECT_TRUE(c->ClosedByPlayer(5000));
}

// Against a running 0.7.1 server the players are told its field, and each
// asks for the robot type that lets all eleven into the team there: seven
// of type 0, two each of types 2 and 4.
TEST(Team, StartShTellsThePlayersOfA071ServerItsFieldAndTheirRobotTypes) {
    ScriptedPeer server;
    ChildProcess start("/bin/bash",
                       {std::string(KVTN_SOURCE_DIR) + "/start.sh", "--simulator=0.7.1", "127.0.0.1",
                        std::to_string(server.Port()), "Blue", "11"},
                       false, {"KVTN_BIN_DIR=" + kBinDir, "KVTN_RUN_DIR=.", "KVTN_START_PAUSE=0.05"});
    std::multiset<std::string> scenes;
    while (scenes.size() < 11 && server.Accept(10000)) {
        std::string payload;
        EXPECT_TRUE(server.Player(server.Players() - 1).ReadMessage(payload, 10000));
        scenes.insert(payload);
    }
    int status = -1;
    ASSERT_TRUE(start.Wait(10000, status));
    EXPECT_EQ(status, 0) << start.Stderr();
    std::multiset<std::string> expected;
    for (int type : {0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4})
        expected.insert("(scene rsg/agent/nao/nao_hetero.rsg " + std::to_string(type) + ")");
    EXPECT_EQ(scenes, expected);
    for (int unum = 1; unum <= 11; ++unum) {
        const std::string console = "Log/player" + std::to_string(unum) + ".out";
        std::string text;
        for (int i = 0; i < 500 && text.find("field:") == std::string::npos; ++i) {
            usleep(10000);
            std::ifstream in(start.dir + "/" + console);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        EXPECT_NE(text.find("field:30x20 (from the command line)"), std::string::npos) << console << ": " << text;
    }
    ChildProcess stop("/bin/bash", {std::string(KVTN_SOURCE_DIR) + "/kill.sh"}, false, {"KVTN_RUN_DIR=" + start.dir});
    ASSERT_TRUE(stop.Wait(10000, status));
    EXPECT_EQ(stop.Stdout(), "stopped 11 players\n");
}

TEST(Team, StartShRefusesWhenNothingAnswersOnAGivenAddress) {
    int port;
    {
        ScriptedPeer probe;  // a port that was free a moment ago, now closed
        port = probe.Port();
    }
    // Another loopback address than 127.0.0.1 stands for another machine:
    // start.sh starts a simulator of its own only on this one.
    ChildProcess start("/bin/bash", {std::string(KVTN_SOURCE_DIR) + "/start.sh", "127.0.0.2", std::to_string(port)},
                       false, {"KVTN_BIN_DIR=" + kBinDir, "KVTN_RUN_DIR=."});
    int status = -1;
    ASSERT_TRUE(start.Wait(10000, status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(start.Stderr().find("no simulator answers on 127.0.0.2:" + std::to_string(port)), std::string::npos)
        << start.Stderr();
    EXPECT_FALSE(start.FileExists("players.pid"));
}

#ifdef KVTN_PRACTICE_BIN
// Waits for the practice field's first line and returns the port it names.
int FieldPort(const ChildProcess& field) {
    for (int i = 0; i < 500; ++i) {
        const std::string out = field.Stdout();
        const std::string head = "listening on port ";
        const auto end = out.find('\n');
        if (end != std::string::npos && out.rfind(head, 0) == 0) return std::stoi(out.substr(head.size()));
        usleep(10000);
    }
    return 0;
}

TEST(Team, EveryPlayerStartShStartsRegistersOnThePracticeField) {
    ChildProcess field(KVTN_PRACTICE_BIN, {"--port=0", "--players=3", "--lockstep", "--cycles=60", "--report"}, false);
    const int port = FieldPort(field);
    ASSERT_GT(port, 0) << field.Stderr();
    ChildProcess start("/bin/bash",
                       {std::string(KVTN_SOURCE_DIR) + "/start.sh", "127.0.0.1", std::to_string(port), "Blue", "3"},
                       false, {"KVTN_BIN_DIR=" + kBinDir, "KVTN_RUN_DIR=.", "KVTN_START_PAUSE=0.05"});
    int status = -1;
    ASSERT_TRUE(start.Wait(10000, status));
    EXPECT_EQ(status, 0) << start.Stderr();
    ASSERT_TRUE(field.Wait(30000, status));
    EXPECT_EQ(status, 0);
    const std::string report = field.Stdout();
    for (const char* who : {"team Blue number 1,", "team Blue number 2,", "team Blue number 3,"})
        EXPECT_NE(report.find(who), std::string::npos) << report;
    EXPECT_EQ(report.find("never registered"), std::string::npos) << report;
}

TEST(Team, WithoutASimulatorStartShPlaysAPracticeGame) {
    // The practice game is start.sh's answer to an empty default address
    // where no simulator is built and no source of one is found.
    if (ScriptedPeer::SomethingListensOn(3100)) GTEST_SKIP() << "something answers on 127.0.0.1:3100";
    ChildProcess start("/bin/bash", {std::string(KVTN_SOURCE_DIR) + "/start.sh"}, false,
                       {"KVTN_BIN_DIR=" + kBinDir, "KVTN_RUN_DIR=.", "KVTN_SIM_HOME=/nonexistent/kvtn-simulator",
                        "KVTN_SIM_SOURCE=/nonexistent/rcssserver3d-src.tar.xz"});
    int status = -1;
    ASSERT_TRUE(start.Wait(110000, status)) << "the practice game did not end";
    EXPECT_EQ(status, 0) << start.Stderr();
    const std::string out = start.Stdout();
    EXPECT_NE(out.find("No simulator answers on 127.0.0.1:3100"), std::string::npos) << out;
    EXPECT_NE(out.find("scripts/simulator.sh build SOURCE"), std::string::npos) << out;
    EXPECT_NE(out.find("practice field: 3000 cycles, lock-step, 3 player(s)"), std::string::npos) << out;
    for (int unum = 1; unum <= 3; ++unum) {
        const std::string n = std::to_string(unum);
        EXPECT_NE(out.find("team KVTN number " + n + ","), std::string::npos) << out;
        EXPECT_NE(out.find("player " + n + ": team:KVTN playerID:" + n + " "), std::string::npos) << out;
    }
    EXPECT_EQ(out.find("did not"), std::string::npos) << out;
    EXPECT_FALSE(start.FileExists("players.pid"));
}
#endif

}  // namespace
