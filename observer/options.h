// The match observer's command line, and the trainer commands it sends to
// the server's monitor port to set up a scene.
#pragma once

#include <string>
#include <vector>

#include "observer/scenegraph.h"

// When a trainer command goes out. At the ready point: once the robots
// waited for (--wait-players) stand, before the kick-off; a placement also
// waits for its robot to be on the field. At a game time: once the game
// clock, which runs from the kick-off, has reached it. After the ready point:
// that many simulated seconds later, whatever the game clock does.
enum class When { kReady, kGameTime, kAfterReady };

struct TrainerCommand {
    enum Kind { kPlace, kBall, kPlayMode };
    Kind kind = kPlace;
    When when = When::kReady;
    double at = 0;
    // kPlace: the robot, the spot and the facing in degrees (0 towards +x);
    // z < 0: the torso's height as it stands, 0.4 m for a robot lying.
    Side side = Side::kLeft;
    int unum = 0;
    double x = 0, y = 0, z = -1, facing = 0;
    // kPlace: moved in the pose it has, as the referee moves a robot (its
    // "pos" alone); facing is then not used.
    bool keepPose = false;
    // kBall: position (z < 0: resting on the ground) and, if given, velocity.
    bool withVelocity = false;
    double vx = 0, vy = 0, vz = 0;
    // kPlayMode: the server's name of the play mode.
    std::string playMode;
};

struct ObserverOptions {
    std::string host = "127.0.0.1";
    int port = 3200;
    double duration = -1;  // game seconds; < 0 until the game is over
    int waitPlayers = 0;
    std::string kickoff;  // "Left", "Right" or empty for none
    std::string jsonFile;
    double progress = 0;  // wall seconds between progress lines; 0 none
    double timeout = 0;   // wall seconds; 0 none
    double hold = 0;      // simulated seconds watched between the ready point and the kick-off
    // Simulated seconds with all the robots waited for on the field after
    // which the ready point comes even if some of them still lie; 0 never.
    double standLimit = 0;
    std::vector<TrainerCommand> commands;
    bool help = false;
};

// Reads the options (without the program name). False with a message naming
// the option when one is unknown or its value is not understood.
bool ParseObserverOptions(const std::vector<std::string>& args, ObserverOptions& options, std::string& error);

std::string ObserverUsage();

// The trainer commands' texts as the server's monitor port reads them.
// "Left" / "Right" as the server names the teams.
std::string TeamName(Side side);
// (agent (unum N) (team T) (move X Y Z ANG)): 0.6.5 moves the robot to
// (X, Y, Z) and turns its torso to X degrees about z, ignoring ANG.
std::string MoveText(Side side, int unum, double x, double y, double z, double turn);
std::string PosText(Side side, int unum, double x, double y, double z);
std::string BallText(const TrainerCommand& command, double ballRadius);
std::string PlayModeText(const std::string& mode);
std::string KickOffText(const std::string& team);
