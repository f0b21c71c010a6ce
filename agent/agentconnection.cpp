#include "agent/agentconnection.h"

#include <cstring>
#include <iostream>

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>

namespace {

// The server's port for players; the monitor port is 3200.
constexpr int kDefaultPort = 3100;

void PrintReceiveError(const boost::system::error_code& ec) {
    std::cerr << "(GetMessage) ERROR: "
              << " read returned error '" << ec.message() << "' " << std::endl;
}

}  // namespace

AgentConnection::AgentConnection() : host("127.0.0.1"), port(kDefaultPort), socket(io), buffer{} {}

void AgentConnection::SetHostIP(std::string hostName) { host = std::move(hostName); }

void AgentConnection::SetPort(int portNumber) { port = portNumber; }

bool AgentConnection::ConnectToServer() {
    using boost::asio::ip::tcp;
    std::cout << "\tconnecting to TCP " << host << " port:" << port << std::endl;

    // Any local address, a port of the system's choosing.
    boost::system::error_code ec;
    socket.open(tcp::v4(), ec);
    if (!ec) socket.bind(tcp::endpoint(tcp::v4(), 0), ec);
    if (ec) {
        std::cerr << "\tfailed to bind socket with '" << ec.message() << "'" << std::endl;
        socket.close(ec);
        return false;
    }

    // A host name that does not resolve is as fatal as a refused connection.
    tcp::resolver resolver(io);
    auto endpoints = resolver.resolve(tcp::v4(), host, std::to_string(port), ec);
    if (ec || endpoints.empty()) {
        std::cerr << "\tconnection failed with: 'cannot resolve host " << host << ": "
                  << (ec ? ec.message() : std::string("no IPv4 address")) << "'" << std::endl;
        socket.close(ec);
        return false;
    }
    tcp::endpoint server = *endpoints.begin();
    std::cerr << "\tserver :" << server << std::endl;
    socket.connect(server, ec);
    if (ec) {
        std::cerr << "\tconnection failed with: '" << ec.message() << "'" << std::endl;
        socket.close(ec);
        return false;
    }
    std::cerr << "\tconnecting successful !" << std::endl;
    return true;
}

void AgentConnection::PutMessage(const std::string& msg) {
    if (msg.empty()) return;
    const std::uint32_t length = static_cast<std::uint32_t>(msg.size());
    std::string frame;
    frame.reserve(4 + msg.size());
    frame.push_back(static_cast<char>(length >> 24));
    frame.push_back(static_cast<char>(length >> 16));
    frame.push_back(static_cast<char>(length >> 8));
    frame.push_back(static_cast<char>(length));
    frame += msg;
    // One frame, written to the end even when the kernel takes it in parts.
    // A failed write is not fatal: the next receive reports a dead server.
    boost::system::error_code ec;
    boost::asio::write(socket, boost::asio::buffer(frame), ec);
}

bool AgentConnection::SelectInput() {
    boost::system::error_code ec;
    socket.wait(boost::asio::ip::tcp::socket::wait_read, ec);
    return !ec;
}

bool AgentConnection::HasWaitingInput() {
    boost::system::error_code ec;
    const std::size_t waiting = socket.available(ec);
    return !ec && waiting > 0;
}

bool AgentConnection::ReceiveExactly(char* into, std::size_t count) {
    std::size_t have = 0;
    while (have < count) {
        if (!SelectInput()) return false;
        boost::system::error_code ec;
        std::size_t got = socket.read_some(boost::asio::buffer(into + have, count - have), ec);
        if (ec || got == 0) {
            PrintReceiveError(ec);
            return false;
        }
        have += got;
    }
    return true;
}

bool AgentConnection::DiscardPayload(std::uint32_t length) {
    while (length > 0) {
        std::size_t chunk = length < kBufferSize ? length : kBufferSize;
        if (!ReceiveExactly(buffer, chunk)) return false;
        length -= static_cast<std::uint32_t>(chunk);
    }
    return true;
}

bool AgentConnection::GetMessage(std::string& msg) {
    for (;;) {
        if (!ReceiveExactly(buffer, 4)) return false;
        const auto* p = reinterpret_cast<const unsigned char*>(buffer);
        const std::uint32_t length = (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                     (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
        if (length > kMaxPayload) {
            // Too big for the buffer: drop this one message whole, so that the
            // next prefix is read where it really starts, and wait for the next.
            std::cerr << "(GetMessage) ERROR: message of " << length << " bytes is longer than the " << kMaxPayload
                      << " bytes accepted; dropped" << std::endl;
            if (!DiscardPayload(length)) return false;
            continue;
        }
        if (!ReceiveExactly(buffer + 4, length)) return false;
        buffer[4 + length] = '\0';
        // Text up to the first zero byte, as the server never sends one.
        msg.assign(buffer + 4);
        return true;
    }
}

void AgentConnection::CloseConnectionToServer() {
    boost::system::error_code ec;
    socket.close(ec);
    std::cout << "\tclosed connection to server!" << std::endl;
}
