/*
 * Reads the command line into options and trainer commands, and builds the texts that tell the
 * server to carry such commands out. ParseObserverOptions splits each argument into name and value
 * and hands the value to a reader for its form. The placement, ball and play-mode readers first
 * cut the time off the end, then take the rest apart from what remains. The text builders at the
 * end work independently of the parser and write their coordinates through Fixed.
 */
#include "observer/options.h"

#include <cstdio>
#include <string_view>

#include "perception/sexpreader.h"

namespace {

// Numbers as on the wire: the whole text is one number.
bool Number(std::string_view text, double& value) {
    // The number passes through a float, so the double has only float precision: 0.1 becomes about
    // 0.1000000015. On failure value is left alone.
    float v = 0;
    if (!ReadNumber(text, v)) return false;
    value = v;
    return true;
}

// "A,B,C" into exactly `count` numbers (or `count - 1` when the last one may
// be left out; it is then not touched).
bool Numbers(std::string_view text, std::vector<double*> values, bool lastOptional) {
    std::size_t read = 0;
    while (read < values.size()) {
        const auto comma = text.find(',');
        // Numbers are stored as they are read, so a failure further on leaves the earlier ones
        // changed.
        if (!Number(text.substr(0, comma), *values[read])) return false;
        ++read;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        // A comma after the last expected number means there is more text: "1,2,3,4" for three
        // values is refused here, not cut short.
        if (read == values.size()) return false;
    }
    // With three values and the last optional, "1,2" ends with read at 2 and passes, while "1"
    // fails.
    return read == values.size() || (lastOptional && read + 1 == values.size());
}

bool ReadSide(std::string_view text, Side& side) {
    if (text == "left" || text == "Left") {
        side = Side::kLeft;
    } else if (text == "right" || text == "Right") {
        side = Side::kRight;
    } else {
        return false;
    }
    return true;
}

// Takes "@T" (game time) or "@+S" (after the ready point) off the end.
bool ReadWhen(std::string_view& text, TrainerCommand& command) {
    const auto at = text.rfind('@');
    // No time given is valid: when and at keep the values the command came with.
    if (at == std::string_view::npos) return true;
    std::string_view when = text.substr(at + 1);
    text = text.substr(0, at);
    command.when = When::kGameTime;
    if (!when.empty() && when[0] == '+') {
        command.when = When::kAfterReady;
        when.remove_prefix(1);
    }
    // "@30" gives game time 30 and "@+2.5" gives 2.5 seconds after the ready point; a negative
    // time is refused.
    return Number(when, command.at) && command.at >= 0;
}

// "SIDE:NUMBER:" and "@WHEN" of a placement; `rest` is the spot's text
// between them.
bool ReadRobot(std::string_view text, TrainerCommand& command, std::string_view& rest) {
    command.kind = TrainerCommand::kPlace;
    // The time has to go first, or it would stay attached to the last number of the spot. From
    // "left:3:-2,1,90@+1" this leaves "left:3:-2,1,90", and rest becomes "-2,1,90".
    if (!ReadWhen(text, command)) return false;
    const auto first = text.find(':');
    if (first == std::string_view::npos) return false;
    const auto second = text.find(':', first + 1);
    if (second == std::string_view::npos) return false;
    int unum = 0;
    if (!ReadSide(text.substr(0, first), command.side) ||
        !ReadNumber(text.substr(first + 1, second - first - 1), unum) || unum < 1)
        return false;
    command.unum = unum;
    rest = text.substr(second + 1);
    return true;
}

// "SIDE:NUMBER:X,Y,FACING[,Z][@WHEN]"
bool ReadPlace(std::string_view text, TrainerCommand& command) {
    std::string_view spot;
    // The facing is required; without a fourth number z keeps its default.
    return ReadRobot(text, command, spot) && Numbers(spot, {&command.x, &command.y, &command.facing, &command.z}, true);
}

// "SIDE:NUMBER:X,Y[,Z][@WHEN]": a placement in the pose the robot has.
bool ReadDrop(std::string_view text, TrainerCommand& command) {
    std::string_view spot;
    if (!ReadRobot(text, command, spot)) return false;
    command.keepPose = true;
    // The third number is the height here, whereas ReadPlace takes it as the facing: "1,2,0.4"
    // drops the robot at a height of 0.4 m.
    return Numbers(spot, {&command.x, &command.y, &command.z}, true);
}

// "X,Y[,Z][:VX,VY,VZ]"
bool ReadBall(std::string_view text, TrainerCommand& command) {
    command.kind = TrainerCommand::kBall;
    if (!ReadWhen(text, command)) return false;
    const auto colon = text.find(':');
    if (colon != std::string_view::npos) {
        command.withVelocity = true;
        // A velocity needs all three parts. "0,0:1,0,0" sets it to 1,0,0 and leaves "0,0" as the
        // position, with z untouched.
        if (!Numbers(text.substr(colon + 1), {&command.vx, &command.vy, &command.vz}, false)) return false;
        text = text.substr(0, colon);
    }
    return Numbers(text, {&command.x, &command.y, &command.z}, true);
}

bool ReadPlayMode(std::string_view text, TrainerCommand& command) {
    command.kind = TrainerCommand::kPlayMode;
    if (!ReadWhen(text, command)) return false;
    // The name must match the vocabulary exactly, including case. If none matches, playMode stays
    // empty and the command is refused.
    for (std::string_view mode : Vocabulary065().playModes) {
        if (mode == text) command.playMode = std::string(text);
    }
    return !command.playMode.empty();
}

std::string Fixed(double value) {
    char text[32];
    // Plain decimals with four places and no exponent: -2.5 becomes "-2.5000".
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

}  // namespace

// Stops at the first bad argument, with the fields set so far, even the refused value, left in o;
// the caller should use o only after true. A repeated option overwrites its earlier value, but
// commands add up in the order given.
bool ParseObserverOptions(const std::vector<std::string>& args, ObserverOptions& o, std::string& error) {
    for (const std::string& arg : args) {
        // Only the first '=' separates, so a file name may contain others. Without one the whole
        // argument is the name and the value is empty.
        const auto eq = arg.find('=');
        const std::string name = arg.substr(0, eq);
        const std::string_view value =
            eq == std::string::npos ? std::string_view() : std::string_view(arg).substr(eq + 1);
        int whole = 0;
        bool ok = true;
        // Made anew for each argument, so that a time or velocity from one command cannot carry
        // over into the next.
        TrainerCommand command;
        // "--help=x" does not match and ends up as an unknown option.
        if (name == "--help" && eq == std::string::npos) {
            o.help = true;
        } else if (name == "--host") {
            o.host = std::string(value);
            ok = !value.empty();
        } else if (name == "--port") {
            ok = ReadNumber(value, whole) && whole > 0 && whole <= 65535;
            o.port = whole;
        } else if (name == "--duration") {
            ok = Number(value, o.duration) && o.duration >= 0;
        } else if (name == "--wait-players") {
            ok = ReadNumber(value, whole) && whole >= 0 && whole <= 22;
            o.waitPlayers = whole;
        } else if (name == "--kickoff") {
            Side side = Side::kLeft;
            ok = ReadSide(value, side);
            // Both accepted spellings are stored as "Left" or "Right", the form the agent messages
            // use too.
            o.kickoff = TeamName(side);
        } else if (name == "--json") {
            o.jsonFile = std::string(value);
            ok = !value.empty();
        } else if (name == "--progress") {
            // Zero is refused here and for the timeout and stand limit, while the duration and the
            // hold accept it.
            ok = Number(value, o.progress) && o.progress > 0;
        } else if (name == "--timeout") {
            ok = Number(value, o.timeout) && o.timeout > 0;
        } else if (name == "--hold") {
            ok = Number(value, o.hold) && o.hold >= 0;
        } else if (name == "--stand-limit") {
            ok = Number(value, o.standLimit) && o.standLimit > 0;
        } else if (name == "--place") {
            ok = ReadPlace(value, command);
        } else if (name == "--drop") {
            ok = ReadDrop(value, command);
        } else if (name == "--ball") {
            ok = ReadBall(value, command);
        } else if (name == "--playmode") {
            ok = ReadPlayMode(value, command);
        } else {
            error = "unknown option: " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": '" + std::string(value) + "'";
            return false;
        }
        // Reached only when the value was read in full, so a half-filled command never gets into
        // the list.
        if (name == "--place" || name == "--drop" || name == "--ball" || name == "--playmode")
            o.commands.push_back(command);
    }
    return true;
}

// Written by hand apart from the parser: a new option or a changed default must be entered here as
// well.
std::string ObserverUsage() {
    return "usage: match_observer [options]\n"
           "  --host=HOST          server (default 127.0.0.1)\n"
           "  --port=N             the server's monitor port (default 3200)\n"
           "  --duration=S         stop once the game clock reaches S seconds (default: at GameOver)\n"
           "  --wait-players=N     wait until N robots are on the field and stand (the ready point)\n"
           "  --hold=S             watch S simulated seconds after the ready point before the kick-off\n"
           "  --stand-limit=S      ready S simulated seconds after the N robots are on the field,\n"
           "                       even if some of them do not stand\n"
           "  --kickoff=Left|Right kick off once ready (after the commands due then, and the hold)\n"
           "  --json=FILE          write the report as JSON to FILE\n"
           "  --progress=S         a progress line on stderr every S wall seconds\n"
           "  --timeout=S          give up after S wall seconds (exit 4)\n"
           "  --place=SIDE:N:X,Y,FACING[,Z][@WHEN]\n"
           "                       put robot N of side left|right at X,Y facing FACING degrees\n"
           "                       (0 = towards +x); Z is the torso height (default: as it is)\n"
           "  --drop=SIDE:N:X,Y[,Z][@WHEN]\n"
           "                       move robot N to X,Y in the pose it has, as the referee moves a robot\n"
           "  --ball=X,Y[,Z][:VX,VY,VZ][@WHEN]\n"
           "                       put the ball at X,Y (Z default: lying on the ground), with a velocity\n"
           "  --playmode=NAME[@WHEN]  set the play mode, by the server's name (PlayOn, KickOff_Left, ...)\n"
           "  --help               this text\n"
           "WHEN: none = at the ready point, before the kick-off; @T = once the game clock reads T;\n"
           "  @+S = S simulated seconds after the ready point.\n"
           "Exit status: 0 done, 1 cannot connect, 2 bad options, 3 connection closed early,\n"
           "  4 timeout, 5 interrupted.\n";
}

std::string TeamName(Side side) { return side == Side::kLeft ? "Left" : "Right"; }

namespace {

std::string AgentHead(Side side, int unum) {
    // The agent list is left open; the caller adds its action, and the final "))" closes both.
    return "(agent (unum " + std::to_string(unum) + ") (team " + TeamName(side) + ") ";
}

}  // namespace

std::string MoveText(Side side, int unum, double x, double y, double z, double turn) {
    return AgentHead(side, unum) + "(move " + Fixed(x) + " " + Fixed(y) + " " + Fixed(z) + " " + Fixed(turn) + "))";
}

std::string PosText(Side side, int unum, double x, double y, double z) {
    return AgentHead(side, unum) + "(pos " + Fixed(x) + " " + Fixed(y) + " " + Fixed(z) + "))";
}

std::string BallText(const TrainerCommand& c, double ballRadius) {
    // A negative z stands for no height given. The centre then goes one radius up, so the ball
    // rests on the ground: 0.0420 for a radius of 0.042.
    const double z = c.z < 0 ? ballRadius : c.z;
    std::string text = "(ball (pos " + Fixed(c.x) + " " + Fixed(c.y) + " " + Fixed(z) + ")";
    // The velocity goes inside the same ball list, so position and velocity travel in one message.
    if (c.withVelocity) text += " (vel " + Fixed(c.vx) + " " + Fixed(c.vy) + " " + Fixed(c.vz) + ")";
    return text + ")";
}

// The name is inserted unchecked; ReadPlayMode is where names from the command line are checked.
std::string PlayModeText(const std::string& mode) { return "(playMode " + mode + ")"; }

std::string KickOffText(const std::string& team) { return "(kickOff " + team + ")"; }
