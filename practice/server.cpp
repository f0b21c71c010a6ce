/*
 * Plays the game with its robots over TCP on the loopback address. Open loads the script, opens
 * the record file and starts listening, and has to succeed before Run. Run waits for the players,
 * then for each cycle steps the field, sends every open connection its message and runs the
 * io_context until the cycle is over. Replies are handled only while the io_context runs: Read
 * keeps a read pending, and OnReply times each payload and passes it to the field. A connection
 * and its robot share one index, so a closed connection keeps its slot.
 */
#include "practice/server.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <thread>

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {
constexpr auto kCycleTime = std::chrono::milliseconds(20);
}

PracticeServer::PracticeServer(const FieldOptions& o) : options(o), field(o), acceptor(io) {}

bool PracticeServer::Open(std::string& error) {
    if (!options.replayFile.empty()) {
        std::ifstream in(options.replayFile, std::ios::binary);
        if (!in) {
            error = "cannot read " + options.replayFile;
            return false;
        }
        // Every line is one payload, an empty line an empty payload.
        for (std::string line; std::getline(in, line);) script.push_back(line);
    }
    if (!options.recordFile.empty()) {
        record.open(options.recordFile, std::ios::binary | std::ios::trunc);
        if (!record) {
            error = "cannot write " + options.recordFile;
            return false;
        }
    }
    boost::system::error_code ec;
    const tcp::endpoint at(asio::ip::address_v4::loopback(), static_cast<unsigned short>(options.port));
    acceptor.open(at.protocol(), ec);
    // Has to precede bind to have effect; it lets a new run take the port while connections of the
    // last one linger. Each step is skipped after a failure, so ec still holds the first error.
    if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on port " + std::to_string(options.port) + ": " + ec.message();
        return false;
    }
    return true;
}

// Asks the socket instead of the options, since with port 0 the system chooses the number.
unsigned short PracticeServer::Port() const {
    boost::system::error_code ec;
    return acceptor.local_endpoint(ec).port();
}

// Accepts one connection at a time, each handler starting the next accept, so the order of
// connecting fixes the player's index. False means the players were not all there by the deadline.
bool PracticeServer::AcceptPlayers() {
    const auto deadline = Clock::now() + std::chrono::seconds(options.acceptSeconds);
    std::function<void()> acceptNext = [&] {
        auto c = std::make_unique<Connection>(io);
        // Taken beforehand, because c is moved into the handler in the same call that needs its
        // socket.
        auto* raw = c.get();
        acceptor.async_accept(raw->socket, [&, c = std::move(c)](const boost::system::error_code& ec) mutable {
            if (ec) return;
            boost::system::error_code ignored;
            c->socket.set_option(tcp::no_delay(true), ignored);
            // Gives replies that come before the first message a time to be measured from.
            c->sentAt = Clock::now();
            connections.push_back(std::move(c));
            // The robot is added before reading starts, so that index i names both by the time a
            // reply arrives.
            field.AddRobot();
            Read(connections.size() - 1);
            if (connections.size() < static_cast<std::size_t>(options.players)) acceptNext();
        });
    };
    acceptNext();
    while (connections.size() < static_cast<std::size_t>(options.players) && Clock::now() < deadline)
        io.run_one_until(deadline);
    if (connections.size() < static_cast<std::size_t>(options.players)) {
        // The pending handler refers to locals of this function; cancelling and polling lets it
        // finish while they still exist.
        acceptor.cancel();
        io.poll();
        return false;
    }
    // A player asks for its body (the scene request) before anything else; the
    // game starts once every player has, or has had its chance to.
    const auto sceneDeadline = Clock::now() + std::chrono::milliseconds(options.waitMs);
    auto allAsked = [&] {
        for (const auto& c : connections)
            if (c->open && !c->greeted) return false;
        return true;
    };
    while (!allAsked() && Clock::now() < sceneDeadline) io.run_one_until(sceneDeadline);
    return true;
}

// Each handler starts the next read, so a connection has one pending at a time. The buffer lives
// in a Connection held by pointer and stays in place when the list of connections grows.
void PracticeServer::Read(std::size_t i) {
    Connection& c = *connections[i];
    c.socket.async_read_some(asio::buffer(c.buffer), [this, i](const boost::system::error_code& ec, std::size_t n) {
        Connection& c = *connections[i];
        // Close may have run while this read was pending; the chain of reads then ends here.
        if (!c.open) return;
        if (ec) {
            Close(i);
            return;
        }
        c.reader.Feed(c.buffer.data(), n);
        for (std::string payload; c.reader.Next(payload);) OnReply(i, payload);
        // Tested after the loop, so payloads completed before the bad length are still handed on.
        if (c.reader.Broken()) {
            Close(i);
            return;
        }
        Read(i);
    });
}

// Every payload reaches the field, but only the first one after a message counts as an answer, so
// latencies holds one entry per answered cycle.
void PracticeServer::OnReply(std::size_t i, const std::string& payload) {
    Connection& c = *connections[i];
    const double seconds = std::chrono::duration<double>(Clock::now() - c.sentAt).count();
    if (record) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.6f", seconds);
        record << i << '\t' << c.cycle << '\t' << stamp << '\t' << payload << '\n';
        record.flush();
    }
    c.greeted = true;
    // The scene request comes before the first message; replies after it count
    // as answers.
    if (c.cycle > 0 && !c.answered) {
        c.answered = true;
        // From now on lock-step waits for this player beyond the first 20 ms, until it lets a
        // cycle pass.
        c.expected = true;
        ++c.summary.answered;
        c.summary.latencies.push_back(seconds);
    }
    field.Receive(i, payload);
}

void PracticeServer::Send(std::size_t i, const std::string& payload, bool cut) {
    Connection& c = *connections[i];
    if (!c.open) return;
    std::string bytes = Frame(payload);
    // The length in front still announces the whole payload, so the player is left in the middle
    // of it: of 100 bytes, 50 follow the 4 of the length.
    if (cut) bytes.resize(4 + payload.size() / 2);
    // Taken before the write, so the latency includes the time spent sending, pauses between
    // pieces among it.
    c.sentAt = Clock::now();
    c.answered = false;
    boost::system::error_code ec;
    // The framed message has at least its 4 length bytes, so the step is never 0 and the loop
    // ends.
    const std::size_t piece = options.split > 0 ? static_cast<std::size_t>(options.split) : bytes.size();
    for (std::size_t at = 0; at < bytes.size() && !ec; at += piece) {
        // The pause, together with no_delay on the socket, makes it likely that the player reads
        // the pieces separately.
        if (at > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        asio::write(c.socket, asio::buffer(bytes.data() + at, std::min(piece, bytes.size() - at)), ec);
    }
    if (ec) Close(i);
}

// Only the first call has an effect, so any error path may call it. The Connection itself stays in
// the list, because handlers and Summaries still reach it by index.
void PracticeServer::Close(std::size_t i) {
    Connection& c = *connections[i];
    if (!c.open) return;
    c.open = false;
    boost::system::error_code ignored;
    c.socket.shutdown(tcp::socket::shutdown_both, ignored);
    c.socket.close(ignored);
}

bool PracticeServer::AnyOpen() const {
    for (const auto& c : connections)
        if (c->open) return true;
    return false;
}

// Lock-step: wait while a player that answered the last cycle has not yet
// answered this one. Any other player (a player stays silent while it
// registers) is given one real-time cycle.
bool PracticeServer::Waiting(Clock::time_point cycleStart) const {
    const bool firstCycleOver = Clock::now() >= cycleStart + kCycleTime;
    for (const auto& c : connections) {
        if (!c->open || c->answered) continue;
        // 5 ms into a cycle any silent player is waited for; at 25 ms only one that is expected to
        // answer.
        if (c->expected || !firstCycleOver) return true;
    }
    return false;
}

int PracticeServer::Run() {
    if (!AcceptPlayers()) {
        std::cerr << "practice_field: only " << connections.size() << " of " << options.players
                  << " players connected\n";
        return 1;
    }
    int cycles = options.cycles;
    // A replay ends with its script, which also keeps script[k - 1] in range: 3000 cycles and 120
    // lines give 120.
    if (!options.replayFile.empty()) cycles = std::min<int>(cycles, static_cast<int>(script.size()));
    const auto start = Clock::now();
    for (int k = 1; k <= cycles && AnyOpen(); ++k) {
        // Stepping comes before sending, so the messages show the state of cycle k. A replay steps
        // the field as well, though it sends the script's lines.
        field.Step();
        const auto cycleStart = Clock::now();
        const bool cut = options.breakAt == k;
        for (std::size_t i = 0; i < connections.size(); ++i) {
            // Replies are recorded under this number, and once it is above 0 they count as
            // answers.
            connections[i]->cycle = k;
            Send(i, script.empty() ? field.Perception(i) : script[k - 1], cut);
        }
        cyclesPlayed = k;
        // Nothing can follow half a message on the same stream, so the game goes straight on to
        // closing.
        if (cut) break;
        if (options.lockstep) {
            const auto patience = cycleStart + std::chrono::milliseconds(options.waitMs);
            while (Waiting(cycleStart) && Clock::now() < patience) {
                const auto firstCycleEnd = cycleStart + kCycleTime;
                // Wakes at the end of the first 20 ms even if nothing arrives, so that Waiting can
                // let go of players not expected to answer.
                io.run_one_until(Clock::now() < firstCycleEnd ? firstCycleEnd : patience);
            }
            // A player that let a cycle pass unanswered (a player sends nothing
            // when it has nothing to say) is waited for again once it answers.
            for (auto& c : connections)
                if (!c->answered) c->expected = false;
        } else {
            // Reckoned from the start of the game, so delays do not add up: cycle 50 ends 1000 ms
            // after it, and a late cycle is made up by shorter ones.
            const auto next = start + kCycleTime * k;
            while (Clock::now() < next) io.run_one_until(next);
        }
    }
    // Replies already on their way still count.
    io.poll();
    for (std::size_t i = 0; i < connections.size(); ++i) Close(i);
    return 0;
}

GameSummary PracticeServer::Game() const {
    return GameSummary{cyclesPlayed, options.lockstep, field.goalsLeft, field.goalsRight};
}

// Answers and latencies come from the connection, everything else from the robot of the same
// index, whose state outlasts the socket.
std::vector<PlayerSummary> PracticeServer::Summaries() const {
    std::vector<PlayerSummary> out;
    for (std::size_t i = 0; i < connections.size(); ++i) {
        PlayerSummary s = connections[i]->summary;
        const Robot& r = field.robots[i];
        s.team = r.team;
        s.unum = r.unum;
        s.side = r.side;
        s.placed = r.beamed;
        s.x = r.beamX;
        s.y = r.beamY;
        s.heading = r.beamHeading;
        s.endX = r.x;
        s.endY = r.y;
        s.endHeading = r.heading;
        s.said = r.said;
        out.push_back(s);
    }
    return out;
}
