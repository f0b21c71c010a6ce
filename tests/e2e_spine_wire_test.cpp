// The real player binary against a scripted server over loopback: the exact
// bytes it sends, how it frames what it receives, and how it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/fixtures.h"
#include "tests/support/scripted_peer.h"

namespace {

// Plays the server's side of a connection to the player process and checks the reply bytes,
// printed output, files and exit status. A Session pairs a listening peer with a freshly started
// player; a test opens it, sends fixture messages, reads replies, and calls Finish to close the
// connection and collect the exit status. Opening comes first because it consumes the scene
// request, which would otherwise be read as the first reply. Most expectations rest on one count:
// messages 1 to 10 get no answer, 11 to 15 get the init message, and the 16th gets the beam.
// Output and files are examined after the player has ended, when nothing more can be added to
// them.
const std::string kScene = "(scene rsg/agent/nao/nao.rsg)";
// Long enough for a player that wanted to answer to have done so.
constexpr int kQuietMs = 250;

// Member order matters: server is constructed before the constructor body runs, so its port exists
// when the player is started, and on destruction the player goes before the server it was
// connected to.
struct Session {
    explicit Session(std::vector<std::string> options, bool withLogDir = true) {
        // Appended last, so a case lists only the options it is about.
        options.push_back("--port=" + std::to_string(server.Port()));
        player = std::make_unique<ChildProcess>(KVTN_AGENT_BIN, options, withLogDir);
    }
    // Connects and checks the first bytes are the framed scene request.
    void Open() {
        // ASSERT leaves only this function, so callers wrap Open in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well. The player's stderr goes into the message because a player that
        // died at start would show up here merely as a missing connection.
        ASSERT_TRUE(server.Accept()) << player->Stderr();
        std::string first;
        // Four bytes of length prefix plus the payload. Reading exactly that many leaves anything
        // sent after the request in the stream for the next read.
        ASSERT_TRUE(server.ReadBytes(first, 4 + kScene.size()));
        EXPECT_EQ(first, ScriptedPeer::Frame(kScene));
    }
    // Closing the connection is what tells the player to end, so a test must have read the replies
    // it cares about before this call. Reading logs or recorded files belongs after it.
    int Finish() {
        server.CloseConnection();
        // Differs from the 0 the tests expect, so a wait that brought no exit status is not taken
        // for a clean end.
        int status = -1;
        EXPECT_TRUE(player->Wait(5000, status)) << "the player did not end after the server closed";
        return status;
    }
    ScriptedPeer server;
    std::unique_ptr<ChildProcess> player;
};

// Sends ten messages, which must get no answer at all.
void SendFirstTen(Session& s, const std::vector<std::string>& msgs) {
    // Indexes 0 to 9 without a check of its own: callers first assert how many messages the
    // fixture gave them.
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(s.server.SendMessage(msgs[i]));
    // One quiet period after the tenth message covers all ten, since a reply to an earlier one
    // would still be waiting to be read.
    EXPECT_EQ(s.server.ReadUntilQuiet(kQuietMs), "") << "a reply before the 11th message";
}

// Registration's sixteen messages in one write, as a server that has run
// ahead of the player sends them.
void SendRegistrationInOneWrite(Session& s) {
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    // Joined before sending so that one Send carries all sixteen frames; separate sends would let
    // the player answer in between and keep up.
    std::string all;
    for (const auto& m : msgs) all += ScriptedPeer::Frame(m);
    ASSERT_TRUE(s.server.Send(all));
}

// Sends one message and waits for one reply, which keeps test and player in step. It uses EXPECT
// because ASSERT cannot be used in a function that returns a value; after a failure the caller
// still goes on to compare what it got.
std::string Reply(Session& s, const std::string& msg) {
    std::string reply;
    EXPECT_TRUE(s.server.SendMessage(msg));
    EXPECT_TRUE(s.server.ReadMessage(reply)) << "no reply";
    return reply;
}

// One row of start options with the init and beam payloads they must lead to, both written without
// the length prefix.
struct RegistrationCase {
    const char* name;
    std::vector<std::string> options;
    std::string init;
    std::string beam;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure;
// without it, it would dump the struct's raw bytes.
void PrintTo(const RegistrationCase& c, std::ostream* os) { *os << c.name; }

class Registration : public ::testing::TestWithParam<RegistrationCase> {};

// Checks the exact bytes on the wire, prefix included, instead of parsed messages. Each read takes
// precisely the expected length, so surplus bytes in one reply would shift the next comparison and
// make it fail.
TEST_P(Registration, SilentForTenThenInitFiveTimesThenBeam) {
    const RegistrationCase& c = GetParam();
    Session s(c.options);
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    SendFirstTen(s, msgs);
    // Indexes 10 to 14 are the 11th to 15th messages. Each is answered before the next is sent, so
    // a failure names the message that caused it.
    for (int i = 10; i < 15; ++i) {
        ASSERT_TRUE(s.server.SendMessage(msgs[i]));
        std::string bytes;
        ASSERT_TRUE(s.server.ReadBytes(bytes, 4 + c.init.size())) << "message " << i + 1;
        EXPECT_EQ(bytes, ScriptedPeer::Frame(c.init)) << "message " << i + 1;
    }
    // Index 15 is the 16th message, where the reply changes from init to beam.
    ASSERT_TRUE(s.server.SendMessage(msgs[15]));
    std::string bytes;
    ASSERT_TRUE(s.server.ReadBytes(bytes, 4 + c.beam.size()));
    EXPECT_EQ(bytes, ScriptedPeer::Frame(c.beam));
    EXPECT_EQ(s.Finish(), 0);
}

// Test names come from the name field, so it must be unique within the list and made of letters
// and digits. In ExplicitStartWins four beam fields are given but three are sent: 1.5,-2,45,9
// becomes (beam 1.5 -2 45). The uniform number given after it does not bring back a default start.
INSTANTIATE_TEST_SUITE_P(
    StartParameters, Registration,
    ::testing::Values(RegistrationCase{"Defaults", {}, "(init (unum 1)(teamname KVTN))", "(beam 0 0 0)"},
                      RegistrationCase{"DefaultStartOfNumberTwo",
                                       {"--Unum=2", "--team=Blue"},
                                       "(init (unum 2)(teamname Blue))",
                                       "(beam -0.021 0 0)"},
                      RegistrationCase{"ExplicitStartWins",
                                       {"--beam=1.5,-2,45,9", "--Unum=3"},
                                       "(init (unum 3)(teamname KVTN))",
                                       "(beam 1.5 -2 45)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the first ten messages are answered too, with a bare mark, so SendFirstTen and its demand
// for silence cannot be used.
TEST(PlayerWire, SyncModeEndsEveryReplyWithOneSynMark) {
    Session s({"--sync"});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        const std::string reply = Reply(s, msgs[i]);
        // With i at 9 the reply is (syn) alone, at 10 the init message followed by (syn), and at
        // 15 the beam followed by (syn).
        const std::string expected = i < 10 ? "" : i < 15 ? "(init (unum 1)(teamname KVTN))" : "(beam 0 0 0)";
        EXPECT_EQ(reply, expected + "(syn)") << "message " << i + 1;
    }
    EXPECT_EQ(s.Finish(), 0);
}

TEST(PlayerWire, ReplyWaitsForTheDelayAfterArrival) {
    constexpr int kDelayMs = 40;
    Session s({"--delay=" + std::to_string(kDelayMs)});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 15);
    ASSERT_EQ(msgs.size(), 15u);
    SendFirstTen(s, msgs);
    for (int i = 10; i < 15; ++i) {
        // Taken before the send, so the measured time also includes the trip to the player and
        // back. It can therefore exceed the delay but not fall short of it when the player waits
        // properly, which is why only a lower bound is checked. The steady clock is unaffected by
        // changes to the system time.
        const auto sent = std::chrono::steady_clock::now();
        EXPECT_EQ(Reply(s, msgs[i]), "(init (unum 1)(teamname KVTN))");
        const auto waited = std::chrono::steady_clock::now() - sent;
        EXPECT_GE(waited, std::chrono::milliseconds(kDelayMs)) << "message " << i + 1;
    }
    EXPECT_EQ(s.Finish(), 0);
}

// How the bytes of each frame are cut into writes; the player must see the
// same sixteen messages whatever the cut.
struct Chunking {
    const char* name;
    std::vector<std::size_t> cuts;  // sizes of the leading pieces of a frame; the rest goes in one piece
    bool runTogether;               // all frames in one write, no pause between them
};
void PrintTo(const Chunking& c, std::ostream* os) { *os << c.name; }

class Framing : public ::testing::TestWithParam<Chunking> {};

// TCP keeps no message boundaries, so the player has to rebuild frames from pieces of any size.
// The replies are compared as one string after the last write, so a frame lost, split in two or
// joined to another would change their number or order.
TEST_P(Framing, AssemblesMessagesWhateverTheWrites) {
    const Chunking& c = GetParam();
    Session s({});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    std::string all;
    for (const auto& m : msgs) {
        const std::string frame = ScriptedPeer::Frame(m);
        if (c.runTogether) {
            all += frame;
            continue;
        }
        std::size_t at = 0;
        // With cuts 7 and 300 the first write holds the 4 prefix bytes and 3 of the payload, the
        // second the next 300, and the rest follows below. A frame must be at least as long as its
        // cuts together, here 307 bytes, because substr throws once the start lies past the end.
        for (std::size_t cut : c.cuts) {
            ASSERT_TRUE(s.server.Send(frame.substr(at, cut)));
            at += cut;
            // Gives the player time to read this piece by itself; without a pause the system could
            // merge neighbouring writes and the cut would go untested.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
        ASSERT_TRUE(s.server.Send(frame.substr(at)));
    }
    if (c.runTogether) {
        ASSERT_TRUE(s.server.Send(all));
    }
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += ScriptedPeer::Frame("(init (unum 1)(teamname KVTN))");
    expected += ScriptedPeer::Frame("(beam 0 0 0)");
    std::string got;
    ASSERT_TRUE(s.server.ReadBytes(got, expected.size())) << got;
    EXPECT_EQ(got, expected);
    // Catches a surplus reply, such as one to a frame that was wrongly counted as two messages.
    EXPECT_EQ(s.server.ReadUntilQuiet(kQuietMs), "");
    EXPECT_EQ(s.Finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, Framing,
                         ::testing::Values(Chunking{"PrefixOneThenThree", {1, 3}, false},
                                           Chunking{"PrefixByteByByte", {1, 1, 1, 1}, false},
                                           Chunking{"PayloadInPieces", {4, 50, 200}, false},
                                           Chunking{"PrefixWithPartOfPayload", {7, 300}, false},
                                           Chunking{"AllFramesInOneWrite", {}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Placed after ten ordinary messages because the 11th is the first to be answered, so the reply
// shows that the frame was counted as a message.
TEST(PlayerWire, ZeroLengthPayloadIsOneMessage) {
    Session s({});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 10);
    ASSERT_EQ(msgs.size(), 10u);
    SendFirstTen(s, msgs);
    EXPECT_EQ(Reply(s, ""), "(init (unum 1)(teamname KVTN))");
    EXPECT_EQ(s.Finish(), 0);
}

// Both sizes are tried after the tenth message, when an accepted message would be answered;
// silence then means that the frame was dropped.
TEST(PlayerWire, LongestPayloadIsAcceptedAndOneLongerIsDroppedInStep) {
    Session s({});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 12);
    ASSERT_EQ(msgs.size(), 12u);
    SendFirstTen(s, msgs);

    // One byte too many for the receive buffer: dropped whole, no reply, and
    // the next frame is read from its real start.
    ASSERT_TRUE(s.server.SendMessage(std::string(16380, 'x')));
    EXPECT_EQ(s.server.ReadUntilQuiet(kQuietMs), "");
    // Had the player skipped too few or too many bytes of the dropped frame, it would take payload
    // for a length prefix here and give no proper reply.
    EXPECT_EQ(Reply(s, msgs[10]), "(init (unum 1)(teamname KVTN))");

    // The largest payload that fits is an ordinary message (the 12th).
    EXPECT_EQ(Reply(s, "(time (now 1.00))" + std::string(16379 - 17, ' ')), "(init (unum 1)(teamname KVTN))");
    EXPECT_EQ(s.Finish(), 0);
    // The refused length has to be named on stderr, so a dropped message leaves a trace.
    EXPECT_NE(s.player->Stderr().find("16380"), std::string::npos) << s.player->Stderr();
}

TEST(PlayerWire, RecordsEveryMessageWholeForReplay) {
    Session s({"--record=seen.txt"});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    // Vision messages run past the log's 1023 characters; the record keeps them whole.
    const auto msgs = FixtureMessages("a_stand", 12);
    ASSERT_EQ(msgs.size(), 12u);
    // Guards the fixture itself: without a message this long the test would pass without touching
    // the case it is for.
    ASSERT_TRUE(std::any_of(msgs.begin(), msgs.end(), [](const auto& m) { return m.size() > 1023; }));
    std::string expected;
    for (const auto& m : msgs) {
        ASSERT_TRUE(s.server.SendMessage(m));
        expected += m + "\n";
    }
    // Messages 11 and 12 bring one init reply each. Waiting for quiet also gives the player time
    // to take in the last message before the connection is closed.
    EXPECT_EQ(s.server.ReadUntilQuiet(kQuietMs).size(),
              2 * ScriptedPeer::Frame("(init (unum 1)(teamname KVTN))").size());
    EXPECT_EQ(s.Finish(), 0);
    EXPECT_EQ(s.player->ReadFile("seen.txt"), expected);
}

// Twelve messages are sent, two of them answered, and the log must then hold twelve entries
// between its opening and closing lines.
TEST(PlayerWire, ServerClosingEndsThePlayerCleanly) {
    Session s({"--Unum=1"});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 12);
    ASSERT_EQ(msgs.size(), 12u);
    SendFirstTen(s, msgs);
    EXPECT_EQ(Reply(s, msgs[10]), "(init (unum 1)(teamname KVTN))");
    EXPECT_EQ(Reply(s, msgs[11]), "(init (unum 1)(teamname KVTN))");
    EXPECT_EQ(s.Finish(), 0);

    const std::string out = s.player->Stdout();
    EXPECT_NE(out.find("\tclosed connection to server!\n"), std::string::npos) << out;
    EXPECT_NE(s.player->Stderr().find("(GetMessage) ERROR: "), std::string::npos);
    const std::string log = s.player->ReadFile("Log/msg1");
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix.
    EXPECT_EQ(log.rfind(">>>>>>>>>>>>>>>>>>>>>log file start<<<<<<<<<<<<<<<<<<<<<<\n", 0), 0u);
    const std::string end = ">>>>>>>>>>>>>>>>>>>>>end of log file<<<<<<<<<<<<<<<<<<<<<<\n";
    // Without this, a log shorter than its closing line would make the unsigned subtraction below
    // wrap around.
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end);
    std::size_t entries = 0;
    // Each search resumes one character after the last match, so no entry is counted twice.
    for (std::size_t at = log.find("KVTN: playnumber: 1,(time"); at != std::string::npos;
         at = log.find("KVTN: playnumber: 1,(time", at + 1))
        ++entries;
    EXPECT_EQ(entries, 12u);
    const std::string record = s.player->ReadFile("Log/Record1");
    EXPECT_EQ(record.rfind(">>>>>>>>>>>>>>>>>>>>>log file start<<<<<<<<<<<<<<<<<<<<<<\n", 0), 0u);
    EXPECT_NE(record.find(end), std::string::npos);
}

// A player that answers with the server's next message already waiting
// says so, at the first, second, fourth... such reply; one that keeps up
// says nothing. With registration's sixteen messages in one write the
// answers to the 11th to 15th go out with the next one waiting, the 16th's
// not.
TEST(PlayerWire, RepliesSentBehindTheServerAreCounted) {
    const std::string line = "\tbehind the server: ";
    {
        Session s({});
        ASSERT_NO_FATAL_FAILURE(s.Open());
        ASSERT_NO_FATAL_FAILURE(SendRegistrationInOneWrite(s));
        std::string got;
        // Five init replies and the beam, the full answer to sixteen messages. Reading them before
        // Finish makes sure the player got through the whole batch before the connection closes.
        const std::size_t replies = 5 * ScriptedPeer::Frame("(init (unum 1)(teamname KVTN))").size() +
                                    ScriptedPeer::Frame("(beam 0 0 0)").size();
        ASSERT_TRUE(s.server.ReadBytes(got, replies)) << got;
        EXPECT_EQ(s.Finish(), 0);
        const std::string out = s.player->Stdout();
        // Five replies go out late, so the doubling counts 1, 2 and 4 are reported and 8 is not
        // reached. The space after each total keeps "1 of 1" from matching a longer number such as
        // 10.
        for (const char* count : {"1 of 1 ", "2 of 2 ", "4 of 4 "})
            EXPECT_NE(out.find(line + count + "replies sent after its next message had come\n"), std::string::npos)
                << count << " in " << out;
        EXPECT_EQ(out.find(line + "8 "), std::string::npos) << out;
    }
    {
        Session s({});
        ASSERT_NO_FATAL_FAILURE(s.Open());
        const auto msgs = FixtureMessages("a_stand", 16);
        ASSERT_EQ(msgs.size(), 16u);
        SendFirstTen(s, msgs);
        // Reply waits for each answer before the next message is sent, so nothing can be waiting
        // when the player replies. The first ten do arrive together, but they get no reply and so
        // add nothing to the count.
        for (int i = 10; i < 16; ++i) Reply(s, msgs[i]);
        EXPECT_EQ(s.Finish(), 0);
        EXPECT_EQ(s.player->Stdout().find(line), std::string::npos) << s.player->Stdout();
    }
}

TEST(PlayerWire, ServerGoneBeforeTheAnswersEndsThePlayerCleanly) {
    // Registration's sixteen messages in one write, and the server closes at
    // once: the player's answers go into a connection nobody reads any more.
    Session s({});
    ASSERT_NO_FATAL_FAILURE(s.Open());
    ASSERT_NO_FATAL_FAILURE(SendRegistrationInOneWrite(s));
    // Finish closes without reading any reply. A write to a connection closed at the other end can
    // fail or raise SIGPIPE, and neither may change the exit status.
    EXPECT_EQ(s.Finish(), 0);
    EXPECT_NE(s.player->Stdout().find("\tclosed connection to server!\n"), std::string::npos) << s.player->Stdout();
}

TEST(PlayerWire, ALogReaderThatHasGoneDoesNotEndThePlayer) {
    // Standard output piped into a reader that leaves at once: the player's
    // later lines go into a pipe without a reader, and it must still play on
    // until the server closes and then end as usual.
    ScriptedPeer server;
    // bash -c takes the arguments after the script as $0 and $1, here the player's path and the
    // port. PIPESTATUS[0] is the exit status of the player; $? would be that of true, the last
    // command in the pipe. Only standard output is piped, so the player's errors still reach the
    // shell's stderr.
    ChildProcess shell("/bin/bash", {"-c", "\"$0\" --port=$1 | true; echo \"${PIPESTATUS[0]}\" > status",
                                     KVTN_AGENT_BIN, std::to_string(server.Port())});
    ASSERT_TRUE(server.Accept()) << "the player's exit status: " << shell.ReadFile("status") << shell.Stderr();
    const auto msgs = FixtureMessages("a_stand", 16);
    ASSERT_EQ(msgs.size(), 16u);
    std::string replies;
    for (const auto& m : msgs) {
        ASSERT_TRUE(server.SendMessage(m));
        // The short pause spreads the messages out while the replies are gathered. How they split
        // over the reads does not matter, as only the beam is looked for in the joined text.
        replies += server.ReadUntilQuiet(20);
    }
    EXPECT_NE(replies.find("(beam 0 0 0)"), std::string::npos) << replies;
    server.CloseConnection();
    int status = -1;
    ASSERT_TRUE(shell.Wait(5000, status));
    // A shell reports death by a signal as 128 plus its number, and SIGPIPE is 13, hence 141.
    EXPECT_EQ(shell.ReadFile("status"), "0\n") << "the player's exit status; 141 is death by SIGPIPE";
    EXPECT_NE(shell.Stderr().find("(GetMessage) ERROR: "), std::string::npos) << shell.Stderr();
}

struct LogFilesCase {
    const char* name;
    std::string unum;
    bool withLogDir;
    std::vector<std::string> files;  // what ./Log/ holds afterwards
};
void PrintTo(const LogFilesCase& c, std::ostream* os) { *os << c.name; }

class LogFiles : public ::testing::TestWithParam<LogFilesCase> {};

// The folder must hold exactly the listed files, so an extra file fails the test just as a missing
// one does.
TEST_P(LogFiles, NamedAfterTheUniformNumber) {
    const LogFilesCase& c = GetParam();
    Session s({"--Unum=" + c.unum}, c.withLogDir);
    ASSERT_NO_FATAL_FAILURE(s.Open());
    const auto msgs = FixtureMessages("a_stand", 1);
    ASSERT_EQ(msgs.size(), 1u);
    ASSERT_TRUE(s.server.SendMessage(msgs[0]));
    EXPECT_EQ(s.server.ReadUntilQuiet(kQuietMs), "");
    EXPECT_EQ(s.Finish(), 0);
    std::vector<std::string> found;
    // directory_iterator throws on a missing folder, so a run without one leaves the list empty.
    if (s.player->FileExists("Log")) {
        for (const auto& e : std::filesystem::directory_iterator(s.player->dir + "/Log"))
            found.push_back(e.path().filename().string());
    }
    // Directory order is unspecified. Capitals sort before small letters, so the expected lists
    // name Record before msg.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, c.files);
    EXPECT_NE(s.player->Stdout().find("\tclosed connection to server!"), std::string::npos);
}

// The file number is not always the uniform number: 5 writes msg6 and Record6, and 7 writes
// neither. Without a log folder the player must still run until the server closes.
INSTANTIATE_TEST_SUITE_P(Numbers, LogFiles,
                         ::testing::Values(LogFilesCase{"Four", "4", true, {"Record4", "msg4"}},
                                           LogFilesCase{"FiveUsesSix", "5", true, {"Record6", "msg6"}},
                                           LogFilesCase{"SevenHasNone", "7", true, {}},
                                           LogFilesCase{"NoLogFolder", "3", false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlayerStart, RefusedConnectionExitsWithOne) {
    // A port that was free a moment ago and has nobody listening on it.
    int port;
    {
        // The block ends the peer's life before the player starts, so the port is no longer
        // listened on.
        ScriptedPeer closesAgain;
        port = closesAgain.Port();
    }
    ChildProcess player(KVTN_AGENT_BIN, {"--port=" + std::to_string(port)});
    int status = -1;
    ASSERT_TRUE(player.Wait(5000, status));
    EXPECT_EQ(status, 1);
    // Compared whole, so any further line on standard output would fail the test.
    EXPECT_EQ(player.Stdout(), "KVTN^^^^^\tconnecting to TCP 127.0.0.1 port:" + std::to_string(port) + "\n");
    EXPECT_NE(player.Stderr().find("\tconnection failed with: '"), std::string::npos) << player.Stderr();
}

// Texts are searched for anywhere in the stream; an empty one is found in any output and so leaves
// that stream unchecked.
struct NoConnectCase {
    const char* name;
    std::vector<std::string> options;
    int status;
    const char* saysOnStdout;
    const char* saysOnStderr;
};
void PrintTo(const NoConnectCase& c, std::ostream* os) { *os << c.name; }

class StartsWithoutConnecting : public ::testing::TestWithParam<NoConnectCase> {};

// Session still listens and passes its port, so a player that wrongly went on would reach a server
// and be noticed.
TEST_P(StartsWithoutConnecting, ExitsWithItsStatus) {
    const NoConnectCase& c = GetParam();
    Session s(c.options);
    int status = -1;
    ASSERT_TRUE(s.player->Wait(5000, status));
    EXPECT_EQ(status, c.status);
    // The player has already ended, so a connection it made would be waiting to be accepted and a
    // short wait is enough.
    EXPECT_FALSE(s.server.Accept(50)) << "the player connected";
    EXPECT_NE(s.player->Stdout().find(c.saysOnStdout), std::string::npos) << s.player->Stdout();
    EXPECT_NE(s.player->Stderr().find(c.saysOnStderr), std::string::npos) << s.player->Stderr();
}

// Bad option values end with status 2, which sets them apart from a failed connection, which ends
// with 1.
INSTANTIATE_TEST_SUITE_P(Options, StartsWithoutConnecting,
                         ::testing::Values(NoConnectCase{"Help", {"--help"}, 0, "  --sync ", ""},
                                           NoConnectCase{"UnumNotANumber", {"--Unum=abc"}, 2, "", "--Unum="},
                                           NoConnectCase{"BeamTwoFields", {"--beam=1,2"}, 2, "", "--beam="},
                                           NoConnectCase{"DelayNotANumber", {"--delay=soon"}, 2, "", "--delay="}),
                         [](const auto& info) { return std::string(info.param.name); });

// The .invalid domain is reserved and does not resolve. A lookup can take longer than a refusal
// over loopback, so the wait below is 10 seconds instead of 5.
TEST(PlayerStart, UnresolvableHostFailsLikeARefusal) {
    ChildProcess player(KVTN_AGENT_BIN, {"--host=no-such-host.invalid"});
    int status = -1;
    ASSERT_TRUE(player.Wait(10000, status));
    EXPECT_EQ(status, 1);
    EXPECT_NE(player.Stderr().find("\tconnection failed with: '"), std::string::npos) << player.Stderr();
}

}  // namespace
