// The benchmarks' input: every recorded perception message of every set, in
// order, loaded once.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/support/recorded_messages.h"

// Null, and the benchmark skipped with the name of the file, when a
// recording cannot be read.
inline const std::vector<std::string>* AllFixtureMessages(benchmark::State& state) {
    static std::string unreadable;
    static const std::vector<std::string> all = [] {
        std::vector<std::string> messages;
        for (const std::string& set : FixtureSets()) {
            if (!ReadFixtureMessages(set, messages)) unreadable = FixtureMessagesFile(set);
        }
        return messages;
    }();
    if (unreadable.empty()) return &all;
    state.SkipWithError(("cannot read the recorded messages " + unreadable).c_str());
    return nullptr;
}
