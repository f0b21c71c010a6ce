// The player's whole cycle without the socket, as the agent runs it for
// every perception message: parse, world-model update, the behavior's
// decision and the reply text. Same messages per iteration as BM_Sfsexp, so
// their ns_per_message figures compare directly. BM_PlayerPeakMemory runs
// the real player against the practice field and reports its peak resident
// memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "agent/agent.h"
#include "bench/fixtures.h"
#include "perception/parsemessage.h"

namespace {

// The world model prints its ranking lines on standard output; a benchmark
// keeps the formatting cost but not the terminal's.
class DiscardBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double Percentile(std::vector<double>& samples, double p) {
    if (samples.empty()) return 0;
    const std::size_t k = std::min(samples.size() - 1, std::size_t(p * double(samples.size())));
    std::nth_element(samples.begin(), samples.begin() + std::ptrdiff_t(k), samples.end());
    return samples[k];
}

void BM_WholeCycle(benchmark::State& state) {
    const std::vector<std::string>* recorded = AllFixtureMessages(state);
    if (!recorded) return;
    const std::vector<std::string>& messages = *recorded;
    DiscardBuffer discard;
    std::streambuf* console = std::cout.rdbuf(&discard);

    // Registration takes the first sixteen messages; every later one is a
    // game cycle.
    messageParser.ParseMessageInit();
    agent.SetPlayerID("2");
    for (std::size_t i = 0; i < 16 && i < messages.size(); ++i) agent.ProcessMessage(messages[i]);

    std::vector<double> samples;
    samples.reserve(messages.size() * 64);
    for (auto _ : state) {
        for (const std::string& m : messages) {
            const auto start = std::chrono::steady_clock::now();
            std::string reply = agent.ProcessMessage(m);
            benchmark::DoNotOptimize(reply.data());
            const auto end = std::chrono::steady_clock::now();
            if (samples.size() < samples.capacity()) {
                samples.push_back(std::chrono::duration<double, std::nano>(end - start).count());
            }
        }
    }
    std::cout.rdbuf(console);

    state.counters["messages"] = double(messages.size());
    state.counters["ns_per_message"] = benchmark::Counter(
        double(messages.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["median_ns"] = Percentile(samples, 0.5);
    state.counters["p99_ns"] = Percentile(samples, 0.99);
}
BENCHMARK(BM_WholeCycle);

// Starts a program from the benchmark's own build folder; its standard
// output goes to outFile.
pid_t StartSibling(const std::string& name, const std::vector<std::string>& args, const std::string& cwd,
                   const std::string& outFile) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string program = (self.parent_path() / name).string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> raw;
        for (std::string& a : argv) raw.push_back(a.data());
        raw.push_back(nullptr);
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || chdir(cwd.c_str()) != 0) _exit(127);
        dup2(out, 1);
        dup2(out, 2);
        execv(program.c_str(), raw.data());
        _exit(127);
    }
    return pid;
}

// The port the practice field announces on its first line; 0 if it does not
// within a few seconds.
int WaitForPort(const std::string& outFile) {
    for (int i = 0; i < 500; ++i) {
        int port = 0;
        if (FILE* f = std::fopen(outFile.c_str(), "r")) {
            const int read = std::fscanf(f, "listening on port %d", &port);
            std::fclose(f);
            if (read == 1 && port > 0) return port;
        }
        usleep(10000);
    }
    return 0;
}

void BM_PlayerPeakMemory(benchmark::State& state) {
    char pattern[] = "/tmp/kvtn_bench_XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string dir = pattern;
    std::filesystem::create_directories(dir + "/Log");
    long peakKiB = 0;
    for (auto _ : state) {
        // A whole simulated minute: placement, kick-off and open play.
        const pid_t field =
            StartSibling("practice_field", {"--port=0", "--lockstep", "--cycles=3000"}, dir, dir + "/field.out");
        const int port = WaitForPort(dir + "/field.out");
        if (port == 0) {
            kill(field, SIGKILL);
            waitpid(field, nullptr, 0);
            state.SkipWithError("the practice field did not start");
            break;
        }
        const pid_t player =
            StartSibling("agent", {"--Unum=2", "--port=" + std::to_string(port)}, dir, dir + "/player.out");
        int status = 0;
        rusage usage{};
        wait4(player, &status, 0, &usage);
        waitpid(field, &status, 0);
        peakKiB = std::max(peakKiB, usage.ru_maxrss);  // kibibytes on Linux
    }
    std::filesystem::remove_all(dir);
    state.counters["peak_rss_kib"] = double(peakKiB);
    state.counters["peak_rss_mib"] = double(peakKiB) / 1024;
}
BENCHMARK(BM_PlayerPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
