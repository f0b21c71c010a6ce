#include "observer/matchobserver.h"

#include <algorithm>
#include <cmath>
#include <limits>

MatchObserver matchObserver;

namespace {

// The environment values the report uses, by their names in the game state.
struct EnvironmentValue {
    std::string_view name;
    double MatchObserver::*field;
};

constexpr EnvironmentValue kEnvironment[] = {
    {"FieldLength", &MatchObserver::fieldLength},
    {"FieldWidth", &MatchObserver::fieldWidth},
    {"GoalWidth", &MatchObserver::goalWidth},
    {"BallRadius", &MatchObserver::ballRadius},
};

}  // namespace

void MatchObserver::Reset() {
    const SceneVocabulary* keep = vocabulary;
    *this = MatchObserver();
    vocabulary = keep;
}

RobotRecord* MatchObserver::FindRobot(Side side, int unum) {
    for (RobotRecord& robot : robots) {
        if (robot.side == side && robot.unum == unum) return &robot;
    }
    return nullptr;
}

int MatchObserver::RobotsOnField() const {
    return static_cast<int>(
        std::count_if(robots.begin(), robots.end(), [](const RobotRecord& r) { return r.present; }));
}

int MatchObserver::SteadyRobots(double seconds) const {
    return static_cast<int>(std::count_if(robots.begin(), robots.end(), [&](const RobotRecord& r) {
        return r.present && r.steadySince >= 0 && simTime - r.steadySince >= seconds;
    }));
}

std::string MatchObserver::PlayModeName() const {
    if (playMode >= 0 && static_cast<std::size_t>(playMode) < playModes.size()) return playModes[playMode];
    if (playMode >= 0 && static_cast<std::size_t>(playMode) < vocabulary->playModes.size())
        return std::string(vocabulary->playModes[playMode]);
    return std::to_string(playMode);
}

bool MatchObserver::BeforeKickOff() const { return PlayModeName() == "BeforeKickOff"; }

bool MatchObserver::GameOver() const { return PlayModeName() == "GameOver"; }

double MatchObserver::LyingSeconds(const RobotRecord& robot) {
    return robot.secondsLying + (robot.fall.down ? robot.lastSeen - robot.fall.downSince : 0);
}

bool MatchObserver::ReadGameState(std::uint32_t list) {
    const SexpNode* nodes = reader.Nodes().data();
    bool ok = true;
    for (std::uint32_t i = nodes[list].child; i != kNoNode; i = nodes[i].next) {
        if (!nodes[i].isList) continue;
        const Predicate p(nodes, i);
        auto it = p.begin();
        float number = 0;
        int whole = 0;
        std::string_view text;
        if (p.name == "time") {
            if (p.GetValue(it, number)) gameTime = number;
        } else if (p.name == "play_mode") {
            if (p.GetValue(it, whole) && whole >= 0) playMode = whole;
        } else if (p.name == "score_left" || p.name == "score_right") {
            if (!p.GetValue(it, whole) || whole < 0) continue;
            const bool left = p.name == "score_left";
            int& score = left ? scoreLeft : scoreRight;
            // The full scene repeats the score; a rise by one is a goal. The
            // referee pauses after every goal, so anything else is damage.
            if (scoreKnown && whole != score && whole != score + 1) {
                error = std::string(p.name) + " " + std::to_string(whole) + " after " + std::to_string(score) +
                        ": not one goal";
                ok = false;
                continue;
            }
            if (scoreKnown && whole == score + 1) goals.push_back({left ? Side::kLeft : Side::kRight, gameTime});
            score = whole;
        } else if (p.name == "team_left" || p.name == "team_right") {
            if (p.GetValue(it, text)) (p.name == "team_left" ? teamLeft : teamRight) = std::string(text);
        } else if (p.name == "play_modes") {
            std::vector<std::string> names;
            for (; p.AdvanceValue(it, text);) names.emplace_back(text);
            if (!names.empty()) playModes = std::move(names);
        } else {
            for (const EnvironmentValue& value : kEnvironment) {
                if (p.name == value.name && p.GetValue(it, number) && number > 0) this->*value.field = number;
            }
        }
    }
    return ok;
}

bool MatchObserver::ReadMessage(std::string_view text) {
    if (messages > 0) simTime += kMonitorStep;
    ++messages;
    error.clear();
    if (!reader.Read(text)) {
        ++damagedMessages;
        error = "not a well-formed monitor message (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    const SexpNode* nodes = reader.Nodes().data();
    // The score and the time are read before the scene: a goal belongs to the
    // game time of the message that reports it.
    bool sceneRead = false;
    bool ok = true;
    for (std::uint32_t i = reader.First(); i != kNoNode; i = nodes[i].next) {
        const std::uint32_t head = nodes[i].child;
        if (head == kNoNode || nodes[head].isList) {
            ok = ReadGameState(i) && ok;
            continue;
        }
        const std::string_view marker = nodes[head].atom;
        if (marker != "RSG" && marker != "RDS") continue;
        const std::uint32_t sceneList = nodes[i].next;
        if (sceneList == kNoNode) {
            error = "a scene header without a scene";
            ok = false;
            break;
        }
        std::string why;
        const bool full = marker == "RSG";
        if (full ? ReadFullScene(nodes, sceneList, *vocabulary, scene, why)
                 : ApplySceneUpdate(nodes, sceneList, scene, why)) {
            sceneRead = true;
        } else {
            error = std::string(full ? "full scene" : "scene update") + " not used: " + why;
            ok = false;
        }
        i = sceneList;
    }
    scoreKnown = true;
    if (sceneRead) ObserveRobots();
    if (!ok) ++damagedMessages;
    return ok;
}

Contact NearestOther(const std::vector<RobotRecord>& robots, const RobotRecord& me) {
    Contact nearest;
    for (const RobotRecord& other : robots) {
        if (&other == &me || !other.present) continue;
        nearest = Closer(nearest, {GroundDistance(me.pose, other.pose), other.side, other.unum, other.fall.down});
    }
    return nearest;
}

// From the poses of the previous message: a contact 0.04 s old tells as
// much, and every robot's pose is of the same moment.
void MatchObserver::NoteContacts() {
    for (RobotRecord& robot : robots) {
        if (!robot.present) continue;
        const Contact nearest = NearestOther(robots, robot);
        robot.recent[robot.recentNext] = nearest;
        robot.recentPoses[robot.recentNext] = robot.pose;
        robot.recentNext = (robot.recentNext + 1) % kContactWindow;
        robot.recentFilled = std::min(robot.recentFilled + 1, kContactWindow);
        if (robot.fall.down) robot.nearestWhileDown = Closer(robot.nearestWhileDown, nearest);
    }
}

// From the poses of the previous message, as for the contacts: the robot's
// own is the one it was moved from.
MoveRecord MatchObserver::MoveOf(const RobotRecord& robot, const Pose& to) const {
    MoveRecord move{gameTime,
                    PlayModeName(),
                    robot.pose.x,
                    robot.pose.y,
                    to.x,
                    to.y,
                    GroundDistance(robot.pose, ball),
                    1,
                    std::numeric_limits<double>::infinity(),
                    robot.fall.down,
                    RecentGait(robot)};
    const bool inOwnArea = InOwnPenaltyArea(robot.pose.x, robot.pose.y, robot.side, fieldLength, goalWidth);
    int teamInOwnArea = inOwnArea ? 1 : 0;
    for (const RobotRecord& other : robots) {
        if (&other == &robot || !other.present) continue;
        const double distance = GroundDistance(other.pose, ball);
        if (other.side != robot.side) {
            move.opponentAtBall = std::min(move.opponentAtBall, distance);
            continue;
        }
        if (distance < move.ballDistance) ++move.ballRank;
        if (InOwnPenaltyArea(other.pose.x, other.pose.y, other.side, fieldLength, goalWidth)) ++teamInOwnArea;
    }
    move.rule = RuleOfMove({move.playMode == "PlayOn", robot.unum, move.ballRank, move.ballDistance,
                            move.opponentAtBall, teamInOwnArea, inOwnArea, move.down});
    return move;
}

// From the ring of its poses: the oldest is a second old, the newest that of
// the previous message.
Gait MatchObserver::RecentGait(const RobotRecord& robot, Motion* motion) const {
    const double window = kContactWindow * kMonitorStep;
    if (robot.recentFilled < kContactWindow || robot.steadySince < 0 || simTime - robot.steadySince < window)
        return Gait::kUnsteady;
    const Pose& from = robot.recentPoses[robot.recentNext];
    const Pose& to = robot.recentPoses[(robot.recentNext + kContactWindow - kGaitLead) % kContactWindow];
    const Motion m = MotionBetween(from, to, (kContactWindow - kGaitLead) * kMonitorStep);
    if (motion) *motion = m;
    return GaitOf(m);
}

void MatchObserver::ObserveRobots() {
    NoteContacts();
    if (scene.ballNode != kNoNode) ball = PoseFromMatrix(scene.matrix[scene.ballNode]);
    const bool inPlay = PlayModeName() == "PlayOn";
    for (const SceneRobot& seen : scene.robots) {
        RobotRecord* robot = FindRobot(seen.side, seen.unum);
        if (robot == nullptr) {
            robots.emplace_back();
            robot = &robots.back();
            robot->side = seen.side;
            robot->unum = seen.unum;
            // Lying when first seen (the observer came late): its time on the
            // ground counts, but not as a fall, nor its getting up as a
            // get-up, as neither can be timed.
            const double z = PoseFromMatrix(scene.matrix[seen.torsoNode]).z;
            robot->fall.down = z < kDownBelow;
            robot->fall.downSince = simTime;
            robot->fallUnseen = robot->fall.down;
        }
        // Two torsos with one side and number would be one robot counted twice.
        if (robot->seenIn == messages) continue;
        robot->seenIn = messages;
        const bool continuing = robot->present;
        const Pose pose = PoseFromMatrix(scene.matrix[seen.torsoNode]);
        const bool jumped = continuing && GroundDistance(pose, robot->pose) > kPlacementJump;
        if (jumped) robot->moves.push_back(MoveOf(*robot, pose));
        const double previousSeen = robot->lastSeen;
        if (continuing) robot->secondsObserved += simTime - robot->lastSeen;
        robot->present = true;
        robot->pose = pose;
        robot->lastSeen = simTime;

        double getup = 0;
        switch (StepFall(robot->fall, pose.z, simTime, getup)) {
            case FallEvent::kFell: {
                ++robot->falls;
                Contact nearest;
                for (const Contact& c : robot->recent) nearest = Closer(nearest, c);
                Motion motion;
                const Gait gait = RecentGait(*robot, &motion);
                robot->fallLog.push_back(
                    {gameTime, pose.x, pose.y, nearest, GroundDistance(pose, ball), gait, motion, FallWayOf(pose)});
                robot->fallWaySettled = pose.z < kLyingBelow;
                robot->nearestWhileDown = Contact();
                break;
            }
            case FallEvent::kNone:
                if (robot->fall.down && !robot->fallWaySettled && pose.z < kLyingBelow && !robot->fallLog.empty()) {
                    robot->fallLog.back().way = FallWayOf(pose);
                    robot->fallWaySettled = true;
                }
                break;
            case FallEvent::kGotUp:
                if (!robot->fallUnseen) robot->getups.push_back({gameTime, getup, robot->nearestWhileDown});
                robot->fallUnseen = false;
                robot->secondsLying += getup;
                break;
        }
        if (continuing && inPlay && !jumped && !robot->fall.down)
            robot->gaitSeconds[static_cast<int>(RecentGait(*robot))] += simTime - previousSeen;
        StepOdometer(robot->odometer, pose.x, pose.y, !robot->fall.down);
        if (robot->firstBallReach < 0 && !BeforeKickOff() && ReachesBall(pose, ball)) robot->firstBallReach = gameTime;
        if (robot->fall.down || jumped) {
            robot->steadySince = -1;
        } else if (robot->steadySince < 0) {
            robot->steadySince = simTime;
        }
    }
    for (RobotRecord& robot : robots) robot.present = robot.seenIn == messages;
}
