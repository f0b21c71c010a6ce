// The match_observer binary against a scripted monitor port that plays back
// real recorded monitor traffic: the trainer commands it sends, how it ends,
// its exit statuses, its reports.
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/monitor_recordings.h"
#include "tests/support/scripted_peer.h"

namespace {

struct Session {
    explicit Session(std::vector<std::string> options) {
        options.push_back("--port=" + std::to_string(server.Port()));
        observer = std::make_unique<ChildProcess>(KVTN_OBSERVER_BIN, options, false);
        EXPECT_TRUE(server.Accept()) << observer->Stderr();
    }
    // Every message of the recording, then `repeats` more copies of its last
    // one: a partial update that changes nothing keeps the scene going.
    // `count` messages of it only, when given, the last of them repeated.
    void Play(const std::string& name, int repeats = 0, std::size_t count = 0) {
        auto messages = MonitorRecording(name);
        if (count > 0 && count < messages.size()) messages.resize(count);
        ASSERT_FALSE(messages.empty());
        std::string bytes;
        for (const std::string& m : messages) bytes += ScriptedPeer::Frame(m);
        for (int i = 0; i < repeats; ++i) bytes += ScriptedPeer::Frame(messages.back());
        if (server.Send(bytes)) return;
        // An observer whose game ends at the kick-off (--duration=0) may be
        // gone before it has read all of the scene: a send cut short is a
        // fault only while it still runs.
        ended = observer->Wait(2000, endStatus);
        EXPECT_TRUE(ended) << "the send failed with the observer still running";
    }
    int Status(int timeoutMs = 10000) {
        if (ended) return endStatus;
        int status = -1;
        EXPECT_TRUE(observer->Wait(timeoutMs, status)) << "the observer did not end";
        return status;
    }
    ScriptedPeer server;
    std::unique_ptr<ChildProcess> observer;
    bool ended = false;
    int endStatus = -1;
};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ObserverRun, AServerThatClosesEarlyGetsTheReportSoFarAndStatusThree) {
    Session s({"--json=report.json"});
    s.Play("register");
    s.server.CloseConnection();
    EXPECT_EQ(s.Status(), 3);
    const std::string out = s.observer->Stdout();
    EXPECT_TRUE(Has(out, "ended (closed)")) << out;
    EXPECT_TRUE(Has(out, "left 2")) << out;
    EXPECT_TRUE(Has(out, "left 3")) << out;
    EXPECT_TRUE(Has(s.observer->Stderr(), "closed the connection")) << s.observer->Stderr();
    const std::string json = s.observer->ReadFile("report.json");
    for (const char* field : {"\"field\": {\"length\": 21.000, \"width\": 14.000, \"goal_width\": 2.100}",
                              "\"end\": \"closed\"",
                              "\"game_time\"",
                              "\"wall_time\"",
                              "\"real_time_factor\"",
                              "\"score\": {\"left\": 0, \"right\": 0}",
                              "\"goals\": []",
                              "{\"side\": \"left\", \"unum\": 2, \"falls\": 0, \"fall_log\": [], \"getups\": []",
                              "\"seconds_lying\"",
                              "\"seconds_observed\"",
                              "\"distance\"",
                              "\"first_ball_reach\": null",
                              "\"lying_at_end\": false",
                              "\"left\": {\"robots\": 2, \"falls\": 0, \"falls_per_robot_minute\"",
                              "\"lying_share\"",
                              "\"getup_median\"",
                              "\"getup_worst\"",
                              "\"longest_lying\"",
                              "\"right\": {\"robots\": 0",
                              "\"name\": \"KVTN\""}) {
        EXPECT_TRUE(Has(json, field)) << field << "\n" << json;
    }
}

TEST(ObserverRun, ItWaitsForTheRobotsPlacesOneAndKicksOff) {
    Session s({"--wait-players=2", "--place=left:3:-4,1,0", "--ball=1,1", "--kickoff=Left", "--duration=0"});
    // Robot 3 registers at message 34 and must stand a second: the last
    // update again and again stands for a scene at rest.
    s.Play("register", 60);
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(agent (unum 3) (team Left) (move -90.0000 1.0000 0.3220 -90.0000))");
    ASSERT_TRUE(s.server.ReadMessage(message));
    EXPECT_EQ(message, "(ball (pos 1.0000 1.0000 0.0420))");
    ASSERT_TRUE(s.server.ReadMessage(message));
    EXPECT_EQ(message, "(agent (unum 3) (team Left) (pos -4.0000 1.0000 0.3220))");
    ASSERT_TRUE(s.server.ReadMessage(message));
    EXPECT_EQ(message, "(kickOff Left)");
    EXPECT_EQ(s.Status(), 0) << s.observer->Stderr();
    EXPECT_TRUE(Has(s.observer->Stdout(), "ended (duration)")) << s.observer->Stdout();
}

// The move stands the robot upright: a lying one goes to the beam's height,
// not to the height it lay at, or its legs would start in the ground.
TEST(ObserverRun, ALyingRobotIsPlacedAtTheBeamHeight) {
    Session s({"--place=left:2:-1,0,0@+1.8"});
    s.Play("fall");
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(agent (unum 2) (team Left) (move -90.0000 0.0000 0.4000 -90.0000))");
    ASSERT_TRUE(s.server.ReadMessage(message));
    EXPECT_EQ(message, "(agent (unum 2) (team Left) (pos -1.0000 0.0000 0.4000))");
    s.server.CloseConnection();
    EXPECT_EQ(s.Status(), 3);
}

// As the referee moves a robot: the "pos" alone, which keeps its pose, at
// the height given or at the one it has, lying or not.
TEST(ObserverRun, ADropMovesTheRobotInThePoseItHas) {
    Session s({"--drop=left:2:-1,-7.5,1@+1.8", "--drop=left:2:-1,-7.5@+1.9"});
    s.Play("fall");
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(agent (unum 2) (team Left) (pos -1.0000 -7.5000 1.0000))");
    ASSERT_TRUE(s.server.ReadMessage(message));
    EXPECT_EQ(message.rfind("(agent (unum 2) (team Left) (pos -1.0000 -7.5000 0.", 0), 0u) << message;
    s.server.CloseConnection();
    EXPECT_EQ(s.Status(), 3);
}

TEST(ObserverRun, APlacementOfARobotThatNeverComesIsGivenUpAndTheGameStarts) {
    Session s({"--place=left:9:-4,1,0", "--kickoff=Left", "--duration=0"});
    s.Play("register", 200);  // 5 s of waiting are 125 messages
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(kickOff Left)");
    EXPECT_EQ(s.Status(), 0);
    EXPECT_TRUE(Has(s.observer->Stderr(), "Left 9 is not on the field")) << s.observer->Stderr();
}

// A robot that fell landing may lie until play starts. Past the stand limit
// the game kicks off all the same: the fall recording's robot lies from its
// 40th message to its 150th.
TEST(ObserverRun, PastTheStandLimitTheGameStartsWithARobotLying) {
    Session s({"--wait-players=1", "--stand-limit=1", "--kickoff=Left", "--duration=0"});
    s.Play("fall", 60, 70);
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(kickOff Left)");
    EXPECT_EQ(s.Status(), 0) << s.observer->Stderr();
    EXPECT_TRUE(Has(s.observer->Stderr(), "0 standing (the stand limit is over)")) << s.observer->Stderr();
}

TEST(ObserverRun, AGameTimeCommandWaitsForTheGameClock) {
    // The goal recording runs in PlayOn from game time 63.4 on.
    Session s({"--ball=0,0@64", "--duration=65"});
    s.Play("goal");
    std::string message;
    ASSERT_TRUE(s.server.ReadMessage(message)) << s.observer->Stderr();
    EXPECT_EQ(message, "(ball (pos 0.0000 0.0000 0.0420))");
    EXPECT_EQ(s.Status(), 0) << s.observer->Stderr();
    EXPECT_TRUE(Has(s.observer->Stdout(), "goals: left at 64.80")) << s.observer->Stdout();
}

TEST(ObserverRun, ABrokenStreamEndsWithAMessageNotACrash) {
    Session s({});
    s.Play("register");
    ASSERT_TRUE(s.server.Send(std::string("\x7f\xff\xff\xff", 4) + "(("));
    EXPECT_EQ(s.Status(), 3);
    EXPECT_TRUE(Has(s.observer->Stderr(), "longer than")) << s.observer->Stderr();
    EXPECT_TRUE(Has(s.observer->Stdout(), "left 3")) << s.observer->Stdout();
}

TEST(ObserverRun, GarbageBetweenGoodMessagesIsReportedAndSkipped) {
    Session s({});
    const auto messages = MonitorRecording("register");
    ASSERT_GT(messages.size(), 34u);
    ASSERT_TRUE(s.server.Send(ScriptedPeer::Frame(messages[33]) + ScriptedPeer::Frame("(((") +
                              ScriptedPeer::Frame(messages[34])));
    s.server.CloseConnection();
    EXPECT_EQ(s.Status(), 3);
    EXPECT_TRUE(Has(s.observer->Stderr(), "monitor message 2: not a well-formed")) << s.observer->Stderr();
    EXPECT_TRUE(Has(s.observer->Stdout(), "1 monitor message(s) could not be used")) << s.observer->Stdout();
}

TEST(ObserverRun, TimeoutAndSignalsEndWithTheirOwnStatus) {
    {
        Session s({"--timeout=0.5"});
        s.Play("register");
        EXPECT_EQ(s.Status(), 4);
        EXPECT_TRUE(Has(s.observer->Stdout(), "ended (timeout)")) << s.observer->Stdout();
    }
    for (int sig : {SIGINT, SIGTERM}) {
        Session s({"--json=report.json"});
        s.Play("register");
        std::string none;
        s.server.ReadBytes(none, 1, 300);  // let it read what was sent
        s.observer->Signal(sig);
        EXPECT_EQ(s.Status(), 5) << sig;
        EXPECT_TRUE(Has(s.observer->Stdout(), "ended (interrupted)")) << s.observer->Stdout();
        EXPECT_TRUE(Has(s.observer->ReadFile("report.json"), "\"end\": \"interrupted\""));
    }
}

TEST(ObserverRun, NoServerAndBadOptionsHaveTheirOwnStatus) {
    int status = -1;
    ChildProcess refused(KVTN_OBSERVER_BIN, {"--port=1"}, false);
    ASSERT_TRUE(refused.Wait(10000, status));
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Has(refused.Stderr(), "cannot connect")) << refused.Stderr();

    ChildProcess bad(KVTN_OBSERVER_BIN, {"--place=left:4"}, false);
    ASSERT_TRUE(bad.Wait(10000, status));
    EXPECT_EQ(status, 2);
    EXPECT_TRUE(Has(bad.Stderr(), "--place")) << bad.Stderr();
}

}  // namespace
