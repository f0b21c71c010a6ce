// One observation from start to end: connect to the monitor port, follow
// the game through the global matchObserver, send the trainer commands when
// they are due, kick off, and print the report.
#pragma once

#include <iosfwd>

#include "observer/options.h"

// Exit statuses, as match_observer documents them.
enum ObserverStatus {
    kObserverDone = 0,
    kObserverCannotConnect = 1,
    kObserverBadOptions = 2,
    kObserverClosed = 3,
    kObserverTimeout = 4,
    kObserverInterrupted = 5,
};

// The report goes to out, the progress lines and messages to err.
int RunObserver(const ObserverOptions& options, std::ostream& out, std::ostream& err);
