// A scripted stand-in for the simulation server, for end-to-end tests of the
// real player binary: it listens on a loopback port of the system's choosing,
// accepts players and lets the test write exactly the bytes it wants (whole
// frames, split frames, frames run together) and read exactly what each
// player sent, with a time limit on every wait.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

// One accepted player's connection.
class ScriptedConnection {
public:
    // The Asio socket, kept out of this header: the networking headers are
    // among the most expensive to compile, and every test that uses the
    // peer would pay for them.
    struct Socket;
    explicit ScriptedConnection(std::unique_ptr<Socket> accepted);
    ~ScriptedConnection();

    // Writes the bytes as they are, in one write.
    bool Send(const std::string& bytes);
    bool SendMessage(const std::string& payload);
    // Reads exactly n bytes; false on time-out or when the player closed.
    bool ReadBytes(std::string& out, std::size_t n, int timeoutMs = 5000);
    // Reads one length-prefixed message.
    bool ReadMessage(std::string& payload, int timeoutMs = 5000);
    // Everything that arrives until the line has been quiet for quietMs.
    std::string ReadUntilQuiet(int quietMs);
    // True when the player has closed its end (or died) within the time.
    bool ClosedByPlayer(int timeoutMs);
    // Closes the connection, as a server does at the end of a game.
    void Close();

private:
    std::unique_ptr<Socket> socket;
};

class ScriptedPeer {
public:
    ScriptedPeer();
    ~ScriptedPeer();

    int Port() const;
    // Waits for the next player to connect; false when nobody came in time.
    bool Accept(int timeoutMs = 5000);
    std::size_t Players() const { return players.size(); }
    ScriptedConnection& Player(std::size_t index) { return *players.at(index); }

    // The first player's connection, for tests with one player.
    bool Send(const std::string& bytes) { return Player(0).Send(bytes); }
    bool SendMessage(const std::string& payload) { return Player(0).SendMessage(payload); }
    bool ReadBytes(std::string& out, std::size_t n, int timeoutMs = 5000) {
        return Player(0).ReadBytes(out, n, timeoutMs);
    }
    bool ReadMessage(std::string& payload, int timeoutMs = 5000) { return Player(0).ReadMessage(payload, timeoutMs); }
    std::string ReadUntilQuiet(int quietMs) { return Player(0).ReadUntilQuiet(quietMs); }
    void CloseConnection() { Player(0).Close(); }

    // The 4-byte big-endian length followed by the payload.
    static std::string Frame(const std::string& payload);
    // Whether anything accepts connections on that loopback port.
    static bool SomethingListensOn(int port);

private:
    struct Listener;
    std::unique_ptr<Listener> listener;
    std::vector<std::unique_ptr<ScriptedConnection>> players;
};
