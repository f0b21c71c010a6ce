#include "perception/sexpreader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// What a byte means to the reader. Bytes below 0x20 other than white space,
// and DEL, never occur in a message; their presence means the text is
// garbled (a framing error, binary data), not a perception.
enum CharClass : unsigned char { kAtom, kSpace, kOpen, kClose, kStray };

constexpr std::array<CharClass, 256> MakeClasses() {
    std::array<CharClass, 256> classes{};
    for (int c = 0; c < 0x20; ++c) classes[c] = kStray;
    classes[0x7f] = kStray;
    classes[' '] = classes['\t'] = classes['\n'] = classes['\r'] = kSpace;
    classes['('] = kOpen;
    classes[')'] = kClose;
    return classes;
}

constexpr std::array<CharClass, 256> kClasses = MakeClasses();

CharClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

}  // namespace

namespace {

// The server writes every value as "-12.34": a sign, a few digits and a
// fraction. For up to 7 digits the digits form an integer that a float holds
// exactly, and 10^k for k up to 10 is exact in a float too, so one float
// division gives the correctly rounded value, the same one from_chars gives.
// Anything else goes to from_chars.
bool ReadShortDecimal(std::string_view atom, float& value) {
    static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
    const char* c = atom.data();
    const char* const end = c + atom.size();
    const bool negative = c != end && *c == '-';
    c += negative;
    // The integer digits, then the fraction's; beyond seven digits the
    // value wraps, but such an atom is not taken here anyway.
    std::uint32_t digits = 0;
    auto readDigits = [&] {
        const char* first = c;
        while (c != end && static_cast<unsigned char>(*c - '0') < 10) {
            digits = digits * 10 + static_cast<std::uint32_t>(*c - '0');
            ++c;
        }
        return c - first;
    };
    std::ptrdiff_t count = readDigits();
    std::ptrdiff_t fraction = 0;
    if (c != end) {
        if (*c != '.' || count == 0) return false;
        ++c;
        fraction = readDigits();
        if (c != end || fraction == 0) return false;
        count += fraction;
    }
    if (count == 0 || count > 7) return false;
    float v = static_cast<float>(digits) / kPowers[fraction];
    value = negative ? -v : v;
    return true;
}

}  // namespace

bool ReadNumber(std::string_view atom, float& value) {
    if (ReadShortDecimal(atom, value)) return true;
    // from_chars also accepts "inf" and "nan"; the server writes neither, and a
    // NaN stored as a joint angle or gyro rate would poison everything after.
    if (atom.empty()) return false;
    const char* end = atom.data() + atom.size();
    float v;
    auto [ptr, ec] = std::from_chars(atom.data(), end, v);
    if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool ReadNumber(std::string_view atom, int& value) {
    if (atom.empty()) return false;
    const char* end = atom.data() + atom.size();
    int v;
    auto [ptr, ec] = std::from_chars(atom.data(), end, v);
    if (ec != std::errc() || ptr != end) return false;
    value = v;
    return true;
}

void SexpReader::Reserve(std::size_t bytes, std::size_t depth) {
    if (storage.size() < bytes) storage.resize(bytes);
    if (open.size() < depth) open.resize(depth);
}

bool SexpReader::Read(std::string_view text) {
    const char* s = text.data();
    const std::size_t n = text.size();
    count = 0;
    // Indices are 32 bits wide; one node per byte at most.
    if (n >= kNoNode) return false;
    if (storage.size() < n) storage.resize(std::max(n, 2 * storage.size()));
    SexpNode* nodes = storage.data();

    // Where the index of the next node goes: the child field of a list just
    // opened, or the next field of the element before. The top level links
    // into a scratch field; its first list is always node 0. On "(" the slot
    // after the new list is saved, and ")" takes it back.
    std::uint32_t topLevel = kNoNode;
    std::uint32_t* slot = &topLevel;
    std::size_t depth = 0;
    std::uint32_t used = 0;

    // Reads the atom starting at i, and the space after it if there is one:
    // an atom is nearly always followed by one space or a ")".
    std::size_t i = 0;
    auto readAtom = [&] {
        std::size_t length = 1;
        while (i + length < n && ClassOf(s[i + length]) == kAtom) ++length;
        nodes[used] = SexpNode{std::string_view(s + i, length), kNoNode, kNoNode, false};
        *slot = used;
        slot = &nodes[used].next;
        ++used;
        i += length;
        i += i < n && s[i] == ' ';
    };

    // Plain comparisons rather than a jump table, which costs a mispredicted
    // jump per byte. A list nearly always starts with its name, so an atom
    // right after "(" is read at once.
    while (i < n) {
        char c = s[i];
        if (c == '(') {
            if (depth == open.size()) open.resize(2 * depth + 16);
            nodes[used] = SexpNode{{}, kNoNode, kNoNode, true};
            *slot = used;
            open[depth++] = &nodes[used].next;
            slot = &nodes[used].child;
            ++used;
            ++i;
            if (i < n && ClassOf(s[i]) == kAtom) readAtom();
            continue;
        }
        if (c == ')') {
            if (depth == 0) return false;
            slot = open[--depth];
            ++i;
            continue;
        }
        CharClass type = ClassOf(c);
        if (type == kAtom) {
            if (depth == 0) return false;
            readAtom();
        } else if (type == kSpace) {
            ++i;
        } else {
            return false;
        }
    }
    if (depth != 0 || used == 0) return false;
    count = used;
    return true;
}
