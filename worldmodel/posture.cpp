#include "worldmodel/posture.h"

#include <cmath>
#include <limits>

#include "worldmodel/worldmodel.h"

namespace {

// Gravity is 9.81; a reading much weaker is a body in free fall, or a
// robot hovering after a placement, which reads exactly zero.
constexpr double kWeakestGravity = 4;
// Shares of the reading along the torso's up axis: cos 37° and cos 60°.
constexpr double kUprightShare = 0.8;
constexpr double kLyingShare = 0.5;

// Anything farther than the field's diagonal is a misreading.
constexpr float kFarthestSighting = 40;
// Head above the feet, metres: a standing NAO shows about 0.5 (recorded on
// 0.6.5 at 1 m: head 0.39 degrees, feet 29 degrees below the level), the
// crouch of a get-up 0.2 to 0.3 (scenes on 0.6.5), a body on the ground under 0.1.
constexpr float kDownHeadAboveFeet = 0.25f;

// Height of a seen part relative to the camera, metres; NaN when unusable.
float HeightSeen(const VisionSense& part, float tilt) {
    if (!part.isValid || !(part.distance >= 0) || part.distance > kFarthestSighting)
        return std::numeric_limits<float>::quiet_NaN();
    return part.distance * std::sin(WorldModel::ConvertAngleIntoRadian(tilt + part.phi));
}

}  // namespace

bool IsWeightless(const Vector3& acc) {
    const double g = acc.mod();
    return std::isfinite(g) && g < kWeakestGravity;
}

BodyPose BodyPoseFromGravity(const Vector3& up) {
    const double g = up.mod();
    if (!std::isfinite(g) || g < kWeakestGravity) return POSE_UNKNOWN;
    if (up.z() >= kUprightShare * g) return POSE_UPRIGHT;
    if (up.z() > kLyingShare * g) return POSE_LEANING;
    if (std::fabs(up.y()) >= std::fabs(up.x())) return up.y() > 0 ? POSE_ON_BACK : POSE_ON_FRONT;
    // The right side pointing up means lying on the left one.
    return up.x() > 0 ? POSE_ON_LEFT_SIDE : POSE_ON_RIGHT_SIDE;
}

bool PlaceSeenRobot(const PlayerVisionInfo& seen, float pan, float tilt, NearbyRobot& out) {
    const VisionSense* parts[] = {&seen.head, &seen.rlowerarm, &seen.llowerarm, &seen.rfoot, &seen.lfoot};
    bool found = false;
    for (const VisionSense* part : parts) {
        if (!part->isValid) continue;
        // As for the ball: the reading's vertical angle plus the head's tilt
        // gives the slope of the line of sight.
        const float ground = part->distance * std::cos(WorldModel::ConvertAngleIntoRadian(tilt + part->phi));
        const float bearing = part->theta + pan;
        if (!std::isfinite(ground) || !std::isfinite(bearing) || ground < 0 || ground > kFarthestSighting) continue;
        if (std::fabs(bearing) > 360) continue;
        if (found && ground >= out.distance) continue;
        out.distance = ground;
        out.bearing = bearing > 180 ? bearing - 360 : bearing < -180 ? bearing + 360 : bearing;
        found = true;
    }
    if (found) {
        out.down = IsSeenRobotDown(seen, tilt);
        out.number = seen.id;
    }
    return found;
}

bool IsSeenRobotDown(const PlayerVisionInfo& seen, float tilt) {
    const float head = HeightSeen(seen.head, tilt);
    if (!std::isfinite(head)) return false;
    for (const VisionSense* foot : {&seen.rfoot, &seen.lfoot}) {
        const float feet = HeightSeen(*foot, tilt);
        if (std::isfinite(feet) && head - feet < kDownHeadAboveFeet) return true;
    }
    return false;
}
