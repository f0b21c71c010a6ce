/*
 * Starts a program with fork and execv in a new directory under /tmp, and follows it from the
 * parent through its pid and the files it writes. Output goes to stdout.txt and stderr.txt there,
 * so ReadFile can look at it while the child still runs. Wait sets reaped once waitpid has
 * collected the child; from then on the system may reuse the pid, so Signal and the destructor
 * check the flag before they kill.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, bool withLogDir,
                           const std::vector<std::string>& env) {
    // mkdtemp writes the name into this array. If it fails, dir stays empty and pid -1, and the
    // destructor has nothing to do.
    char pattern[] = "/tmp/kvtn-test-XXXXXX";
    if (!mkdtemp(pattern)) return;
    dir = pattern;
    if (withLogDir) mkdir((dir + "/Log").c_str(), 0755);

    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argvStore, so the store must be complete before this loop; growing it later
    // could move the strings.
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = dir + "/stdout.txt", err = dir + "/stderr.txt";
    std::vector<std::string> envStore = env;

    pid = fork();
    if (pid == 0) {
        // The exec follows the chdir, so a relative program path is looked up from the new
        // directory. Set-up failures exit with 126, a failed exec with 127.
        if (chdir(dir.c_str()) != 0) _exit(126);
        int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0) _exit(126);
        dup2(o, 1);
        dup2(e, 2);
        close(o);
        close(e);
        for (auto& entry : envStore) putenv(entry.data());
        execv(program.c_str(), argv.data());
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    if (pid > 0 && !reaped) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (!dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
}

bool ChildProcess::Wait(int timeoutMs, int& exitStatus) {
    if (pid <= 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            reaped = true;
            // A child ended by SIGKILL (9) gives 137.
            exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::Signal(int sig) {
    if (pid > 0 && !reaped) kill(pid, sig);
}

std::string ChildProcess::ReadFile(const std::string& relative) const {
    std::ifstream in(dir + "/" + relative, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool ChildProcess::FileExists(const std::string& relative) const {
    return std::filesystem::exists(dir + "/" + relative);
}
