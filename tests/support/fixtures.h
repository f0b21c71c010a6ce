// The recorded messages for the tests. A recording that cannot be read fails
// the test that asked for it, naming the file, and gives no messages: tests
// check how many they got before they index into them.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/recorded_messages.h"

// The messages of one set, in the order they arrived: all of them, or the
// first count; fewer when the file is shorter.
inline std::vector<std::string> FixtureMessages(const std::string& set,
                                                std::size_t count = std::numeric_limits<std::size_t>::max()) {
    std::vector<std::string> lines;
    if (!ReadFixtureMessages(set, lines, count))
        ADD_FAILURE() << "cannot read the recorded messages " << FixtureMessagesFile(set);
    return lines;
}
