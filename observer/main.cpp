// match_observer: watches a game on the server's monitor port, sets up
// scenes with trainer commands, and reports falls, get-ups, distance walked,
// ball contact and goals.
#include <iostream>

#include "observer/options.h"
#include "observer/run.h"

int main(int argc, char** argv) {
    ObserverOptions options;
    std::string error;
    if (!ParseObserverOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
        std::cerr << "match_observer: " << error << "\n" << ObserverUsage();
        return kObserverBadOptions;
    }
    if (options.help) {
        std::cout << ObserverUsage();
        return 0;
    }
    return RunObserver(options, std::cout, std::cerr);
}
