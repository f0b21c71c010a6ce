#include "behavior/footing.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>

#include "worldmodel/fieldmath.h"
#include "worldmodel/worldmodel.h"

namespace {

// A robot close ahead: the walk marks time and steps away from it; a
// little farther it only steps away, within a narrower cone, so that it
// passes the robot rather than stopping at it.
constexpr float kStopDistance = 0.5f;
constexpr float kStopCone = 45;  // degrees either side of straight ahead
constexpr float kPassDistance = 0.9f;
constexpr float kPassCone = 30;
// Nearer than this the two bodies touch at the next step or two.
constexpr float kHoldDistance = 0.35f;
// A robot down within this distance in front (either side of straight ahead
// up to the shoulders) is given room: from 0.4 m the back get-up came up at
// its first try in scenes on 0.6.5.
constexpr float kGiveRoomDistance = 0.5f;
constexpr float kGiveRoomCone = 90;

// A robot standing this close (metres) beside the walk, on the side a
// side-step goes to, within this span of bearings off straight ahead
// (degrees), is in the way of the step.
constexpr float kSideStepRoom = 0.7f;
constexpr float kSideStepConeFrom = 20;
constexpr float kSideStepConeTo = 160;

// The referee's distances to the ball (metres): the opponent that makes a
// crowd, and the second and third of a team; the margin covers what the
// robots walk between two images (0.06 s) and a step more.
constexpr float kRefereeOpponentAtBall = 0.8f;
constexpr float kRefereeSecondAtBall = 0.4f;
constexpr float kRefereeThirdAtBall = 1.0f;
constexpr float kRefereeMargin = 0.25f;

// Teammates in view nearer the ball that a linebacker leaves it to.
constexpr int kEnoughNearerTheBall = 4;

// The last readings of the accelerometer watched for a free fall, and how
// many of them read weightless while it lasts.
constexpr unsigned kWeightlessWindow = 10;
constexpr unsigned kWeightlessInFreeFall = 8;

// Opponents in view within this distance (metres) are about: a supporter's
// band ends 2.6 m from the ball.
constexpr float kOpponentsAboutDistance = 3.0f;

// The robots of `nearby` for which `keep` holds, in their order.
template <class Keep>
NearbyRobots KeptIf(const NearbyRobots& nearby, Keep keep) {
    NearbyRobots kept;
    for (int i = 0; i < nearby.count && i < NearbyRobots::kCapacity; ++i) {
        if (keep(nearby.robots[i])) kept.robots[kept.count++] = nearby.robots[i];
    }
    return kept;
}

// Whether `test` holds for one of the robots of `nearby`.
template <class Test>
bool AnyOf(const NearbyRobots& nearby, Test test) {
    for (int i = 0; i < nearby.count && i < NearbyRobots::kCapacity; ++i) {
        if (test(nearby.robots[i])) return true;
    }
    return false;
}

// How far robot `r` stands from the ball, `ballDistance` metres away at
// `ballBearing` degrees from the body. The separation of a sighting that is
// not a number would come out as 0, right at the ball: such a sighting tells
// nothing and stands nowhere near it.
float SeparationFromBall(const NearbyRobot& r, float ballDistance, float ballBearing) {
    if (!std::isfinite(r.distance) || !std::isfinite(r.bearing)) return std::numeric_limits<float>::infinity();
    return SightingSeparation(r.distance, r.bearing, ballDistance, ballBearing);
}

// The teammates of `nearby` nearer the ball than this robot.
int CountTeammatesNearerTheBall(const NearbyRobots& nearby, float ballDistance, float ballBearing) {
    int nearer = 0;
    for (int i = 0; i < nearby.count && i < NearbyRobots::kCapacity; ++i) {
        const NearbyRobot& r = nearby.robots[i];
        if (r.teammate && SeparationFromBall(r, ballDistance, ballBearing) < ballDistance) ++nearer;
    }
    return nearer;
}

}  // namespace

CrowdAdvice AdviseAboutCrowd(const NearbyRobots& nearby, WalkDirection direction, float pathLength) {
    CrowdAdvice advice;
    if (direction != WALK_FORWARD) return advice;
    const NearbyRobot* nearest = nullptr;
    for (int i = 0; i < nearby.count && i < NearbyRobots::kCapacity; ++i) {
        const NearbyRobot& r = nearby.robots[i];
        if (!(r.distance < pathLength)) continue;
        const bool stop = r.distance < kStopDistance && std::fabs(r.bearing) < kStopCone;
        const bool pass = r.distance < kPassDistance && std::fabs(r.bearing) < kPassCone;
        if (!stop && !pass) continue;
        if (stop) advice.slowDown = true;
        if (!nearest || r.distance < nearest->distance) nearest = &r;
    }
    // Away from the nearest: a robot on the left sends the walk right.
    if (nearest) advice.sideStep = nearest->bearing > 0 ? SIDE_STEP_RIGHT : SIDE_STEP_LEFT;
    return advice;
}

bool IsTooCloseToWalk(const NearbyRobots& nearby, WalkDirection direction) {
    if (direction != WALK_FORWARD) return false;
    return AnyOf(nearby, [](const NearbyRobot& r) { return !r.down && r.distance < kHoldDistance; });
}

bool IsGivingRoom(const NearbyRobots& nearby) {
    return AnyOf(nearby, [](const NearbyRobot& r) {
        return r.down && r.distance < kGiveRoomDistance && std::fabs(r.bearing) < kGiveRoomCone;
    });
}

bool AreOpponentsAbout(const NearbyRobots& nearby) {
    return AnyOf(nearby, [](const NearbyRobot& r) { return !r.teammate && r.distance < kOpponentsAboutDistance; });
}

bool IsCrowdingTheBall(const NearbyRobots& nearby, int myNumber, float ballDistance, float ballBearing) {
    if (myNumber == 1 || !std::isfinite(ballDistance) || !std::isfinite(ballBearing)) return false;
    const bool opponentAtBall = AnyOf(nearby, [&](const NearbyRobot& r) {
        return !r.teammate &&
               SeparationFromBall(r, ballDistance, ballBearing) < kRefereeOpponentAtBall + kRefereeMargin;
    });
    if (!opponentAtBall) return false;
    const int teammatesNearer = CountTeammatesNearerTheBall(nearby, ballDistance, ballBearing);
    if (teammatesNearer >= 2) return ballDistance < kRefereeThirdAtBall + kRefereeMargin;
    return teammatesNearer == 1 && ballDistance < kRefereeSecondAtBall + kRefereeMargin;
}

bool LeavesTheBallToTeammates(const NearbyRobots& nearby, float ballDistance, float ballBearing) {
    if (!std::isfinite(ballDistance) || !std::isfinite(ballBearing)) return false;
    const NearbyRobots fieldPlayers = KeptIf(nearby, [](const NearbyRobot& r) { return r.number != 1; });
    return CountTeammatesNearerTheBall(fieldPlayers, ballDistance, ballBearing) >= kEnoughNearerTheBall;
}

bool MarksTimeToStepAside(const NearbyRobots& nearby, WalkDirection direction, HorizonMoveDirection side) {
    if (direction != WALK_FORWARD || side == SIDE_STEP_NONE) return false;
    return AnyOf(nearby, [](const NearbyRobot& r) { return !r.down && r.distance < kStepAsideAmong; });
}

bool IsSideStepBlocked(const NearbyRobots& nearby, HorizonMoveDirection side) {
    if (side == SIDE_STEP_NONE) return false;
    // A step to the left goes towards positive bearings.
    const float towards = side == SIDE_STEP_LEFT ? 1.0f : -1.0f;
    return AnyOf(nearby, [towards](const NearbyRobot& r) {
        const float bearing = towards * r.bearing;
        return !r.down && r.distance < kSideStepRoom && bearing > kSideStepConeFrom && bearing < kSideStepConeTo;
    });
}

bool LeansIntoARobotAhead(const NearbyRobots& nearby, WalkDirection direction) {
    if (direction != WALK_FORWARD) return false;
    return AnyOf(nearby, [](const NearbyRobot& r) {
        return !r.down && r.distance < kLeanReach && std::fabs(r.bearing) < kLeanCone;
    });
}

ContactLean NextContactLean(ContactLean lean, bool leaning) {
    if (leaning)
        lean.holdCycles = kLeanHoldCycles;
    else if (lean.holdCycles > 0)
        --lean.holdCycles;
    if (lean.holdCycles > 0)
        lean.degrees = std::min(lean.degrees + 1, kContactLean);
    else
        lean.degrees = std::max(lean.degrees - 1, 0.0f);
    return lean;
}

NearbyRobots TeammatesOnly(const NearbyRobots& nearby) {
    return KeptIf(nearby, [](const NearbyRobot& r) { return r.teammate; });
}

NearbyRobots ToHoldForAtTheBall(const NearbyRobots& nearby, int myNumber) {
    return KeptIf(nearby, [myNumber](const NearbyRobot& r) { return !r.teammate || r.number <= myNumber; });
}

int GetUpSide(BodyPose pose, int fallDirection) {
    switch (pose) {
        case POSE_ON_FRONT: return FALL_FORWARD;
        case POSE_ON_BACK: return FALL_BACKWARD;
        // Under way, the front script's arms, raised and brought down again,
        // roll a body on a side onto its back, from where the back script
        // takes over; for the back script a side is not its own.
        case POSE_ON_LEFT_SIDE:
        case POSE_ON_RIGHT_SIDE: return FALL_FORWARD;
        default: return fallDirection;
    }
}

int GetUpSideToStart(BodyPose pose, int fallDirection, int triesOnASide) {
    return IsOnASide(pose) && triesOnASide < kBackTriesOnASide ? FALL_BACKWARD : GetUpSide(pose, fallDirection);
}

bool RisesSlowlyFromTheBack(int failedBackTries) { return failedBackTries > 0; }

int CountQuietLyingCycles(int before, BodyPose pose, float gyroRate) {
    return IsLying(pose) && gyroRate < WorldModel::kStillGyroRate ? before + 1 : 0;
}

bool IsPlacedUprightAgain(int playMode, BodyPose pose) {
    return (playMode == PM_BEFORE_KICK_OFF || playMode == PM_WE_SCORED || playMode == PM_THEY_SCORED) && IsLying(pose);
}

unsigned RecordWeightlessReading(unsigned recent, const Vector3& acc) {
    return ((recent << 1) | (IsWeightless(acc) ? 1u : 0u)) & ((1u << kWeightlessWindow) - 1);
}

bool IsFallingFreely(unsigned recent) {
    return std::bitset<kWeightlessWindow>(recent).count() >= kWeightlessInFreeFall;
}
