// Small pure functions about the bodies on the field: how our own torso lies
// by the accelerometer, and where a robot seen by the camera stands on the
// ground relative to our body. The world model and the behavior build their
// decisions on these.
#pragma once

#include <array>

#include "geometry/Geometry.h"
#include "perception/types.h"

// How the torso lies, read from the direction the ground pushes it.
enum BodyPose {
    POSE_UNKNOWN,        // no usable reading (none yet, or the body in the air)
    POSE_UPRIGHT,        // within about 37 degrees of upright
    POSE_LEANING,        // between upright and lying
    POSE_ON_FRONT,       // face down
    POSE_ON_BACK,        // face up
    POSE_ON_LEFT_SIDE,   // the left arm underneath
    POSE_ON_RIGHT_SIDE,  // the right arm underneath
};

// `up` is the accelerometer's reading in the torso's frame (x right,
// y forward, z up), m/s²; averaged over a few cycles it is the upward
// direction. Robust to any value, NaN included.
BodyPose BodyPoseFromGravity(const Vector3& up);

// A reading much weaker than gravity: the body falls freely (or hovers after
// a placement, which reads exactly zero). False for a reading that is not a
// number.
bool IsWeightless(const Vector3& acc);

inline bool IsOnASide(BodyPose pose) { return pose == POSE_ON_LEFT_SIDE || pose == POSE_ON_RIGHT_SIDE; }
inline bool IsLying(BodyPose pose) { return pose == POSE_ON_FRONT || pose == POSE_ON_BACK || IsOnASide(pose); }

// A robot in view, on the ground relative to our body: bearing in degrees
// (positive to the left, 0 straight ahead of the torso), horizontal distance
// in metres. Always finite.
struct NearbyRobot {
    float bearing = 0;
    float distance = 0;
    bool teammate = false;
    bool down = false;  // lying, or crouched in a get-up (see IsSeenRobotDown)
    int number = 0;     // its uniform number as seen, 0 when unknown
};

// Every robot of the last image, teammates and opponents.
struct NearbyRobots {
    static constexpr int kCapacity = 22;
    std::array<NearbyRobot, kCapacity> robots;
    int count = 0;
};

// The nearest seen part of one robot (head, lower arms, feet) as a ground
// position, for a camera panned by `pan` and tilted by `tilt` (degrees).
// False when no part gives a finite, plausible position.
bool PlaceSeenRobot(const PlayerVisionInfo& seen, float pan, float tilt, NearbyRobot& out);

// A robot whose head the camera sees hardly higher than its feet: it lies on
// the ground or is crouched in the middle of a get-up. A standing NAO's head
// is about half a metre above its feet. False unless the head and a foot are
// both in view with usable readings.
bool IsSeenRobotDown(const PlayerVisionInfo& seen, float tilt);
