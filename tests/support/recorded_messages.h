// The recorded server traffic under KVTN_FIXTURES_DIR (tests/data, see its
// README): one perception message per line of each NAME.recv.txt.
#pragma once

#include <cstddef>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

// Every recorded scenario, as seen by each recorded player.
inline const std::vector<std::string>& FixtureSets() {
    static const std::vector<std::string> sets = {"a_stand",       "b_fall",        "c_three_kvtn2",
                                                  "c_three_kvtn3", "d_right_kvtn2", "e_late_init"};
    return sets;
}

inline std::string FixtureFile(const std::string& name) { return std::string(KVTN_FIXTURES_DIR) + "/" + name; }

inline std::string FixtureMessagesFile(const std::string& set) { return FixtureFile(set + ".recv.txt"); }

// Appends the messages of one set, in the order they arrived: all of them,
// or the first count (fewer when the file is shorter). False when the file
// cannot be read.
inline bool ReadFixtureMessages(const std::string& set, std::vector<std::string>& lines,
                                std::size_t count = std::numeric_limits<std::size_t>::max()) {
    std::ifstream in(FixtureMessagesFile(set), std::ios::binary);
    if (!in) return false;
    std::size_t taken = 0;
    for (std::string line; taken < count && std::getline(in, line); ++taken) lines.push_back(line);
    return true;
}
