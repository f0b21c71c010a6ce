// The player's command line: "--host=", "--Unum=", "--beam=", "--team",
// "--delay=", "--port=", "--sync", "--record=", "--field=", "--baseline" and "--help".
#pragma once

#include <iosfwd>

enum OptionsOutcome {
    kOptionsStart,     // go on and connect
    kOptionsHelp,      // the usage text was printed; exit 0
    kOptionsRejected,  // a value was unusable and reported; exit 2
};

// Reads the options into agent and agentConnection, in the order given, so a
// later option overrides an earlier one. An empty value stops the reading
// (with a warning on err); the options read so far keep their effect.
OptionsOutcome ReadOptions(int argc, char** argv, std::ostream& out, std::ostream& err);
void PrintHelp(std::ostream& out);
