// Runs a field test (or any command) as the reaper of everything it starts.
//
// A field test starts the simulator through scripts/simulator.sh, which puts
// the server in the background and returns: the server's parent is gone and
// the kernel would hand it to init. CTest, when a test runs past its time
// limit, kills the test process and the processes whose parent it is, and
// nothing else, so such a server would go on running. As a child subreaper
// the test becomes the parent of every orphan below it, and CTest's kill
// reaches the server, the players and the observer alike. The setting
// survives the exec into the test script.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: field_reaper PROGRAM [ARGS...]\n");
        return 2;
    }
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("field_reaper: prctl");
    execvp(argv[1], argv + 1);
    std::perror("field_reaper: exec");
    return 127;
}
