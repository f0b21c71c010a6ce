// One world-model update per recorded perception message, after the message
// has been parsed. Only the update is timed; the counters give nanoseconds
// per message, over all messages and separately for those with vision
// (every third one, where localization and tracking do their work).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/fixtures.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {

void BM_UpdateWorldModel(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    const std::vector<std::string>* recorded = AllFixtureMessages(state);
    if (!recorded) return;
    const std::vector<std::string>& messages = *recorded;
    messageParser.ParseMessageInit();
    WorldModel model;
    double visionNanos = 0, plainNanos = 0, visionCount = 0, plainCount = 0;
    for (auto _ : state) {
        std::chrono::duration<double> spent{0};
        for (const std::string& m : messages) {
            messageParser.ParseMsg(m);
            const Clock::time_point start = Clock::now();
            model.UpdateWorldModel();
            const std::chrono::duration<double> took = Clock::now() - start;
            benchmark::DoNotOptimize(model.myCoordinate);
            spent += took;
            const bool vision = m.find("(See ") != std::string::npos;
            (vision ? visionNanos : plainNanos) += took.count() * 1e9;
            (vision ? visionCount : plainCount) += 1;
        }
        state.SetIterationTime(spent.count());
    }
    state.counters["messages"] = double(messages.size());
    state.counters["ns_per_message"] = (visionNanos + plainNanos) / (visionCount + plainCount);
    state.counters["ns_with_vision"] = visionNanos / visionCount;
    state.counters["ns_without_vision"] = plainNanos / plainCount;
}
BENCHMARK(BM_UpdateWorldModel)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
