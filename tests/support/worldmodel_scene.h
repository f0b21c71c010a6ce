// Test support for the world model: puts the parser into a known state, and
// computes the readings the server would send to a robot standing at a
// known pose, so that the world model can be checked against the truth.
#pragma once

#include "geometry/Geometry.h"
#include "perception/types.h"

// The parser back to its state at start-up: no side, no vision, no joints.
void ResetPerception();

// Where the camera is and how it looks: own-frame position (metres), torso
// heading, head pan (hj1) and tilt (hj2), degrees.
struct CameraPose {
    double x, y, z;
    double heading;
    double pan = 0;
    double tilt = 0;
};

// The height of the NAO's camera when it stands.
constexpr double kCameraHeight = 0.54;

// A landmark in the simulator's frame (its names are absolute) and turned
// into the own frame of a team playing on `side`.
Vector3 FieldLandmark(VisionObject o);
Vector3 OwnFrame(const Vector3& field, TTeamIndex side);

// A valid reading with the given distance and angles (degrees).
VisionSense Polar(float distance, float theta, float phi);

// The polar reading (distance, horizontal and vertical angle in degrees)
// of an own-frame point seen from the camera, marked valid.
VisionSense ReadingOf(const Vector3& point, const CameraPose& camera);

// Puts the head joints the world model reads into the parser.
void SetHead(double pan, double tilt);
