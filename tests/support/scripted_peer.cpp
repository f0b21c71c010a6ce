/*
 * Plays the server's side of the connection over blocking loopback sockets. ScriptedPeer owns the
 * listening socket and adds a ScriptedConnection for each accepted player, in order of arrival.
 * Asio's blocking calls have no time limit, so accepts and reads first wait in WaitReadable.
 * Messages carry a four-byte length, which Frame writes and ReadMessage takes off again, while
 * Send and ReadBytes work on raw bytes.
 */
#include "tests/support/scripted_peer.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

using boost::asio::ip::tcp;

struct ScriptedConnection::Socket {
    explicit Socket(boost::asio::io_context& io) : s(io) {}
    tcp::socket s;
};

// io must be declared before acceptor, which is built from it. Port 0 lets the system choose a
// free port, which Port() then reads back.
struct ScriptedPeer::Listener {
    Listener() : acceptor(io, tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0)) {}
    boost::asio::io_context io;
    tcp::acceptor acceptor;
};

namespace {

// poll also returns a positive count for a hang-up or an error, so a closed connection counts as
// readable and the read that follows reports it.
bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

}  // namespace

ScriptedConnection::ScriptedConnection(std::unique_ptr<Socket> accepted) : socket(std::move(accepted)) {}

// Defined here, where Socket is complete, because unique_ptr needs the full type to delete it.
ScriptedConnection::~ScriptedConnection() = default;

bool ScriptedConnection::Send(const std::string& bytes) {
    boost::system::error_code ec;
    boost::asio::write(socket->s, boost::asio::buffer(bytes), ec);
    return !ec;
}

bool ScriptedConnection::SendMessage(const std::string& payload) { return Send(ScriptedPeer::Frame(payload)); }

// One deadline covers all the chunks, so a slow trickle of bytes cannot extend the wait. On
// failure, out keeps what had arrived.
bool ScriptedConnection::ReadBytes(std::string& out, std::size_t n, int timeoutMs) {
    out.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[4096];
    while (out.size() < n) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(socket->s.native_handle(), static_cast<int>(left.count()))) return false;
        boost::system::error_code ec;
        // Never asks for more than is missing, so the start of a following message stays in the
        // socket for the next read.
        const std::size_t want = std::min(sizeof chunk, n - out.size());
        const std::size_t got = socket->s.read_some(boost::asio::buffer(chunk, want), ec);
        if (ec || got == 0) return false;
        out.append(chunk, got);
    }
    return true;
}

// The bytes 0, 0, 1, 4 mean 1 * 256 + 4 = 260. They are read as unsigned because a char of 128 or
// more could otherwise turn negative. Prefix and payload each get the full timeoutMs, and a length
// of 0 succeeds with an empty payload.
bool ScriptedConnection::ReadMessage(std::string& payload, int timeoutMs) {
    std::string prefix;
    if (!ReadBytes(prefix, 4, timeoutMs)) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(prefix.data());
    const std::size_t length = (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | p[3];
    return ReadBytes(payload, length, timeoutMs);
}

// The quiet time starts afresh after each chunk, so there is no limit on the total while data
// keeps coming.
std::string ScriptedConnection::ReadUntilQuiet(int quietMs) {
    std::string all;
    char chunk[4096];
    while (WaitReadable(socket->s.native_handle(), quietMs)) {
        boost::system::error_code ec;
        const std::size_t got = socket->s.read_some(boost::asio::buffer(chunk), ec);
        if (ec || got == 0) break;
        all.append(chunk, got);
    }
    return all;
}

// Data still in the line is read and dropped, since the close only shows after it. A read error,
// such as a reset, counts as closed too.
bool ScriptedConnection::ClosedByPlayer(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char chunk[4096];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !WaitReadable(socket->s.native_handle(), static_cast<int>(left.count()))) return false;
        boost::system::error_code ec;
        const std::size_t got = socket->s.read_some(boost::asio::buffer(chunk), ec);
        if (ec || got == 0) return true;
    }
}

// Errors go into ec and are ignored: the player may have closed first.
void ScriptedConnection::Close() {
    boost::system::error_code ec;
    socket->s.shutdown(tcp::socket::shutdown_both, ec);
    socket->s.close(ec);
}

ScriptedPeer::ScriptedPeer() : listener(std::make_unique<Listener>()) {}

ScriptedPeer::~ScriptedPeer() = default;

int ScriptedPeer::Port() const { return listener->acceptor.local_endpoint().port(); }

bool ScriptedPeer::Accept(int timeoutMs) {
    if (!WaitReadable(listener->acceptor.native_handle(), timeoutMs)) return false;
    // The new socket uses the listener's io_context, so that must outlive it. ScriptedPeer
    // declares listener before players, and members are destroyed in reverse order.
    auto accepted = std::make_unique<ScriptedConnection::Socket>(listener->io);
    boost::system::error_code ec;
    listener->acceptor.accept(accepted->s, ec);
    if (ec) return false;
    players.push_back(std::make_unique<ScriptedConnection>(std::move(accepted)));
    return true;
}

bool ScriptedPeer::SomethingListensOn(int port) {
    boost::asio::io_context io;
    tcp::socket probe(io);
    boost::system::error_code ec;
    probe.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    return !ec;
}

// Each cast keeps the low eight bits: 260 becomes 0, 0, 1, 4.
std::string ScriptedPeer::Frame(const std::string& payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string frame{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                      static_cast<char>(n)};
    return frame + payload;
}
