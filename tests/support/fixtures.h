// The recorded server traffic under KVTN_FIXTURES_DIR (see its README):
// one perception message per line of each NAME.recv.txt.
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

// The messages of one set, in the order they arrived: all of them, or the
// first count; fewer when the file is shorter, none when it cannot be read.
inline std::vector<std::string> FixtureMessages(const std::string& set,
                                                std::size_t count = std::numeric_limits<std::size_t>::max()) {
    std::vector<std::string> lines;
    std::ifstream in(std::string(KVTN_FIXTURES_DIR) + "/" + set + ".recv.txt", std::ios::binary);
    for (std::string line; lines.size() < count && std::getline(in, line);) lines.push_back(line);
    return lines;
}
