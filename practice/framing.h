// The simulator's framing: every message, in both directions, is its payload
// preceded by the payload's length as 4 bytes in network byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The bytes that carry one payload on the wire.
std::string Frame(std::string_view payload);

// Reassembles payloads from bytes as they arrive, in pieces of any size.
// A peer that announces a payload longer than the limit is broken (a player's
// reply is a few kilobytes at most); the reader then refuses all further input.
class FrameReader {
public:
    explicit FrameReader(std::size_t maxPayload = 1 << 20) : limit(maxPayload) {}

    void Feed(const char* data, std::size_t size);
    // Takes the next complete payload, if one has arrived.
    bool Next(std::string& payload);
    bool Broken() const { return broken; }

private:
    std::string pending;
    std::size_t consumed = 0;
    std::size_t limit;
    bool broken = false;
};
