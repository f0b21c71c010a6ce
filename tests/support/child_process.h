// Runs a program of ours (the player, the practice field, a script) as a
// child process in a fresh temporary working directory, with standard output
// and standard error captured to files there, so that parallel tests never
// share a ./Log/ folder. The child is killed, by its own pid, and reaped if
// it is still running when the object goes away; the directory is removed.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class ChildProcess {
public:
    // program is started with args (not including the program name). With
    // withLogDir the working directory gets the ./Log/ folder players write to.
    // env holds "NAME=value" entries added to the inherited environment.
    ChildProcess(const std::string& program, const std::vector<std::string>& args, bool withLogDir = true,
                 const std::vector<std::string>& env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid > 0; }
    // Waits for the child to end; false when it is still running at the time
    // limit. exitStatus is the exit code, or 128 + the signal that ended it.
    bool Wait(int timeoutMs, int& exitStatus);
    // Sends a signal to the child, if it still runs.
    void Signal(int sig);

    std::string Stdout() const { return ReadFile("stdout.txt"); }
    std::string Stderr() const { return ReadFile("stderr.txt"); }
    // A file relative to the working directory; empty when it does not exist.
    std::string ReadFile(const std::string& relative) const;
    bool FileExists(const std::string& relative) const;

    std::string dir;
    pid_t pid = -1;

private:
    bool reaped = false;
};
