// Reading perception messages: our reader alone, the whole ParseMsg into the
// tables, and sfsexp (the library SimSpark's own parser uses) on the same
// bytes. Each iteration reads every recorded message once, so the three
// times compare directly; divide by the message count for a per-message
// figure.
#include <benchmark/benchmark.h>

#include <sfsexp/sexp.h>

#include <string>

#include "bench/fixtures.h"
#include "perception/parsemessage.h"

namespace {

void SetCounters(benchmark::State& state, const std::vector<std::string>& messages) {
    std::size_t bytes = 0;
    for (const std::string& m : messages) bytes += m.size();
    state.counters["messages"] = static_cast<double>(messages.size());
    state.counters["ns_per_message"] =
        benchmark::Counter(static_cast<double>(messages.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_Reader(benchmark::State& state) {
    const std::vector<std::string>* recorded = AllFixtureMessages(state);
    if (!recorded) return;
    const std::vector<std::string>& messages = *recorded;
    SexpReader reader;
    for (auto _ : state) {
        for (const std::string& m : messages) {
            benchmark::DoNotOptimize(reader.Read(m));
            benchmark::DoNotOptimize(reader.Nodes().data());
        }
    }
    SetCounters(state, messages);
}
BENCHMARK(BM_Reader);

void BM_ParseMsg(benchmark::State& state) {
    const std::vector<std::string>* recorded = AllFixtureMessages(state);
    if (!recorded) return;
    const std::vector<std::string>& messages = *recorded;
    ParseMessage parser;
    parser.ParseMessageInit();
    for (auto _ : state) {
        for (const std::string& m : messages) {
            parser.ParseMsg(m);
            benchmark::DoNotOptimize(parser.gyrSense);
        }
    }
    SetCounters(state, messages);
}
BENCHMARK(BM_ParseMsg);

void BM_Sfsexp(benchmark::State& state) {
    const std::vector<std::string>* recorded = AllFixtureMessages(state);
    if (!recorded) return;
    const std::vector<std::string>& messages = *recorded;
    // sfsexp parses in place and wants writable text; the copies are made once.
    std::vector<std::string> texts = messages;
    for (auto _ : state) {
        for (std::string& m : texts) {
            pcont_t* cc = init_continuation(m.data());
            while (sexp_t* s = iparse_sexp(m.data(), m.size(), cc)) {
                benchmark::DoNotOptimize(s);
                destroy_sexp(s);
            }
            destroy_continuation(cc);
        }
    }
    SetCounters(state, messages);
}
BENCHMARK(BM_Sfsexp);

}  // namespace

// The one entry point of the benchmark executable; the other benchmark
// files only register their benchmarks.
BENCHMARK_MAIN();
