// The practice field's command line.
#pragma once

#include <string>
#include <vector>

// One stretch of the play-mode schedule: the server's play-mode text and how
// many cycles it lasts; the last stretch may last for ever (cycles < 0).
struct ModeSpan {
    std::string mode;
    int cycles;
};

// Something the test does to a robot's body at the start of a cycle. Robots
// are counted from 0 in the order they connected; positions are in the field
// frame (x towards the right-hand goal), headings in degrees.
struct BodyEvent {
    enum Kind { Place, KnockFront, KnockBack, Stand };
    Kind kind;
    int player;
    int cycle;
    double x = 0, y = 0, heading = 0;
};

struct FieldOptions {
    int port = 3100;         // 0: any free port
    int players = 1;         // connections awaited before the first cycle
    std::string replayFile;  // scripted mode: these lines instead of the field
    int cycles = 3000;       // then every connection is closed
    bool lockstep = false;   // next cycle as soon as every player answered
    std::string recordFile;  // every reply, one per line
    bool report = false;     // a summary on standard output at the end
    std::vector<ModeSpan> modes{{"BeforeKickOff", 100}, {"KickOff_Left", 20}, {"PlayOn", -1}};
    std::vector<BodyEvent> events;
    double ballX = 0, ballY = 0;
    double noise = 0;   // vision noise: degrees on angles, percent on distances
    bool walk = false;  // bodies move with their legs, and push the ball
    unsigned seed = 1;
    int waitMs = 1000;       // lock-step patience with a player that answers
    int acceptSeconds = 60;  // patience with players that do not connect
    int breakAt = 0;         // cycle whose message is cut off mid-payload
    int split = 0;           // write messages in pieces of this many bytes
    bool help = false;
};

// Reads the options (without the program name). False with a message naming
// the option when one is unknown or its value is not understood.
bool ParseFieldOptions(const std::vector<std::string>& args, FieldOptions& options, std::string& error);

// One line per option.
std::string FieldUsage();
