#include "worldmodel/posture.h"

#include <cmath>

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

}  // namespace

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
    return found;
}
