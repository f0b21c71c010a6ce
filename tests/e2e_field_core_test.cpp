// The practice field as a server: a raw client or the real player over
// loopback.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/fixtures.h"
#include "tests/support/practice_game.h"

namespace {

// A bare client: connects, and reads and writes framed payloads.
class RawClient {
public:
    // Connects to the loopback address only. The outcome goes into a flag because gtest's ASSERT
    // macros return from the function they are in and so can't be used in a constructor; the test
    // checks the flag itself.
    explicit RawClient(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        // A read that waits five seconds fails instead of blocking for good, so a field that goes
        // silent makes Receive return false. Receive therefore can't tell a timeout from a closed
        // connection.
        timeval t{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    }
    ~RawClient() { close(fd); }
    void Send(const std::string& payload) {
        // Each payload is preceded by its length as four bytes in network order, not counting the
        // prefix itself: "(he1 0)" goes out as 0 0 0 7 and then its seven characters.
        const uint32_t n = htonl(static_cast<uint32_t>(payload.size()));
        std::string bytes(reinterpret_cast<const char*>(&n), 4);
        bytes += payload;
        // A field that has already gone must fail the test, not end the whole
        // run with SIGPIPE.
        ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // False when the connection ended before a whole payload arrived.
    bool Receive(std::string& payload) {
        unsigned char prefix[4];
        if (!ReadAll(reinterpret_cast<char*>(prefix), 4)) return false;
        // Puts the big-endian length together again: the bytes 0 0 1 44 give 256 + 44 = 300. The
        // first byte is widened before the shift, since 128 or more shifted by 24 would not fit an
        // int.
        const std::size_t n = (std::size_t(prefix[0]) << 24) | (prefix[1] << 16) | (prefix[2] << 8) | prefix[3];
        // The string must have its full size before the read, which writes straight into its
        // buffer. A length of zero gives an empty payload and still counts as received.
        payload.assign(n, '\0');
        return ReadAll(payload.data(), n);
    }
    bool connected = false;

private:
    // TCP keeps no message boundaries, so one read may return only part of what was asked for;
    // this loops until all n bytes are in.
    bool ReadAll(char* to, std::size_t n) {
        while (n > 0) {
            const ssize_t got = read(fd, to, n);
            // Zero means the other end closed, a negative value an error or the receive timeout.
            if (got <= 0) return false;
            to += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }
    int fd;
};

}  // namespace

TEST(PracticeFieldServer, ReplaySendsTheFileLinesOneCycleEachAndRecordsReplies) {
    const std::vector<std::string> lines = FixtureMessages("a_stand");
    ASSERT_GT(lines.size(), 10u);
    PracticeGame game({"--replay=" + FixtureMessagesFile("a_stand"), "--cycles=6", "--lockstep"});
    ASSERT_GT(game.port, 0) << game.FieldOutput();
    RawClient client(game.port);
    ASSERT_TRUE(client.connected);
    client.Send("(scene rsg/agent/nao/nao.rsg)");
    std::string got;
    for (int k = 0; k < 6; ++k) {
        ASSERT_TRUE(client.Receive(got)) << "message " << k + 1;
        EXPECT_EQ(got, lines[k]);
        client.Send("(he1 " + std::to_string(k) + ")");
    }
    EXPECT_FALSE(client.Receive(got)) << "the connection closes after --cycles";
    EXPECT_EQ(game.Finish(), 0);
    const auto record = game.Record();
    // One scene message and six replies. The scene message comes before any cycle, so it is
    // recorded under cycle 0, and the reply numbered k - 1 lands at index k.
    ASSERT_EQ(record.size(), 7u);
    EXPECT_EQ(record[0].cycle, 0);
    EXPECT_EQ(record[0].payload, "(scene rsg/agent/nao/nao.rsg)");
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(record[k].player, 0);
        EXPECT_EQ(record[k].cycle, k);
        EXPECT_EQ(record[k].payload, "(he1 " + std::to_string(k - 1) + ")");
        EXPECT_GE(record[k].seconds, 0.0);
        EXPECT_LT(record[k].seconds, 5.0);
    }
}

TEST(PracticeFieldServer, SplitWritesStillDeliverWholeMessages) {
    const std::vector<std::string> lines = FixtureMessages("c_three_kvtn2");
    ASSERT_GE(lines.size(), 3u);
    // The client sends no replies in this test, and the field runs without --lockstep.
    PracticeGame game({"--replay=" + FixtureMessagesFile("c_three_kvtn2"), "--cycles=3", "--split=7"});
    ASSERT_GT(game.port, 0) << game.FieldOutput();
    RawClient client(game.port);
    ASSERT_TRUE(client.connected);
    client.Send("(scene rsg/agent/nao/nao.rsg)");
    std::string got;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(client.Receive(got));
        EXPECT_EQ(got, lines[k]);
    }
    EXPECT_EQ(game.Finish(), 0);
}

TEST(PracticeFieldServer, RealTimePacingKeepsTwentyMillisecondCycles) {
    PracticeGame game({"--cycles=25"});
    RawClient client(game.port);
    client.Send("(scene rsg/agent/nao/nao.rsg)");
    std::string got;
    const auto start = std::chrono::steady_clock::now();
    int messages = 0;
    while (client.Receive(got)) ++messages;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(messages, 25);
    // 24 gaps make 0.48 s, so the bound leaves 0.03 s of slack. There is no upper bound, because a
    // loaded machine may take longer.
    EXPECT_GE(seconds, 0.45);  // 24 cycle gaps of 20 ms
    EXPECT_EQ(game.Finish(), 0);
}

TEST(PracticeFieldServer, APlayerThatLeavesDoesNotStopTheOthers) {
    PracticeGame game({"--players=2", "--cycles=30", "--lockstep"});
    // Held by pointer so that its connection can be closed in the middle of the test while the
    // other client stays.
    auto leaving = std::make_unique<RawClient>(game.port);
    RawClient staying(game.port);
    std::string got;
    for (RawClient* c : {leaving.get(), &staying}) c->Send("(scene rsg/agent/nao/nao.rsg)");
    for (int k = 0; k < 3; ++k) {
        for (RawClient* c : {leaving.get(), &staying}) {
            ASSERT_TRUE(c->Receive(got));
            c->Send("(he1 0)");
        }
    }
    leaving.reset();
    // Both clients have already read three messages in the loop above, so the one that stays
    // should get 27 more.
    int received = 3;
    while (staying.Receive(got)) {
        staying.Send("(he1 0)");
        ++received;
    }
    EXPECT_EQ(received, 30);
    EXPECT_EQ(game.Finish(), 0);
}

TEST(PracticeFieldServer, BreakCutsTheMessageOffMidPayload) {
    PracticeGame game({"--cycles=10", "--break=3", "--lockstep"});
    RawClient client(game.port);
    client.Send("(scene rsg/agent/nao/nao.rsg)");
    std::string got;
    EXPECT_TRUE(client.Receive(got));
    EXPECT_TRUE(client.Receive(got));
    // Two whole messages arrive, then the third ends before its announced length, which ReadAll
    // reports as false.
    EXPECT_FALSE(client.Receive(got));
    EXPECT_EQ(game.Finish(), 0);
}

TEST(PracticeFieldServer, PlayersThatNeverComeEndTheFieldWithStatusOne) {
    PracticeGame game({"--players=2", "--accept=1"});
    RawClient only(game.port);
    EXPECT_EQ(game.Finish(10), 1);
    EXPECT_NE(game.FieldOutput().find("only 1 of 2 players connected"), std::string::npos);
}

TEST(PracticeFieldServer, PlayerRegistersAndPlacesItselfAndTheReportSaysSo) {
    PracticeGame game({"--cycles=40", "--lockstep", "--report"});
    game.AddPlayer({"--Unum=2", "--beam=-3,1,0"});
    ASSERT_EQ(game.Finish(), 0);
    const auto record = game.Record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[0].cycle, 0);
    EXPECT_EQ(record[0].payload, "(scene rsg/agent/nao/nao.rsg)");
    // A reply is recorded with the last cycle sent when it arrived: one that
    // comes in after the next message went out (a slow start under load) moves
    // the schedule up by a cycle, so only its shape is checked exactly.
    int inits = 0, firstInit = 0, firstBeam = 0;
    // Zero stands for "not seen yet" in both first-cycle variables, which works because the only
    // cycle 0 entry expected is the scene message.
    for (const auto& r : record) {
        if (r.payload.rfind("(init ", 0) == 0) {
            if (firstInit == 0) firstInit = r.cycle;
            ++inits;
        }
        if (r.payload.rfind("(beam -3 1 0)", 0) == 0 && firstBeam == 0) firstBeam = r.cycle;
    }
    EXPECT_GE(firstInit, 11) << "silent for the first ten messages";
    EXPECT_EQ(inits, 5);
    // Five inits in consecutive cycles and then the beam: a first init at cycle 11 puts the last
    // at 15 and the beam at 16. Counting from the first init keeps the check valid when a slow
    // start shifts the whole schedule.
    EXPECT_EQ(firstBeam, firstInit + 5);
    const std::string out = game.FieldOutput();
    EXPECT_NE(out.find("player 0: team KVTN number 2, left side"), std::string::npos) << out;
    // Before kick-off the behavior beams number 2 to its own kick-off spot,
    // after the start position given on the command line.
    EXPECT_NE(out.find("placed at (-0.25, 2.50) facing 0 degrees"), std::string::npos) << out;
    EXPECT_NE(out.find("reply latency median"), std::string::npos) << out;
}
