/*
 * Plays a whole game with separate processes: the constructor starts the field and learns its port
 * from the field's output, AddPlayer passes that port to each agent, and Finish collects the exit
 * statuses. The processes talk to the test only through their captured output and the field's
 * record.tsv, which Record splits into replies.
 */
#include "tests/support/practice_game.h"

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

namespace {
// Lock-step patience with a player that answers: the field's default of a
// second is ample for a player's cycle, but a sanitizer build starved of the
// processor on a loaded machine can take longer; the field would then move
// on without it, and its late reply count as a second reply to the next
// cycle.
constexpr const char* kLockStepPatience = "--wait=10000";

std::vector<std::string> FieldArguments(const std::vector<std::string>& options) {
    std::vector<std::string> args{"--port=0", "--record=record.tsv"};
    args.insert(args.end(), options.begin(), options.end());
    bool lockstep = false, patience = false;
    for (const std::string& o : options) {
        lockstep = lockstep || o == "--lockstep";
        patience = patience || o.rfind("--wait=", 0) == 0;
    }
    // Only a lock-step field without a --wait= option gets the long patience, so a test can still
    // choose a shorter one.
    if (lockstep && !patience) args.push_back(kLockStepPatience);
    return args;
}
}  // namespace

PracticeGame::PracticeGame(const std::vector<std::string>& fieldOptions)
    : field(KVTN_PRACTICE_BIN, FieldArguments(fieldOptions), false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls the captured output until the port appears, for at most ten seconds; port stays 0 if
    // it never does.
    while (port == 0 && field.Started() && std::chrono::steady_clock::now() < deadline) {
        const std::string out = field.Stdout();
        const auto at = out.find("listening on port ");
        // The line must be complete: the file may be read while half the number is written, and
        // "31" of "3100" would pass for a port. The 18 is the length of "listening on port ".
        if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
            port = std::atoi(out.c_str() + at + 18);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
}

void PracticeGame::AddPlayer(const std::vector<std::string>& agentOptions) {
    std::vector<std::string> args = agentOptions;
    args.push_back("--port=" + std::to_string(port));
    players.push_back(std::make_unique<ChildProcess>(KVTN_AGENT_BIN, args));
}

// The field is waited for first. Each player then has five seconds of its own, so several hanging
// players add up.
int PracticeGame::Finish(int seconds) {
    int status = -1;
    if (!field.Wait(seconds * 1000, status)) status = -1;
    playerStatus.clear();
    for (auto& p : players) {
        int code = -1;
        playerStatus.push_back(p->Wait(5000, code) ? code : -1);
    }
    return status;
}

std::string PracticeGame::FieldOutput() const { return field.Stdout() + field.Stderr(); }

std::string PracticeGame::PlayerOutput(std::size_t i) const {
    return i < players.size() ? players[i]->Stdout() + players[i]->Stderr() : std::string();
}

std::vector<RecordedReply> PracticeGame::Record() const {
    std::vector<RecordedReply> replies;
    std::istringstream in(field.ReadFile("record.tsv"));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        RecordedReply r{};
        std::string player, cycle, seconds;
        // Three tabs end the first three fields and the rest of the line is the payload, even if
        // it contains tabs: "1", "20", "0.4", "(he1 0)" become player 1, cycle 20, 0.4 seconds and
        // that text. Lines with fewer fields are skipped.
        if (!std::getline(fields, player, '\t') || !std::getline(fields, cycle, '\t') ||
            !std::getline(fields, seconds, '\t'))
            continue;
        std::getline(fields, r.payload);
        r.player = std::atoi(player.c_str());
        r.cycle = std::atoi(cycle.c_str());
        r.seconds = std::atof(seconds.c_str());
        replies.push_back(r);
    }
    return replies;
}
