// MonitorLink: the observer's TCP connection to the server's monitor port,
// framed like the player port (4-byte big-endian length, then the text).
#pragma once

#include <memory>
#include <string>

#include "practice/framing.h"

class MonitorLink {
public:
    // The first message carries the whole scene: with 22 robots a few hundred
    // kilobytes. A length far beyond that is a broken stream, not a message.
    static constexpr std::size_t kMaxMessage = 16 << 20;

    MonitorLink();
    ~MonitorLink();

    bool Connect(const std::string& host, int port, std::string& error);
    bool Send(const std::string& message);
    // Waits up to timeoutMs for bytes and takes in what has arrived. False
    // once the server has closed the connection (or it failed).
    bool Receive(int timeoutMs);
    // The next whole message, if one has arrived.
    bool Next(std::string& message) { return frames.Next(message); }
    // A length prefix over kMaxMessage: nothing after it can be read.
    bool Broken() const { return frames.Broken(); }

private:
    struct Socket;  // the Asio socket, kept out of this header
    std::unique_ptr<Socket> socket;
    FrameReader frames{kMaxMessage};
};
