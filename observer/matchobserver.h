// MatchObserver: what a monitor learns about a game from the server's
// monitor port, message by message: the field, the game clock, the play
// mode, the score, the ball and every robot's torso, and from those the
// robots' falls, get-ups, distance walked and first touch of the ball.
//
// A monitor message is a run of top-level lists: the game state
// ((FieldLength 21)...(time 12.34)(play_mode 3)(score_left 1)...), in which
// the environment and the play-mode names come only with a full scene and
// the score and play mode only when they change, then "(RSG 0 1)" and the
// full scene or "(RDS 0 1)" and a partial update (see scenegraph.h). The
// server sends one every 0.04 s of simulated time.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "observer/observermath.h"
#include "observer/scenegraph.h"
#include "perception/sexpreader.h"

// Simulated seconds between two monitor messages (the server's monitor step).
constexpr double kMonitorStep = 0.04;

struct Getup {
    double gameTime;  // when the robot was up again
    double seconds;   // how long it took, simulated seconds
    Contact nearest;  // the closest another robot came while it lay
};

struct FallRecord {
    double gameTime;
    double x, y;      // where the torso was when it went down
    Contact nearest;  // the closest another robot came in the second before
    double ballDistance;
    Gait gait;  // what it was doing just before (see kGaitLead)
    Motion motion;
    FallWay way = FallWay::kForwards;  // as it came to lie (see kLyingBelow)
};

// A robot put somewhere else in one step by the server rather than walking
// there: a beam before the kick-off, the referee clearing the ball's
// surroundings for a free kick, or, in play, the referee's penalty for
// crowding the ball or the own penalty area, which drops the robot from
// about a metre above the touchline. What the robot was doing tells which.
struct MoveRecord {
    double gameTime;
    std::string playMode;   // the server's name of the play mode then
    double fromX, fromY;    // the torso before...
    double toX, toY;        // ...and after
    double ballDistance;    // from where it was
    int ballRank;           // 1: the nearest of its team to the ball, 2: the second...
    double opponentAtBall;  // the nearest opponent's distance to the ball; infinite: none
    bool down;              // it was lying when moved
    Gait gait;              // what it was doing just before: holding, walking in...
    MoveRule rule = MoveRule::kOther;
};

struct RobotRecord {
    Side side = Side::kLeft;
    int unum = 0;
    bool present = false;  // in the scene of the last message
    Pose pose;
    FallState fall;
    bool fallUnseen = false;      // lying since before the first observation
    bool fallWaySettled = false;  // the last fall's way read from the body lying
    Odometer odometer;
    int falls = 0;
    std::vector<FallRecord> fallLog;
    std::vector<Getup> getups;
    std::vector<MoveRecord> moves;
    double secondsLying = 0;  // finished stretches; see LyingSeconds
    double secondsObserved = 0;
    double lastSeen = 0;         // simulated time of the last observation
    long seenIn = -1;            // number of the message that last showed it
    double firstBallReach = -1;  // game time; < 0 never
    double steadySince = -1;     // simulated time since it stands without a jump; < 0 not
    // The nearest other robot in each of the last kContactWindow messages
    // (a ring, the newest at recentNext - 1), and the nearest while down.
    std::array<Contact, kContactWindow> recent{};
    // Its own pose in the same messages, and how many of the ring are filled.
    std::array<Pose, kContactWindow> recentPoses{};
    int recentNext = 0;
    int recentFilled = 0;
    Contact nearestWhileDown;
    // Seconds in play on its feet by what it was doing, by Gait: what a
    // gait's falls are counted against.
    std::array<double, kGaits> gaitSeconds{};
};

struct Goal {
    Side side;
    double gameTime;
};

class MatchObserver {
public:
    // Reads one monitor message and updates everything it tells. False when
    // the message, or a part of it, could not be used: error says why, and
    // what could not be read keeps its last value.
    bool ReadMessage(std::string_view text);

    // Back to the state before the first message.
    void Reset();

    RobotRecord* FindRobot(Side side, int unum);
    int RobotsOnField() const;
    // How many robots on the field have stood for `seconds` without falling
    // or being moved.
    int SteadyRobots(double seconds) const;
    // The server's name of the current play mode ("PlayOn"), or its number.
    std::string PlayModeName() const;
    bool BeforeKickOff() const;
    bool GameOver() const;
    // Time lying, with the stretch still going on at the last observation.
    static double LyingSeconds(const RobotRecord& robot);

    const SceneVocabulary* vocabulary = &Vocabulary065();

    // The environment of the full scene.
    double fieldLength = 21, fieldWidth = 14, goalWidth = 2.1, ballRadius = 0.042;
    std::vector<std::string> playModes;  // the server's names, by number

    // The game state.
    double gameTime = 0;
    int playMode = 0;
    int scoreLeft = 0, scoreRight = 0;
    bool scoreKnown = false;
    std::string teamLeft, teamRight;
    std::vector<Goal> goals;

    SceneGraph scene;
    Pose ball;
    std::vector<RobotRecord> robots;  // every robot seen, in the order they appeared

    double simTime = 0;  // simulated seconds since the first message
    long messages = 0;
    long damagedMessages = 0;
    std::string error;

private:
    bool ReadGameState(std::uint32_t list);
    void ObserveRobots();
    void NoteContacts();
    MoveRecord MoveOf(const RobotRecord& robot, const Pose& to) const;
    // What the robot did in the ring's poses; its motion into `motion` when given.
    Gait RecentGait(const RobotRecord& robot, Motion* motion = nullptr) const;

    SexpReader reader;
};

// The robot on the field nearest to `me` (one of `robots`), other than itself.
Contact NearestOther(const std::vector<RobotRecord>& robots, const RobotRecord& me);

extern MatchObserver matchObserver;
