// A scripted stand-in for the simulation server, for end-to-end tests of the
// real player binary: it listens on a loopback port of the system's choosing,
// accepts one player and lets the test write exactly the bytes it wants
// (whole frames, split frames, frames run together) and read exactly what
// the player sent, with a time limit on every wait.
#pragma once

#include <cstddef>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

class ScriptedPeer {
public:
    ScriptedPeer();

    int Port() const;
    // Waits for the player to connect; false when nobody came in time.
    bool Accept(int timeoutMs = 5000);
    // Writes the bytes as they are, in one write.
    bool Send(const std::string& bytes);
    bool SendMessage(const std::string& payload) { return Send(Frame(payload)); }
    // Reads exactly n bytes; false on time-out or when the player closed.
    bool ReadBytes(std::string& out, std::size_t n, int timeoutMs = 5000);
    // Reads one length-prefixed message.
    bool ReadMessage(std::string& payload, int timeoutMs = 5000);
    // Everything that arrives until the line has been quiet for quietMs.
    std::string ReadUntilQuiet(int quietMs);
    // Closes the player's connection, as a server does at the end of a game.
    void CloseConnection();

    // The 4-byte big-endian length followed by the payload.
    static std::string Frame(const std::string& payload);

private:
    bool WaitReadable(int fd, int timeoutMs);

    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::ip::tcp::socket peer;
};
