// A game on the practice field for end-to-end tests: the field and real
// player processes, each a ChildProcess in a directory of its own, the field
// on a free port and recording every reply.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

struct RecordedReply {
    int player;
    int cycle;
    double seconds;
    std::string payload;
};

class PracticeGame {
public:
    // Starts practice_field with these options plus --port=0, a record file
    // and, in lock-step without a --wait of their own, ten seconds'
    // patience; waits for it to tell its port (0 when it never does).
    explicit PracticeGame(const std::vector<std::string>& fieldOptions);

    // Starts a player (the agent binary) with these options plus --port=.
    void AddPlayer(const std::vector<std::string>& agentOptions);
    // Waits for the field to end and then for the players; the field's exit
    // status, or -1 when it was still running after `seconds`. The players'
    // statuses go to playerStatus (-1: still running after five seconds more).
    int Finish(int seconds = 60);

    // Standard output and standard error.
    std::string FieldOutput() const;
    std::string PlayerOutput(std::size_t i) const;
    std::vector<RecordedReply> Record() const;

    ChildProcess field;
    std::vector<std::unique_ptr<ChildProcess>> players;
    std::vector<int> playerStatus;
    int port = 0;
};
