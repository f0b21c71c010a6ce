/*
 * Keeps a blocking TCP connection to the monitor port and turns its byte stream into whole
 * messages. Connect has to succeed before Send or Receive can do anything useful. Send frames one
 * text and writes it out, while Receive waits with poll and feeds what it reads to the frame
 * reader, from which Next takes messages.
 */
#include "observer/monitorlink.h"

#include <poll.h>

#include <cerrno>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

namespace asio = boost::asio;
using asio::ip::tcp;

struct MonitorLink::Socket {
    asio::io_context io;
    tcp::socket socket{io};
};

MonitorLink::MonitorLink() : socket(std::make_unique<Socket>()) {}

// Defined here because destroying the unique_ptr needs the complete Socket type.
MonitorLink::~MonitorLink() = default;

bool MonitorLink::Connect(const std::string& host, int port, std::string& error) {
    boost::system::error_code ec;
    tcp::resolver resolver(socket->io);
    const auto endpoints = resolver.resolve(tcp::v4(), host, std::to_string(port), ec);
    if (ec || endpoints.empty()) {
        error = "cannot resolve " + host + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    asio::connect(socket->socket, endpoints, ec);
    if (ec) {
        error = "cannot connect to " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    socket->socket.set_option(tcp::no_delay(true), ec);
    return true;
}

bool MonitorLink::Send(const std::string& message) {
    boost::system::error_code ec;
    asio::write(socket->socket, asio::buffer(Frame(message)), ec);
    return !ec;
}

bool MonitorLink::Receive(int timeoutMs) {
    pollfd fd{socket->socket.native_handle(), POLLIN, 0};
    const int ready = ::poll(&fd, 1, timeoutMs);
    // A signal ends the wait early; the caller looks at why and comes back.
    if (ready < 0) return errno == EINTR;
    // A timeout is no failure, so true does not promise new bytes, let alone a message.
    if (ready == 0) return true;
    char buffer[65536];
    boost::system::error_code ec;
    // One read takes at most 65536 bytes; a longer message needs several calls.
    const std::size_t got = socket->socket.read_some(asio::buffer(buffer), ec);
    if (ec || got == 0) return false;
    frames.Feed(buffer, got);
    return true;
}
