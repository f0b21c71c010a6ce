// The benchmarks' input: every recorded perception message of every set, in
// order, loaded once.
#pragma once

#include <string>
#include <vector>

#include "tests/support/fixtures.h"

inline const std::vector<std::string>& AllFixtureMessages() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> messages;
        for (const std::string& set : FixtureSets()) {
            std::vector<std::string> lines = FixtureMessages(set);
            messages.insert(messages.end(), lines.begin(), lines.end());
        }
        return messages;
    }();
    return all;
}
