// The practice field's network side: it accepts the players on a loopback
// port, sends every player its perception message once per cycle, collects
// the replies and hands them to the field, paced in real time (one cycle per
// 20 ms) or in lock-step (the next cycle as soon as every player answered).
#pragma once

#include <array>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <boost/asio.hpp>

#include "practice/field.h"
#include "practice/framing.h"
#include "practice/options.h"
#include "practice/report.h"

class PracticeServer {
public:
    explicit PracticeServer(const FieldOptions& options);

    // Binds 127.0.0.1 and the configured port (0: a free one). False with the
    // reason when that is not possible or the replay or record file cannot be
    // opened.
    bool Open(std::string& error);
    unsigned short Port() const;
    // Plays the game; returns the exit status (0 also when players leave early,
    // 1 when they never all connected).
    int Run();

    GameSummary Game() const;
    std::vector<PlayerSummary> Summaries() const;
    int cyclesPlayed = 0;

private:
    using Clock = std::chrono::steady_clock;
    struct Connection {
        explicit Connection(boost::asio::io_context& io) : socket(io) {}
        boost::asio::ip::tcp::socket socket;
        FrameReader reader;
        std::array<char, 8192> buffer{};
        bool open = true;
        bool greeted = false;      // it has sent something (the scene request)
        bool answered = false;     // a reply arrived since the last message
        bool expected = false;     // it answered the last cycle in time
        int cycle = 0;             // the last cycle it was sent
        Clock::time_point sentAt;  // when that message went out (or it connected)
        PlayerSummary summary;
    };

    bool AcceptPlayers();
    void Read(std::size_t i);
    void OnReply(std::size_t i, const std::string& payload);
    void Send(std::size_t i, const std::string& payload, bool cut);
    void Close(std::size_t i);
    bool Waiting(Clock::time_point cycleStart) const;
    bool AnyOpen() const;

    FieldOptions options;
    Field field;
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    std::vector<std::unique_ptr<Connection>> connections;
    std::vector<std::string> script;  // the replay lines
    std::ofstream record;
};
