#include "effectors/messageprocessing.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// Joint speeds are nearly always between 1e-4 and 1e6 in magnitude, where
// the stream writes fixed notation. For those the six significant digits are
// worked out exactly in integers: a normal float is m * 2^e with a 24-bit m,
// so m * 10^s (s <= 9) fits in 64 bits and shifting by -e gives the digits
// with the exact remainder for round-half-to-even, as printf rounds. Writes
// the text at out and returns its end, or nullptr for a value left to
// to_chars (zero, subnormal, non-finite, or outside that range).
char* WriteFixedSixDigits(float value, char* out) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xff);
    if (biased == 0 || biased == 0xff) return nullptr;
    const std::uint64_t m = (bits & 0x7fffff) | 0x800000;
    const int shift = 150 - biased;  // value = m * 2^-shift
    if (shift <= 0 || shift >= 64) return nullptr;

    constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};
    // floor(log10(|value|)) from the binary exponent, off by at most one,
    // then settled exactly: the truncated digits must number six.
    const int binaryExponent = biased - 127;
    int x = (binaryExponent * 1233) >> 12;
    std::uint64_t digits = 0;
    std::uint64_t scaled = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (x < -4 || x > 5) return nullptr;
        scaled = m * kPow10[5 - x];
        digits = scaled >> shift;
        if (digits < 100000) {
            --x;
        } else if (digits >= 1000000) {
            ++x;
        } else {
            break;
        }
    }
    if (digits < 100000 || digits >= 1000000) return nullptr;
    const std::uint64_t rest = scaled & ((std::uint64_t(1) << shift) - 1);
    const std::uint64_t half = std::uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
    if (digits == 1000000) {
        // Rounded up to the next power of ten: one more integer digit.
        if (++x > 5) return nullptr;
        digits = 100000;
    }

    char text[6];
    for (int i = 5; i >= 0; --i) {
        text[i] = static_cast<char>('0' + digits % 10);
        digits /= 10;
    }
    int used = 6;  // significant digits left once trailing zeros go
    while (used > x + 1 && used > 0 && text[used - 1] == '0') --used;

    if (bits >> 31) *out++ = '-';
    if (x >= 0) {
        for (int i = 0; i <= x; ++i) *out++ = text[i];
        if (used > x + 1) {
            *out++ = '.';
            for (int i = x + 1; i < used; ++i) *out++ = text[i];
        }
    } else {
        *out++ = '0';
        *out++ = '.';
        for (int i = x + 1; i < 0; ++i) *out++ = '0';
        for (int i = 0; i < used; ++i) *out++ = text[i];
    }
    return out;
}

}  // namespace

std::string FormatFloat(float value) {
    // A default-formatted stream writes a float as printf's %g with precision
    // 6 would; to_chars with the general format and that precision is defined
    // to write the same characters, without a stream or a locale.
    char text[32];
    if (char* end = WriteFixedSixDigits(value, text)) return std::string(text, end);
    auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 6);
    return std::string(text, result.ptr);
}

std::string MessageProcessing::JointCommand(JointID id, float radPerSecond) {
    std::string command;
    AppendJointCommand(command, id, radPerSecond);
    return command;
}

void MessageProcessing::AppendJointCommand(std::string& commands, JointID id, float radPerSecond) {
    const std::string text = InterceptData(FormatFloat(radPerSecond), 3);
    const char* name = kJointNames[id].effector;
    commands += '(';
    commands.append(name, std::strlen(name));
    commands += ' ';
    commands += text;
    commands += ')';
}

#define KVTN_JOINT_COMMANDS(id, perceptor, effector, stem)                                        \
    std::string MessageProcessing::HJ##stem##Rad(float value) { return JointCommand(id, value); } \
    std::string MessageProcessing::HJ##stem##Deg(float value) { return JointCommand(id, Deg2Rad(value)); }
KVTN_JOINT_TABLE(KVTN_JOINT_COMMANDS)
#undef KVTN_JOINT_COMMANDS

float MessageProcessing::Deg2Rad(float x) { return static_cast<float>(x * 3.141592 / 180); }

float MessageProcessing::Rad2Deg(float x) {
    float scaled = 180 * x;
    return static_cast<float>(scaled / 3.141592);
}

std::string MessageProcessing::InterceptData(std::string text, int) { return text; }

std::string MessageProcessing::Say(std::string text) { return "(say " + text + ")"; }
