/*
 * Turns the command line into settings on the global agent, connection, behavior and world model
 * objects. One table drives both the parsing and the usage text: an argument is compared with its
 * rows, the matching row's kind selects a check of the value, and only then is the value handed to
 * a setter. Settings take effect as they are read, so a rejected option leaves the earlier ones
 * applied. All of this has to happen before the player connects, because the setters only store
 * the host, port and robot type for later use.
 */
#include "agent/options.h"

#include <ostream>
#include <string>

#include "agent/agent.h"
#include "agent/agentconnection.h"
#include "behavior/agentstrategy.h"
#include "worldmodel/worldmodel.h"

namespace {

// Links a table row to its check in Valid and its action in ReadOptions. A new kind without a case
// of its own passes the check and then does nothing.
enum class Kind { Help, Host, Unum, Beam, Team, Delay, Port, Sync, Record, Field, Baseline, Type };

struct Option {
    const char* name;   // what the argument is compared with
    std::size_t match;  // how many leading characters must equal name
    // Differs from match only for "--team": of "--teamABC" six characters are compared, the "A" is
    // dropped and the value is "BC".
    std::size_t skip;   // where the value starts
    bool whole;         // the whole argument must equal name
    Kind kind;
    const char* help;
};

// Compared in this order; the first match decides. "--team" skips a seventh
// character whatever it is, normally the "=".
const Option kOptions[] = {
    {"--help", 6, 6, true, Kind::Help, "--help           print this text and exit"},
    {"--host=", 7, 7, false, Kind::Host, "--host=HOST      server host name or address (default 127.0.0.1)"},
    {"--Unum=", 7, 7, false, Kind::Unum, "--Unum=N         uniform number; also picks its start position (default 1)"},
    {"--beam=", 7, 7, false, Kind::Beam, "--beam=X,Y,R     start position in metres and facing in degrees"},
    {"--team", 6, 7, false, Kind::Team, "--team=NAME      team name (default KVTN)"},
    {"--delay=", 8, 8, false, Kind::Delay,
     "--delay=MS       hold each reply until MS milliseconds after its message arrived"},
    {"--port=", 7, 7, false, Kind::Port, "--port=N         server port (default 3100)"},
    {"--sync", 6, 6, true, Kind::Sync, "--sync           end every reply with (syn), for a server in agent-sync mode"},
    {"--record=", 9, 9, false, Kind::Record,
     "--record=FILE    copy every message received to FILE, one per line (practice_field --replay=FILE plays it back)"},
    {"--field=", 8, 8, false, Kind::Field,
     "--field=LxW[xG]  field length and width (and goal width) in metres (default 21x14x2.1; 30x20 for 0.7 servers)"},
    {"--type=", 7, 7, false, Kind::Type,
     "--type=N|auto    robot type 0 to 4 of the 0.7 servers' heterogeneous NAO, or auto: 0 for numbers 1 to 7, 2 for 8 "
     "and 9, 4 for 10 and 11, a team of eleven that they accept (default: the plain NAO)"},
    {"--baseline", 10, 10, true, Kind::Baseline,
     "--baseline       play without the crowd avoidance and the get-up checks (for side-by-side comparisons)"},
};

// An argument shorter than match compares unequal, so it needs no length test. For whole options
// match and skip are not used: "--syncx" is not "--sync".
bool Matches(const Option& option, const std::string& arg) {
    if (option.whole) return arg == option.name;
    return arg.compare(0, option.match, option.name, option.match) == 0;
}

// Checks a value before it is applied, so that a typo fails at start-up
// rather than sending the robot somewhere nobody meant.
bool Valid(Kind kind, const std::string& value, std::ostream& err, const char* name) {
    int whole = 0;
    float number = 0, x, y, r;
    switch (kind) {
        case Kind::Unum:
            if (ReadLeadingInt(value, whole)) return true;
            err << "error: option " << name << " needs a number, got '" << value << "'" << std::endl;
            return false;
        case Kind::Delay:
            if (ReadLeadingFloat(value, number)) return true;
            err << "error: option " << name << " needs a number of milliseconds, got '" << value << "'" << std::endl;
            return false;
        case Kind::Beam:
            // SetBeamPos ignores whether the reading succeeded and would leave missing fields at
            // 0, so "1,2" has to be refused here.
            if (ReadBeamFields(value, x, y, r)) return true;
            err << "error: option " << name << " needs three numbers X,Y,R separated by commas, got '" << value << "'"
                << std::endl;
            return false;
        case Kind::Port:
            if (ReadLeadingInt(value, whole) && whole >= 1 && whole <= 65535) return true;
            err << "error: option " << name << " needs a port number from 1 to 65535, got '" << value << "'"
                << std::endl;
            return false;
        case Kind::Type:
            if (value == "auto") return true;
            // Comparing with the number written back demands its plain spelling: "03" and "3x"
            // both read as 3 but differ from "3".
            if (ReadLeadingInt(value, whole) && whole >= 0 && whole <= 4 && value == std::to_string(whole)) return true;
            err << "error: option " << name << " needs a robot type from 0 to 4 or auto, got '" << value << "'"
                << std::endl;
            return false;
        case Kind::Field: {
            FieldSize size = kStandardField;
            if (ReadFieldSize(value, size)) return true;
            err << "error: option " << name << " needs LxW or LxWxG in metres, such as 30x20, got '" << value << "'"
                << std::endl;
            return false;
        }
        // Host, team and record values pass unchecked; an unusable record file shows when
        // ReadOptions opens it.
        default: return true;
    }
}

}  // namespace

void PrintHelp(std::ostream& out) {
    out << "usage: agent [options]" << std::endl;
    for (const Option& option : kOptions) out << "  " << option.help << std::endl;
}

// For each argument the inner loop stops at the first matching row; an argument that matches none
// is passed over without a message.
OptionsOutcome ReadOptions(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // A start position chosen by the uniform number depends on the field, so
    // a later --field= chooses it again.
    bool numberRead = false;
    // The program name is examined too; it simply matches nothing.
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        for (const Option& option : kOptions) {
            if (!Matches(option, arg)) continue;
            if (option.kind == Kind::Help) {
                out << std::endl;  // the program tag has no line end of its own
                PrintHelp(out);
                return kOptionsHelp;
            }
            if (option.kind == Kind::Sync) {
                agent.SetSyncMode(true);
                break;
            }
            if (option.kind == Kind::Baseline) {
                // Besides the crowd handling this turns off the landing stance, and the get-up
                // from the back then always uses the slow script.
                behavior.keepOnFeet = false;
                break;
            }
            // Also protects the substr below, which throws when it starts past the end: "--team"
            // has 6 characters, but its value would start at 7.
            if (arg.size() <= option.skip) {
                err << "warning: option " << option.name << " has no value; it and the options after it are ignored"
                    << std::endl;
                return kOptionsStart;
            }
            const std::string value = arg.substr(option.skip);
            // Has to come before the setters: the number conversions turn unreadable text into 0
            // without reporting it.
            if (!Valid(option.kind, value, err, option.name)) return kOptionsRejected;
            switch (option.kind) {
                case Kind::Host: agentConnection.SetHostIP(value); break;
                case Kind::Unum:
                    agent.SetPlayerID(value);
                    numberRead = true;
                    break;
                // An explicit position wins in either order, as SetPlayerID leaves the position
                // alone once one has been given.
                case Kind::Beam: agent.SetBeamPos(value); break;
                case Kind::Team: agent.SetTeamName(value); break;
                case Kind::Delay: agent.SetDelayTime(value); break;
                case Kind::Port: agentConnection.SetPort(agent.ConvertStrToInt(value)); break;
                case Kind::Record:
                    // Opening truncates the file at once, so its old content is gone even if a
                    // later option is rejected.
                    if (!agent.SetRecordFile(value)) {
                        err << "error: option " << option.name << " cannot write '" << value << "'" << std::endl;
                        return kOptionsRejected;
                    }
                    break;
                case Kind::Type:
                    // "auto" is resolved only in CreateAgent, so it may come before the number:
                    // player 9 gets type 2.
                    agent.SetRobotType(value == "auto" ? Agent::kRobotTypeByNumber : agent.ConvertStrToInt(value));
                    break;
                case Kind::Field: {
                    FieldSize size = kStandardField;
                    ReadFieldSize(value, size);
                    wm.SetFieldSize(size);
                    // Setting the same number again recomputes the position: player 3 stands at x
                    // = 3 - length / 2, so -7.5 on a field of 21 m becomes -12 on one of 30 m.
                    if (numberRead) agent.SetPlayerID(std::to_string(agent.GetPlayID()));
                    break;
                }
                default: break;
            }
            break;
        }
    }
    return kOptionsStart;
}
