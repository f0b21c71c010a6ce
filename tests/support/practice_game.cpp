#include "tests/support/practice_game.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

PracticeGame::PracticeGame(const std::vector<std::string>& fieldOptions) {
  char pattern[] = "/tmp/kvtn_field_XXXXXX";
  if (mkdtemp(pattern)) dir = pattern;
  std::vector<std::string> argv{KVTN_PRACTICE_BIN, "--port=0", "--record=" + dir + "/record.tsv"};
  argv.insert(argv.end(), fieldOptions.begin(), fieldOptions.end());
  field = Start(argv, dir, dir + "/field.out");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (port == 0 && std::chrono::steady_clock::now() < deadline) {
    const std::string out = ReadWholeFile(field.outFile);
    const auto at = out.find("listening on port ");
    if (at != std::string::npos && out.find('\n', at) != std::string::npos) {
      port = std::atoi(out.c_str() + at + 18);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

PracticeGame::~PracticeGame() {
  for (Child& p : players) Wait(p, 0);
  Wait(field, 0);
  if (!dir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
}

PracticeGame::Child PracticeGame::Start(const std::vector<std::string>& argv, const std::string& cwd,
                                        const std::string& outFile) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  return Child{pid, outFile};
}

void PracticeGame::AddPlayer(const std::vector<std::string>& agentOptions) {
  const std::string home = dir + "/player" + std::to_string(players.size());
  std::filesystem::create_directories(home + "/Log");
  std::vector<std::string> argv{KVTN_AGENT_BIN};
  argv.insert(argv.end(), agentOptions.begin(), agentOptions.end());
  argv.push_back("--port=" + std::to_string(port));
  players.push_back(Start(argv, home, home + "/out.txt"));
}

// The exit status, or -1 when the child had to be ended after the wait.
int PracticeGame::Wait(Child& child, int milliseconds) {
  if (child.pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child.pid, &status, WNOHANG);
    if (done == child.pid) break;
    if (done < 0) {
      child.pid = -1;
      return -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child.pid, SIGKILL);
      waitpid(child.pid, &status, 0);
      child.pid = -1;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  child.pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int PracticeGame::Finish(int seconds) {
  const int status = Wait(field, seconds * 1000);
  for (Child& p : players) Wait(p, 5000);
  return status;
}

std::string PracticeGame::FieldOutput() const { return ReadWholeFile(field.outFile); }

std::string PracticeGame::PlayerOutput(std::size_t i) const {
  return i < players.size() ? ReadWholeFile(players[i].outFile) : std::string();
}

std::vector<RecordedReply> PracticeGame::Record() const {
  std::vector<RecordedReply> replies;
  std::istringstream in(ReadWholeFile(dir + "/record.tsv"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    RecordedReply r{};
    std::string player, cycle, seconds;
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
