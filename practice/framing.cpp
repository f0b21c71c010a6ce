/*
 * Puts a 4-byte length in front of an outgoing payload, and cuts an incoming byte stream back into
 * payloads. Feed appends whatever arrived; Next is then called until it returns false, since one
 * read can complete several payloads or none.
 */
#include "practice/framing.h"

std::string Frame(std::string_view payload) {
    const auto n = static_cast<std::uint32_t>(payload.size());
    std::string out;
    out.reserve(payload.size() + 4);
    out.push_back(static_cast<char>((n >> 24) & 0xff));
    out.push_back(static_cast<char>((n >> 16) & 0xff));
    out.push_back(static_cast<char>((n >> 8) & 0xff));
    out.push_back(static_cast<char>(n & 0xff));
    out.append(payload);
    return out;
}

void FrameReader::Feed(const char* data, std::size_t size) {
    if (broken) return;
    // Drop what earlier payloads used before the buffer grows again.
    if (consumed > 0 && consumed == pending.size()) {
        pending.clear();
        consumed = 0;
    } else if (consumed > 4096) {
        // Waiting for more than 4096 used bytes avoids moving the unread tail for every small
        // payload.
        pending.erase(0, consumed);
        consumed = 0;
    }
    pending.append(data, size);
}

bool FrameReader::Next(std::string& payload) {
    // consumed never passes the end of pending, so this unsigned subtraction cannot wrap.
    if (broken || pending.size() - consumed < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(pending.data() + consumed);
    const std::size_t n =
        (std::size_t(p[0]) << 24) | (std::size_t(p[1]) << 16) | (std::size_t(p[2]) << 8) | std::size_t(p[3]);
    // Tested before the body is complete, so an oversized payload is never waited for.
    if (n > limit) {
        broken = true;
        return false;
    }
    if (pending.size() - consumed - 4 < n) return false;
    payload.assign(pending, consumed + 4, n);
    consumed += 4 + n;
    return true;
}
