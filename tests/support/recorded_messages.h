// Perception messages recorded from a real simulation server (one message
// per line of a fixture's recv.txt), for tests that feed the player real
// traffic.
#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

// The first count lines of the fixture file (for example "a_stand.recv.txt");
// fewer when the file is shorter or missing.
inline std::vector<std::string> RecordedMessages(const std::string& fixture, std::size_t count) {
    std::ifstream in(std::string(KVTN_FIXTURES_DIR) + "/" + fixture);
    std::vector<std::string> lines;
    std::string line;
    while (lines.size() < count && std::getline(in, line)) lines.push_back(line);
    return lines;
}
