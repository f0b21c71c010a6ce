// Runs the practice field and real player processes for end-to-end tests.
// Every game lives in a temporary directory of its own (each player in a
// subdirectory, since a player writes ./Log/ where it runs), the field
// listens on a free port, and every process still running when the game
// object goes away is ended.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct RecordedReply {
  int player;
  int cycle;
  double seconds;
  std::string payload;
};

class PracticeGame {
public:
  // Starts practice_field with these options plus --port=0 and
  // --record=<dir>/record.tsv, and waits for it to tell its port.
  explicit PracticeGame(const std::vector<std::string>& fieldOptions);
  ~PracticeGame();
  PracticeGame(const PracticeGame&) = delete;
  PracticeGame& operator=(const PracticeGame&) = delete;

  // Starts a player (the agent binary) with these options plus --port=.
  void AddPlayer(const std::vector<std::string>& agentOptions);
  // Waits for the field to end; its exit status, or -1 when it had to be
  // stopped after `seconds`. Players are waited for too.
  int Finish(int seconds = 60);

  std::string FieldOutput() const;
  std::string PlayerOutput(std::size_t i) const;
  std::vector<RecordedReply> Record() const;

  int port = 0;
  std::string dir;

private:
  struct Child {
    pid_t pid;
    std::string outFile;
  };
  Child Start(const std::vector<std::string>& argv, const std::string& cwd, const std::string& outFile);
  int Wait(Child& child, int milliseconds);

  Child field{-1, ""};
  std::vector<Child> players;
};

// Reads a whole file; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);
