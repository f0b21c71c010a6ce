/*
 * Turns single poses and small state records into the observer's judgements: falls, distance
 * walked, gait, way of falling and the rule behind a move. PoseFromMatrix supplies the values that
 * the pose functions work on. StepFall and StepOdometer carry state from one observation to the
 * next, so they must be fed in time order, with one state record per robot; the other functions
 * depend on their arguments alone.
 */
#include "observer/observermath.h"

#include <cmath>

namespace {

// Degrees per radian: multiply to get degrees, divide to get radians.
constexpr double kDegrees = 180.0 / 3.14159265358979323846;

}  // namespace

Pose PoseFromMatrix(const Matrix4& m) {
    Pose pose;
    pose.x = m[12];
    pose.y = m[13];
    pose.z = m[14];
    // Elements 4 to 6 are the local y axis, the torso's forward one. Pointing along +y it has m[4]
    // = 0 and m[5] = 1, which gives 90 degrees.
    pose.heading = std::atan2(m[5], m[4]) * kDegrees;
    pose.upZ = m[10];
    pose.forwardZ = m[6];
    pose.rightZ = m[2];
    return pose;
}

FallEvent StepFall(FallState& state, double torsoZ, double t, double& getupSeconds) {
    if (!state.down) {
        if (torsoZ >= kDownBelow) return FallEvent::kNone;
        state.down = true;
        state.downSince = t;
        state.upSince = -1;
        return FallEvent::kFell;
    }
    if (torsoZ < kUpFrom) {
        // One reading below kUpFrom discards the stretch, so the half second starts afresh.
        state.upSince = -1;
        return FallEvent::kNone;
    }
    if (state.upSince < 0) state.upSince = t;
    if (t - state.upSince < kUpFor) return FallEvent::kNone;
    state.down = false;
    // The waiting time is left out: down at 10.0, at height from 12.0 and confirmed at 12.5 gives
    // 2.0 seconds. getupSeconds is written only here.
    getupSeconds = state.upSince - state.downSince;
    state.upSince = -1;
    return FallEvent::kGotUp;
}

void StepOdometer(Odometer& o, double x, double y, bool counting) {
    // The jump is measured from the previous update, not from the anchor, so lastX and lastY must
    // be refreshed even while nothing counts.
    const bool jumped = o.anchored && std::hypot(x - o.lastX, y - o.lastY) > kPlacementJump;
    // Moving the anchor without adding metres drops the ground covered by a jump or while down, so
    // counting resumes from the new place.
    if (!o.anchored || jumped || !counting) {
        o.anchored = true;
        o.anchorX = x;
        o.anchorY = y;
    } else {
        // Straight distance from the anchor: three updates of 0.02 m in one direction add 0.06 m
        // at the third, while swaying back and forth cancels out.
        const double step = std::hypot(x - o.anchorX, y - o.anchorY);
        if (step >= kJitterStep) {
            o.metres += step;
            o.anchorX = x;
            o.anchorY = y;
        }
    }
    o.lastX = x;
    o.lastY = y;
}

bool ReachesBall(const Pose& torso, const Pose& ball) { return GroundDistance(torso, ball) <= kBallReach; }

// Facing 0 gives -90 on the left and 270 on the right, the same direction 360 degrees apart.
double TurnSpot(double facing, Side side) {
    double turn = std::fmod(facing - 90, 360.0);
    // fmod keeps the sign of its argument: bring it into (-360, 0) for the
    // left half, (0, 360) for the right. A turn of exactly 0 would stand the
    // robot on the centre line, so it becomes a full turn.
    if (side == Side::kLeft) {
        if (turn >= 0) turn -= 360;
    } else if (turn <= 0) {
        turn += 360;
    }
    return turn;
}

double GroundDistance(const Pose& a, const Pose& b) { return std::hypot(a.x - b.x, a.y - b.y); }

Motion MotionBetween(const Pose& from, const Pose& to, double seconds) {
    Motion m;
    if (!(seconds > 0)) return m;
    // The ground covered, in the frame of the body's heading halfway: the
    // forward axis at `heading` degrees, the left one 90 degrees on.
    double turn = std::remainder(to.heading - from.heading, 360.0);
    // The remainder takes the short way round: from 350 to 10 degrees the turn is 20, not -340,
    // and the halfway heading is 360, that is 0.
    const double mid = (from.heading + turn / 2) / kDegrees;
    const double dx = to.x - from.x, dy = to.y - from.y;
    m.forward = (dx * std::cos(mid) + dy * std::sin(mid)) / seconds;
    m.sideways = (-dx * std::sin(mid) + dy * std::cos(mid)) / seconds;
    m.turn = turn / seconds;
    return m;
}

Gait GaitOf(const Motion& m) {
    const double along = std::fabs(m.forward), across = std::fabs(m.sideways);
    if (along < kWalkingSpeed && across < kWalkingSpeed) {
        return std::fabs(m.turn) < kTurningRate ? Gait::kStill : Gait::kTurning;
    }
    // A tie counts as forward or backward, and turning while walking is ignored. This function
    // never returns kUnsteady.
    if (across > along) return Gait::kSideways;
    return m.forward > 0 ? Gait::kForward : Gait::kBackward;
}

const char* GaitName(Gait gait) {
    // Indexed by the enum's value, so the names must stay in the order of Gait.
    static constexpr const char* kNames[kGaits] = {"still", "forward", "backward", "sideways", "turning", "unsteady"};
    return kNames[static_cast<int>(gait)];
}

FallWay FallWayOf(const Pose& torso) {
    if (std::fabs(torso.rightZ) > std::fabs(torso.forwardZ)) return FallWay::kSideways;
    return torso.forwardZ > 0 ? FallWay::kBackwards : FallWay::kForwards;
}

const char* FallWayName(FallWay way) {
    static constexpr const char* kNames[] = {"back", "front", "side"};
    return kNames[static_cast<int>(way)];
}

MoveRule RuleOfMove(const MoveScene& m) {
    // The order of the tests decides when several rules fit: a robot that lies and also crowds the
    // ball is reported under the ball rule.
    if (!m.inPlay) return MoveRule::kPlacement;
    const bool fieldPlayer = m.unum != 1;
    const bool contested = m.opponentAtBall < kRefereeOpponentAtBall + kRefereeTolerance;
    if (fieldPlayer && contested) {
        // With an opponent at 0.7 m, the second robot at 0.43 m still matches, as the limit with
        // tolerance is 0.45 m.
        if (m.ballRank == 3 && m.ballDistance <= kRefereeThirdAtBall + kRefereeTolerance) return MoveRule::kThirdAtBall;
        if (m.ballRank == 2 && m.ballDistance <= kRefereeSecondAtBall + kRefereeTolerance)
            return MoveRule::kSecondAtBall;
    }
    if (fieldPlayer && m.inOwnArea && m.teamInOwnArea > kMostInOwnArea) return MoveRule::kCrowdedArea;
    if (m.down) return MoveRule::kDown;
    return MoveRule::kOther;
}

const char* MoveRuleName(MoveRule rule) {
    static constexpr const char* kNames[kMoveRules] = {"third_at_ball", "second_at_ball", "crowded_area",
                                                       "down",          "other",          "placement"};
    return kNames[static_cast<int>(rule)];
}

bool InOwnPenaltyArea(double x, double y, Side side, double fieldLength, double goalWidth) {
    const double goalLine = fieldLength / 2;
    // Distance into the field from the own goal line, negative behind it. On a 21 m field x = -9
    // gives 1.5 for the left side; with a 2.1 m goal the area reaches 3 m to each side of the
    // middle.
    const double fromGoalLine = side == Side::kLeft ? x + goalLine : goalLine - x;
    return fromGoalLine >= 0 && fromGoalLine <= kPenaltyAreaDepth &&
           std::fabs(y) <= (kPenaltyAreaBesideGoal + goalWidth) / 2;
}

// A default Contact is infinitely far, so it loses to one at a finite distance.
Contact Closer(const Contact& a, const Contact& b) { return b.distance < a.distance ? b : a; }
