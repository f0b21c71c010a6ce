// The questions behavior asks: what is in view, how far and in which
// direction, and whether the opponent goal can be attacked from here.
#include <cmath>

#include "perception/parsemessage.h"
#include "worldmodel/fieldmath.h"
#include "worldmodel/worldmodel.h"

namespace {

bool Present(VisionObject o) { return messageParser.visionSenseMap.count(o) != 0; }

// The landmarks of one end of the field, by the server's absolute names.
struct EndLandmarks {
    VisionObject f1, f2, g1, g2;
};

constexpr EndLandmarks kLeftEnd = {VO_F1L, VO_F2L, VO_G1L, VO_G2L};
constexpr EndLandmarks kRightEnd = {VO_F1R, VO_F2R, VO_G1R, VO_G2R};

bool AnyPresent(const EndLandmarks& end) {
    return Present(end.f1) || Present(end.f2) || Present(end.g1) || Present(end.g2);
}

}  // namespace

bool WorldModel::CanSeeTheBall() { return messageParser.visionSenseMap[VO_BALL].phi != 0; }

bool WorldModel::CanSeeTheFlag(VisionObject o) const { return Present(o); }

bool WorldModel::CanSeeTheOppGoal() const {
    if (teamIndex == TI_LEFT) return Present(VO_G1R) || Present(VO_G2R);
    if (teamIndex == TI_RIGHT) return Present(VO_G1L) || Present(VO_G2L);
    return false;
}

bool WorldModel::CanSeeMyOwnGoal() const {
    if (teamIndex == TI_LEFT) return Present(VO_G1L) || Present(VO_G2L);
    if (teamIndex == TI_RIGHT) return Present(VO_G1R) || Present(VO_G2R);
    return false;
}

bool WorldModel::CanSeeMyHalfFieldFlag() const {
    if (teamIndex == TI_LEFT) return AnyPresent(kLeftEnd);
    if (teamIndex == TI_RIGHT) return AnyPresent(kRightEnd);
    return false;
}

bool WorldModel::CanSeeOppHalfFieldFlag() const {
    if (teamIndex == TI_LEFT) return AnyPresent(kRightEnd);
    if (teamIndex == TI_RIGHT) return AnyPresent(kLeftEnd);
    return false;
}

const PlayerVisionInfo* WorldModel::FindTeammate(int number) const {
    for (const auto& entry : messageParser.teammateVisionMap) {
        if (entry.second.id == number) return &entry.second;
    }
    return nullptr;
}

bool WorldModel::CanSeeMyTeammate(int number) const { return FindTeammate(number) != nullptr; }

float WorldModel::GetMyDistanceToFlag(VisionObject o) const {
    auto it = messageParser.visionSenseMap.find(o);
    return it == messageParser.visionSenseMap.end() ? 0 : it->second.distance;
}

float WorldModel::GetMyAngleToFlag(VisionObject o) {
    const VisionSense& s = messageParser.visionSenseMap[o];
    return s.phi != 0 ? s.theta : 0;
}

float WorldModel::GetMyAngleToBall() { return sightingMemory[VO_BALL].theta; }

float WorldModel::GetMyDistanceToTeammate(int number) const {
    const PlayerVisionInfo* mate = FindTeammate(number);
    return mate ? mate->head.distance : 0;
}

VisionSense WorldModel::GetObjectPolarCoordinate(VisionObject o) const {
    auto it = messageParser.visionSenseMap.find(o);
    return it == messageParser.visionSenseMap.end() ? VisionSense() : it->second;
}

bool WorldModel::IsOppTeamKick() const {
    return gameMode == PM_THEIR_KICK_IN || gameMode == PM_THEIR_CORNER_KICK || gameMode == PM_THEIR_GOAL_KICK ||
           gameMode == PM_THEIR_FREE_KICK;
}

bool WorldModel::TeammateToBallDistance(const PlayerVisionInfo& mate, float& out) {
    const float d = SightingSeparation(mate.head.distance, mate.head.theta, myDistanceToBall, GetMyAngleToBall());
    // Absurd readings (a distance beyond the float range) give no answer.
    if (!std::isfinite(d)) return false;
    out = d;
    return true;
}

bool WorldModel::GetGoalieToBallDistance(float& out) {
    if (uniformNumber == 1) {
        out = myDistanceToBall;
        return true;
    }
    const PlayerVisionInfo* goalie = FindTeammate(1);
    return goalie && TeammateToBallDistance(*goalie, out);
}

bool WorldModel::GetVanguardToBallDistance(float& out) {
    if (!CanSeeTheBall()) return false;
    const PlayerVisionInfo* vanguard = FindTeammate(vanguardUniformNumber);
    return vanguard && TeammateToBallDistance(*vanguard, out);
}

bool WorldModel::IsBallInMyOwnPenaltyArea() {
    // Distances from landmarks of the far end (and the near corner flags)
    // beyond which the ball must lie inside our penalty area.
    const float sideGap = fieldWidth / 2 - penaltyWidth / 2;  // touch line to penalty area
    const float depth = fieldLength - penaltyLength;          // far goal line to penalty area
    const float farCorner = std::sqrt(sideGap * sideGap + depth * depth);
    const EndLandmarks* farEnd = teamIndex == TI_LEFT ? &kRightEnd : teamIndex == TI_RIGHT ? &kLeftEnd : nullptr;
    const EndLandmarks* nearEnd = teamIndex == TI_LEFT ? &kLeftEnd : teamIndex == TI_RIGHT ? &kRightEnd : nullptr;
    auto reference = [&](VisionObject o) -> float {
        if (!farEnd) return 0;
        if (o == farEnd->f1 || o == farEnd->f2) return farCorner;
        if (o == farEnd->g1 || o == farEnd->g2) return depth;
        if (o == nearEnd->f1 || o == nearEnd->f2) return sideGap;
        return 0;
    };
    const float ballAngle = GetMyAngleToBall();
    const float ballDistance = GetMyDistanceToBall();
    bool inArea = false;
    for (const auto& [object, s] : messageParser.visionSenseMap) {
        const float apart = SightingSeparation(s.distance, s.theta, ballDistance, ballAngle);
        const float r = reference(object);
        // Only the far end's landmarks (more than half a field away from
        // the area) are far enough for the test; the near corner flags'
        // distance is too short to tell.
        if (r > fieldLength / 2 && r < apart) {
            inArea = true;
            break;
        }
    }
    return Present(VO_BALL) && (inArea || CanSeeMyOwnGoal());
}

bool WorldModel::CanAttackOppGoal() {
    if (teamIndex == TI_NONE) return false;
    // The opponent goal's posts as seen from our side of the field: the
    // left one is at +y in the own frame.
    const VisionObject leftPost = teamIndex == TI_LEFT ? VO_G1R : VO_G2L;
    const VisionObject rightPost = teamIndex == TI_LEFT ? VO_G2R : VO_G1L;
    const float halfLength = fieldLength / 2, quarterLength = fieldLength / 4, halfGoal = goalWidth / 2;
    // From afar a wide bearing will do; close in, the post must lie well
    // to its own side of the view centre (ahead of us is the goal mouth).
    auto postAllows = [&](float d, float a, float sign) {
        return (d > halfLength && std::fabs(a) < 40) || (d > quarterLength && d <= halfLength && std::fabs(a) < 20) ||
               (d > halfGoal && d <= quarterLength && sign * a > 10) || (d < halfGoal && sign * a > 5);
    };
    bool result = false;
    const bool leftSeen = Present(leftPost), rightSeen = Present(rightPost);
    const std::map<VisionObject, VisionSense>& vision = messageParser.visionSenseMap;
    if (leftSeen && postAllows(vision.at(leftPost).distance, vision.at(leftPost).theta, +1)) result = true;
    if (rightSeen && postAllows(vision.at(rightPost).distance, vision.at(rightPost).theta, -1)) result = true;
    if (leftSeen && rightSeen) {
        const float aL = vision.at(leftPost).theta, aR = vision.at(rightPost).theta;
        if (aL * aR <= 0 && std::fabs(aL) > 10 && std::fabs(aR) > 10) result = true;
    }
    if (!leftSeen && !rightSeen) {
        // Out of view: the posts as remembered over the last two seconds.
        float aL = 0, aR = 0;
        const VisionSense& l = sightingMemory[leftPost];
        if (currentGameTime - l.timeSeen < 2.0f) {
            aL = l.theta;
            if (l.distance < halfGoal && aL > 5) result = true;
        }
        const VisionSense& r = sightingMemory[rightPost];
        if (currentGameTime - r.timeSeen < 2.0f) {
            aR = r.theta;
            if (r.distance < halfGoal && aR < -5) result = true;
        }
        if (aL * aR < 0 && aL > 10 && aR < -10) result = true;
    }
    return result;
}

int WorldModel::GetAdjustToGoalDirection() const {
    if (teamIndex == TI_NONE) return TURN_NO_CUE;
    // Seen from the right the field is turned half round: the same rules
    // with the other end's landmarks and the turns exchanged.
    const EndLandmarks& own = teamIndex == TI_LEFT ? kLeftEnd : kRightEnd;
    const EndLandmarks& far = teamIndex == TI_LEFT ? kRightEnd : kLeftEnd;
    // A cue from a "1" landmark (on the +y touch line for the left team)
    // and one from a "2" landmark call for opposite turns.
    const int turnFor1 = teamIndex == TI_LEFT ? TURN_CLOCKWISE : TURN_COUNTER_CLOCKWISE;
    const int turnFor2 = teamIndex == TI_LEFT ? TURN_COUNTER_CLOCKWISE : TURN_CLOCKWISE;
    const std::map<VisionObject, VisionSense>& vision = messageParser.visionSenseMap;
    auto pairRule = [&](VisionObject one, VisionObject two) {
        return std::fabs(vision.at(one).theta) > std::fabs(vision.at(two).theta) ? turnFor2 : turnFor1;
    };
    if (Present(own.f1) && Present(own.f2)) return pairRule(own.f1, own.f2);
    if (Present(own.f1)) return turnFor1;
    if (Present(own.f2)) return turnFor2;
    if (Present(own.g1) && Present(own.g2)) return pairRule(own.g1, own.g2);
    if (Present(own.g1)) return turnFor1;
    if (Present(own.g2)) return turnFor2;
    if (Present(far.f2)) return turnFor2;
    if (Present(far.f1)) return turnFor1;
    return TURN_NO_CUE;
}
