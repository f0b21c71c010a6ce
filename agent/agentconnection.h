// AgentConnection: the player's one TCP link to the simulation server.
// Every message, in both directions, is framed by its length as 4 bytes in
// network byte order followed by exactly that many bytes of S-expression text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

class AgentConnection {
public:
    // Prefix, payload and a terminating zero byte share this buffer, which
    // is allocated once and reused for every message.
    static constexpr std::size_t kBufferSize = 16384;
    static constexpr std::uint32_t kMaxPayload = kBufferSize - 4 - 1;

    AgentConnection();

    void SetHostIP(std::string hostName);
    void SetPort(int portNumber);
    bool ConnectToServer();
    // Sends one framed message; an empty message sends no bytes at all.
    void PutMessage(const std::string& msg);
    // Blocks until one whole message has arrived; false when the server has
    // closed the connection or the stream failed. msg changes only on success.
    bool GetMessage(std::string& msg);
    bool SelectInput();
    // True when bytes of a further message have already come: a reply sent
    // now reaches the server after it began its next cycle, and the joint
    // speeds in it are applied a cycle later than the player meant.
    bool HasWaitingInput();
    void CloseConnectionToServer();

    std::string host;
    int port;
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket socket;
    char buffer[kBufferSize];

private:
    bool ReceiveExactly(char* into, std::size_t count);
    bool DiscardPayload(std::uint32_t length);
};

extern AgentConnection agentConnection;
