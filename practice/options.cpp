/*
 * Turns the command line into a FieldOptions, one argument at a time from left to right. A later
 * single-valued option overwrites an earlier one, while --place, --knock and --stand add to the
 * list of events. Each argument is split at its first '=', and the small parsers turn the value
 * into numbers, mode spans or body events, returning false when it does not fit. The first
 * argument that fails ends the parse with a message; whatever was set before it stays set.
 */
#include "practice/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// The whole text must be the number, so "12abc" or "" is refused.
bool ToDouble(const std::string& text, double& value) {
    // For an empty text strtod converts nothing and leaves end at the terminator, which the test
    // below would take for a complete number.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(text.c_str(), &end);
    // errno catches overflow such as "1e999"; isfinite catches "inf" and "nan", which strtod
    // accepts as numbers.
    return errno == 0 && *end == '\0' && std::isfinite(value);
}

bool ToInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // The bounds of a billion either way keep the cast to int lossless where long is the wider
    // type. On failure value keeps what it held.
    if (errno != 0 || *end != '\0' || v < -1000000000L || v > 1000000000L) return false;
    value = static_cast<int>(v);
    return true;
}

// Empty pieces are kept, and there is at least one part: "a,,b" gives three and "" gives a single
// empty one. Callers can therefore read parts[0] unchecked and refuse a wrong number of parts.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// "NAME:CYCLES,NAME:CYCLES,...,NAME": only the last stretch may go without a
// length, and then lasts until the end.
bool ParseModes(const std::string& text, std::vector<ModeSpan>& modes) {
    // Collected apart and assigned only at the end, so a list with a bad item leaves the previous
    // schedule whole.
    std::vector<ModeSpan> result;
    const auto items = Split(text, ',');
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto parts = Split(items[i], ':');
        if (parts[0].empty() || parts.size() > 2) return false;
        // A length of -1 marks the open end and survives only in the last item:
        // "BeforeKickOff:100,PlayOn" gives spans of 100 and -1.
        ModeSpan span{parts[0], -1};
        if (parts.size() == 2) {
            if (!ToInt(parts[1], span.cycles) || span.cycles <= 0) return false;
        } else if (i + 1 != items.size()) {
            return false;
        }
        result.push_back(span);
    }
    modes = result;
    return true;
}

// "P@C" with the player and the cycle.
bool ParseWhoWhen(const std::string& text, int& player, int& cycle) {
    const auto parts = Split(text, '@');
    // Players count from 0 but cycles from 1, like the loop that plays them, so "0@0" is refused.
    return parts.size() == 2 && ToInt(parts[0], player) && player >= 0 && ToInt(parts[1], cycle) && cycle >= 1;
}

// "P:X,Y,H" (at the start) or "P:X,Y,H@C".
bool ParsePlace(const std::string& text, BodyEvent& event) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) return false;
    std::string rest = text.substr(colon + 1);
    // Without "@C" the event falls in cycle 1, the first one played.
    event.cycle = 1;
    const auto at = rest.find('@');
    if (at != std::string::npos) {
        if (!ToInt(rest.substr(at + 1), event.cycle) || event.cycle < 1) return false;
        rest = rest.substr(0, at);
    }
    const auto xyz = Split(rest, ',');
    // The order of the tests matters: xyz is indexed only once it is known to have three parts.
    // "0:-3,1,90@50" gives player 0, x -3, y 1, heading 90 and cycle 50.
    return ToInt(text.substr(0, colon), event.player) && event.player >= 0 && xyz.size() == 3 &&
           ToDouble(xyz[0], event.x) && ToDouble(xyz[1], event.y) && ToDouble(xyz[2], event.heading);
}

// "P:front@C" or "P:back@C".
bool ParseKnock(const std::string& text, BodyEvent& event) {
    const auto colon = text.find(':');
    const auto at = text.find('@');
    // The '@' has to come after the colon, or the length at - colon - 1 below would wrap around.
    if (colon == std::string::npos || at == std::string::npos || at < colon) return false;
    const std::string side = text.substr(colon + 1, at - colon - 1);
    if (side == "front") {
        event.kind = BodyEvent::KnockFront;
    } else if (side == "back") {
        event.kind = BodyEvent::KnockBack;
    } else {
        return false;
    }
    // Cutting out the side leaves the form ParseWhoWhen reads: "2:front@300" becomes "2@300".
    return ParseWhoWhen(text.substr(0, colon) + text.substr(at), event.player, event.cycle);
}

bool ParseBall(const std::string& text, double& x, double& y) {
    const auto xy = Split(text, ',');
    return xy.size() == 2 && ToDouble(xy[0], x) && ToDouble(xy[1], y);
}

}  // namespace

bool ParseFieldOptions(const std::vector<std::string>& args, FieldOptions& o, std::string& error) {
    for (const std::string& arg : args) {
        const auto eq = arg.find('=');
        // Without an '=' eq is npos, and substr then takes the whole argument as the name.
        const std::string name = arg.substr(0, eq);
        const std::string value = eq == std::string::npos ? "" : arg.substr(eq + 1);
        // Tells "--walk" from "--walk=". The plain switches take no value, so "--walk=1" matches
        // none of the branches and ends as an unknown option.
        const bool hasValue = eq != std::string::npos;
        bool ok = true;
        if (name == "--help") {
            o.help = true;
        } else if (name == "--lockstep" && !hasValue) {
            o.lockstep = true;
        } else if (name == "--report" && !hasValue) {
            o.report = true;
        } else if (name == "--walk" && !hasValue) {
            o.walk = true;
        } else if (name == "--port") {
            // Numbers go straight into the options and are range-checked afterwards, so after a
            // false return the options may hold a refused value and are not to be used.
            ok = ToInt(value, o.port) && o.port >= 0 && o.port <= 65535;
        } else if (name == "--players") {
            ok = ToInt(value, o.players) && o.players >= 1 && o.players <= 22;
        } else if (name == "--cycles") {
            ok = ToInt(value, o.cycles) && o.cycles >= 0;
        } else if (name == "--replay") {
            o.replayFile = value;
            ok = !value.empty();
        } else if (name == "--record") {
            o.recordFile = value;
            ok = !value.empty();
        } else if (name == "--modes") {
            ok = ParseModes(value, o.modes);
        } else if (name == "--place") {
            BodyEvent e{BodyEvent::Place, 0, 1};
            ok = ParsePlace(value, e);
            if (ok) o.events.push_back(e);
        } else if (name == "--knock") {
            // KnockFront is only a starting value; ParseKnock sets the kind from the side that is
            // named.
            BodyEvent e{BodyEvent::KnockFront, 0, 1};
            ok = ParseKnock(value, e);
            if (ok) o.events.push_back(e);
        } else if (name == "--stand") {
            BodyEvent e{BodyEvent::Stand, 0, 1};
            ok = ParseWhoWhen(value, e.player, e.cycle);
            if (ok) o.events.push_back(e);
        } else if (name == "--ball") {
            ok = ParseBall(value, o.ballX, o.ballY);
        } else if (name == "--noise") {
            ok = ToDouble(value, o.noise) && o.noise >= 0;
        } else if (name == "--seed") {
            int seed = 0;
            // Read as a signed number first, so that a negative seed is refused instead of passing
            // as a large unsigned one.
            ok = ToInt(value, seed) && seed >= 0;
            o.seed = static_cast<unsigned>(seed);
        } else if (name == "--wait") {
            ok = ToInt(value, o.waitMs) && o.waitMs >= 1;
        } else if (name == "--accept") {
            ok = ToInt(value, o.acceptSeconds) && o.acceptSeconds >= 1;
        } else if (name == "--break") {
            // Cycles start at 1, so the default of 0 matches none of them and means that no
            // message is cut.
            ok = ToInt(value, o.breakAt) && o.breakAt >= 1;
        } else if (name == "--split") {
            ok = ToInt(value, o.split) && o.split >= 1;
        } else {
            error = "unknown option: " + arg;
            return false;
        }
        if (!ok) {
            error = "bad value for " + name + ": '" + value + "'";
            return false;
        }
    }
    return true;
}

// The defaults quoted in this text are repeated by hand from FieldOptions, so a change there has
// to be made here too.
std::string FieldUsage() {
    return "usage: practice_field [options]\n"
           "  --port=N          TCP port on 127.0.0.1 (0: any free one; default 3100)\n"
           "  --players=N       players to wait for before the first cycle (default 1)\n"
           "  --replay=FILE     send the lines of FILE, one per cycle, instead of simulating\n"
           "  --cycles=N        cycles to play, then close every connection (default 3000)\n"
           "  --lockstep        next cycle as soon as every player has answered (else 20 ms)\n"
           "  --record=FILE     every reply: player, cycle, seconds since the message, payload\n"
           "  --report          print a summary at the end\n"
           "  --modes=LIST      play modes, e.g. BeforeKickOff:100,KickOff_Left:20,PlayOn\n"
           "  --place=P:X,Y,H[@C]  put robot P (0 = first to connect) at field X,Y facing H\n"
           "  --knock=P:front|back@C  knock robot P over at cycle C\n"
           "  --stand=P@C       stand robot P up again at cycle C\n"
           "  --ball=X,Y        where the ball lies (default 0,0)\n"
           "  --noise=S         vision noise: S degrees on angles, S percent on distances (default 0)\n"
           "  --walk            bodies move as their legs step, push the ball and score goals\n"
           "  --seed=N          seed of the vision noise (default 1)\n"
           "  --wait=MS         lock-step: longest wait for a player that answers (default 1000)\n"
           "  --accept=S        longest wait for the players to connect (default 60)\n"
           "  --break=C         cut the message of cycle C off mid-payload and close\n"
           "  --split=N         write every message in pieces of N bytes\n"
           "  --help            this text\n";
}
