// The practice field: the state of the game and of every robot on it, moved
// on one cycle (20 ms of game time) at a time, and the perception message
// each robot receives. A test peer that speaks the simulator's protocol, not
// a physics simulation: bodies stand where they are put or beamed, joints
// follow their commanded speeds, falls happen when a test knocks a robot over.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "perception/types.h"
#include "practice/options.h"
#include "practice/vision.h"

// How the body stands: upright, tipping over (for a few cycles), or lying.
enum class Posture { Upright, Tipping, Lying };

struct Robot {
    // Registration, from the robot's init message.
    std::string team;
    int unum = 0;
    int side = 0;           // 0 before init, 1 left, 2 right
    bool announce = false;  // the next game state carries number and side

    // Torso pose in the field frame (x towards the right-hand goal), degrees.
    double x = 0, y = 0, heading = 0;
    Posture posture = Posture::Upright;
    bool onFront = false;   // the side it falls or lies on
    int postureCycles = 0;  // cycles since the posture began

    double angle[kJointCount] = {};  // degrees
    double speed[kJointCount] = {};  // rad/s, as last commanded

    // A reply takes effect one message after the next, as on the real server:
    // replies of this cycle wait in `incoming`, those of the last in `delayed`.
    std::vector<std::string> incoming, delayed;
    std::string saying;               // what it says this cycle, heard by everyone
    std::map<std::string, int> said;  // every say text it sent, with how often
    std::vector<std::string> heard;   // hear predicates of this cycle's message
    int mateHeardAt = -100, otherHeardAt = -100;

    // The feet under the hips in the last cycle, for the crude walk; not
    // valid after the body was put somewhere.
    bool strideKnown = false;
    Vector3 lastFoot[2] = {Vector3(0, 0, 0), Vector3(0, 0, 0)};
    double lastHipYaw = 0;

    bool beamed = false;  // where its last accepted beam put it
    double beamX = 0, beamY = 0, beamHeading = 0;
};

class Field {
public:
    explicit Field(const FieldOptions& options);

    // A new robot for a new connection, standing at a default spot.
    void AddRobot();
    // A reply of robot i that arrived during this cycle.
    void Receive(std::size_t i, const std::string& reply);
    // Moves to the next cycle: replies take effect, joints move, events happen.
    void Step();
    // The message robot i receives in this cycle.
    std::string Perception(std::size_t i);

    // What a test does to a body: knock it over onto its front or back (an
    // upright robot only), or stand it up again.
    void Knock(std::size_t i, bool front);
    void StandUp(std::size_t i);

    // The play mode text of a cycle of the schedule.
    std::string ModeAt(int cycle) const;

    std::vector<Robot> robots;
    int cycle = 0;
    int goalsLeft = 0, goalsRight = 0;
    double serverTime = 0, gameTime = 0;
    std::string playMode;
    std::string leftTeam, rightTeam;
    Vector3 ball;

private:
    void Apply(Robot& robot, const std::string& reply);
    void Register(Robot& robot, int unum, const std::string& team);
    void Beam(Robot& robot, double x, double y, double rot);
    void HappenEvents();
    void Hear();
    void Walk(Robot& robot);
    void PushBall();
    bool BeamAllowed() const;

    FieldOptions options;
    VisionNoise noise;
    // Modes a goal puts before the schedule, each until its last cycle.
    struct Interruption {
        std::string mode;
        int lastCycle;
    };
    std::vector<Interruption> interruptions;
};

// Where a point given in a team's own frame (own goal at negative x) lies in
// the field frame, and the heading likewise.
void OwnToField(int side, double& x, double& y, double& heading);
// The server's limits on the NAO's joints, in degrees, by joint.
struct JointRange {
    double low, high;
};
extern const JointRange kJointRanges[kJointCount];
// The robot's parts, relative to its torso (x forward, y left, z up).
std::vector<BodyPart> BodyParts(const Robot& robot);
// Where a foot stands under its hip (x forward, y left, z the hip's height
// above it), from the leg's pitch and roll joints; thigh 0.14 m, shank
// 0.11 m, as the NAO's legs are modelled.
Vector3 FootUnderHip(const Robot& robot, bool left);
Camera HeadCamera(const Robot& robot);
