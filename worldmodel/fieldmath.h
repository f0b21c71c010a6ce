// Small pure functions of the field geometry: the conversions between the
// camera's polar readings and field vectors, and the law of cosines between
// two sighted points. The world model builds everything else from these.
#pragma once

#include "geometry/Geometry.h"

// The degree-to-radian factor uses 3.141592, as every conversion in the
// world model does, so that results agree with the rest of the team's code.
constexpr double kPiApprox = 3.141592;

// Turns a head-frame vector l into a field-frame offset: pitch rho about the
// head's y axis first, then yaw psi about the vertical (both radians).
Vector3 RotateHeadToField(const Vector3& l, float psi, float rho);

// The angle between two bearings seen from the camera, degrees. Bearings on
// opposite sides of the view centre add their magnitudes.
float BearingGap(float a, float b);

// Distance between two points seen at camera distances d1, d2 and bearings
// theta1, theta2 (degrees), by the law of cosines. Never NaN: rounding can
// push the radicand of two nearly coincident points just below zero.
float SightingSeparation(float d1, float theta1, float d2, float theta2);

inline bool IsFinite(const Vector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }
