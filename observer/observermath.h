// The measurements the observer makes on what the monitor shows: poses from
// the scene's matrices, falls and get-ups, distance walked, reaching the
// ball. Small pure functions, so that every rule can be checked on its own.
#pragma once

#include <limits>

#include "observer/scenegraph.h"

// A body's place on the field (metres, field frame: x towards the right-hand
// goal, z up) and where its forward axis points.
struct Pose {
    double x = 0, y = 0, z = 0;
    // Degrees, 0 = towards +x, counter-clockwise positive. The NAO torso's
    // own forward axis is its local +y.
    double heading = 0;
    // The z component of the torso's local up axis: 1 upright, 0 lying.
    double upZ = 1;
    // The z components of its forward (+y) and right (+x) axes: lying on its
    // back the forward axis points up, on its left side the right one does.
    double forwardZ = 0, rightZ = 0;
};

// The translation is in elements 12-14 (the server keeps its matrices
// column-major); the local x axis is column 0, y column 1, z column 2.
Pose PoseFromMatrix(const Matrix4& m);

// A robot is down once its torso centre is below 0.25 m (standing it is at
// about 0.38 m, lying at about 0.1 m), and up again once the torso has been
// at 0.28 m or higher for 0.5 s without a break. The gap between the two
// heights keeps a robot that sways around one of them from counting twice.
constexpr double kDownBelow = 0.25;
constexpr double kUpFrom = 0.28;
constexpr double kUpFor = 0.5;

struct FallState {
    bool down = false;
    double downSince = 0;  // simulated seconds
    double upSince = -1;   // start of the current stretch at kUpFrom or higher; < 0 none
};

enum class FallEvent { kNone, kFell, kGotUp };

// One observation of the torso height at simulated time t. On kGotUp the
// get-up took `upSince - downSince` seconds: from the fall until the torso
// reached kUpFrom for the stretch that lasted.
FallEvent StepFall(FallState& state, double torsoZ, double t, double& getupSeconds);

// Distance walked: the torso's path on the ground plane, counted in steps of
// at least kJitterStep, so that the swaying of a robot that stands still adds
// nothing. A jump of more than kPlacementJump between two updates (0.04 s; a
// walking NAO makes about 0.02 m in that time) is a beam or a trainer move,
// not walking. Nothing counts while the robot is down: a fall throws the
// torso some way without a step.
constexpr double kJitterStep = 0.05;
constexpr double kPlacementJump = 0.5;

struct Odometer {
    bool anchored = false;
    double anchorX = 0, anchorY = 0;  // where the last counted step ended
    double lastX = 0, lastY = 0;      // the previous update's position
    double metres = 0;
};

void StepOdometer(Odometer& odometer, double x, double y, bool counting);

// A robot has reached the ball when its torso centre is within this
// horizontal distance of the ball's centre: close enough that a foot can
// touch it (the feet reach about 0.15 m ahead of the torso, the ball's radius
// is 0.042 m).
constexpr double kBallReach = 0.3;

bool ReachesBall(const Pose& torso, const Pose& ball);

// Horizontal distance between two torsos (or a torso and the ball), metres.
double GroundDistance(const Pose& a, const Pose& b);

// The robot nearest to another, as the contact that may have brought it down
// or kept it down: who it is, how far (torso to torso, metres; infinite when
// no other robot was on the field) and whether it lay on the ground itself.
struct Contact {
    double distance = std::numeric_limits<double>::infinity();
    Side side = Side::kLeft;
    int unum = 0;
    bool lying = false;
};

// The closer of two contacts (the first on a tie).
Contact Closer(const Contact& a, const Contact& b);

// A fall tells about its cause by how close the others came in the second
// before it: the nearest contact of the last kContactWindow monitor
// messages (0.04 s apart) is kept with it.
constexpr int kContactWindow = 25;

// How a robot moved over a stretch of time: the torso's speed along its own
// forward axis and across it (metres per second, to its left positive) and
// its turn (degrees per second, counter-clockwise positive), from the poses
// at both ends.
struct Motion {
    double forward = 0, sideways = 0, turn = 0;
};

Motion MotionBetween(const Pose& from, const Pose& to, double seconds);

// What a robot was doing, from its motion: the NAO's walk makes 0.2 to
// 0.5 m/s and turns on the spot at about 60 degrees per second, its
// swaying standing still stays under a few centimetres a second. A robot
// walks in the direction it makes most ground in; it turns when it makes
// no ground but turns. Unsteady: it had not stood the whole stretch (just
// up from the ground, or landed after the referee moved it).
enum class Gait { kStill, kForward, kBackward, kSideways, kTurning, kUnsteady };
constexpr int kGaits = 6;
constexpr double kWalkingSpeed = 0.08;  // metres per second
constexpr double kTurningRate = 20;     // degrees per second

Gait GaitOf(const Motion& motion);
const char* GaitName(Gait gait);

// Which way a robot went down, from its torso lying: over backwards when
// the forward axis points up more than the right one points up or down,
// forwards when it points down as much, else onto a side. Pushed by another
// robot the NAO goes over backwards; tripping in its own walk it falls
// forwards. A fall is seen at the torso's kDownBelow, which a robot landing
// deep in its knees from the referee's drop reaches upright; its way is read
// once the torso is below kLyingBelow (lying, the torso centre is at 0.03 to
// 0.1 m), or else from the pose at the fall.
enum class FallWay { kBackwards, kForwards, kSideways };
constexpr double kLyingBelow = 0.15;
FallWay FallWayOf(const Pose& torso);
const char* FallWayName(FallWay way);

// Why the referee took a robot off the field, as the scene just before
// tells it. In play the referee of 0.6.5 drops a field player beside the
// touchline the moment it is the third of its team within 1 m of the ball
// or the second within 0.4 m while an opponent is within 0.8 m of the ball
// (the goalkeeper counts but is never taken off), when it makes the fourth
// of its team in its own penalty area, or when it has lain 15 s (sat 30 s;
// the goalkeeper twice as long). Outside play a move is a placement: the
// kick-off, a free kick clearing the robots round the ball. The observer
// sees the robot a message before the referee's check, so the distances get
// a tolerance of what a walking robot and a rolling ball make meanwhile.
enum class MoveRule { kThirdAtBall, kSecondAtBall, kCrowdedArea, kDown, kOther, kPlacement };
constexpr int kMoveRules = 6;
constexpr double kRefereeOpponentAtBall = 0.8;  // metres
constexpr double kRefereeSecondAtBall = 0.4;
constexpr double kRefereeThirdAtBall = 1.0;
constexpr double kRefereeTolerance = 0.05;
constexpr int kMostInOwnArea = 3;
// The penalty area of 0.6.5 and 0.7.1: 1.8 m deep from the goal line, as
// wide as the goal plus 3.9 m.
constexpr double kPenaltyAreaDepth = 1.8;
constexpr double kPenaltyAreaBesideGoal = 3.9;

struct MoveScene {
    bool inPlay = true;
    int unum = 0;
    int ballRank = 1;  // 1: the nearest of its team to the ball
    double ballDistance = std::numeric_limits<double>::infinity();
    double opponentAtBall = std::numeric_limits<double>::infinity();
    int teamInOwnArea = 0;  // of its team in its own penalty area, itself included
    bool inOwnArea = false;
    bool down = false;
};

MoveRule RuleOfMove(const MoveScene& scene);
const char* MoveRuleName(MoveRule rule);
// Whether (x, y) is in the penalty area in front of `side`'s goal.
bool InOwnPenaltyArea(double x, double y, Side side, double fieldLength, double goalWidth);

// The stretch a fall's gait is taken from: from a second before the robot
// was seen down until 0.4 s before, when it still stood (a NAO takes about
// that long from losing its balance until its torso is below kDownBelow,
// and the torso's tumbling would read as walking).
constexpr int kGaitLead = 10;  // monitor messages

// The trainer's "move" in 0.6.5 reads its turn from the x of the spot and
// puts the robot at that x as well (see TrainerCommands). The turn the torso
// needs to face `facing` degrees is facing - 90; the same turn plus or minus
// a multiple of 360 puts the spot on the robot's own half (x < 0 on the left,
// x > 0 on the right), where the referee leaves a robot alone before the
// kick-off.
double TurnSpot(double facing, Side side);
