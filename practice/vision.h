// What a robot's head camera sees, and the vision predicate the server writes
// for it: distance, horizontal and vertical angle (degrees, positive to the
// left and up) of every landmark, the ball and other robots' body parts that
// lie inside the camera's view cone.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "geometry/Geometry.h"

// The full-precision constant: the field measures the world as it is.
constexpr double kPi = 3.14159265358979323846;

// A rotation as a 3x3 matrix; columns are the rotated frame's axes.
struct Rotation {
    double m[3][3];
};

// About the vertical axis, counter-clockwise seen from above.
Rotation Yaw(double degrees);
// Lifts the forward axis towards the vertical: positive looks up.
Rotation PitchUp(double degrees);
Rotation operator*(const Rotation& a, const Rotation& b);
Vector3 Apply(const Rotation& r, const Vector3& v);
// The inverse rotation: from the world into the rotated frame.
Vector3 ApplyInverse(const Rotation& r, const Vector3& v);

struct Polar {
    double distance, theta, phi;
};

// The polar form of a vector given in the camera's own frame (x forward,
// y left, z up).
Polar ToPolar(const Vector3& local);
// The camera sees 120 degrees wide and 120 degrees high.
bool InViewCone(const Polar& p);

struct Camera {
    Vector3 position;
    Rotation orientation;
};

Polar Look(const Camera& camera, const Vector3& point);

// Body parts of a robot as the camera reports them, with their field
// positions.
struct BodyPart {
    const char* name;
    Vector3 position;
};

struct SeenRobot {
    std::string team;
    int id;
    std::vector<BodyPart> parts;
};

// Every landmark with its vision name and field position: the corner flags
// stand on the ground, the goal posts are reported at the top of the post.
struct Landmark {
    const char* name;
    double x, y, z;
};
extern const Landmark kLandmarks[8];

// The white lines on the ground, as straight segments (the centre circle as
// ten of them).
struct FieldLine {
    Vector3 from, to;
};
const std::vector<FieldLine>& FieldLines();

// The part of a segment inside the view cone, as the camera reports its two
// ends; false when no part of it is in view.
bool ClipToView(const Camera& camera, const FieldLine& line, Polar& from, Polar& to);

// Optional Gaussian noise on what the camera reports: `sigma` degrees on
// both angles and `sigma` percent on the distance. Zero means exact values.
struct VisionNoise {
    double sigma = 0;
    std::mt19937 random{1};
    Polar Disturb(Polar p);
};

// The whole vision predicate, "(See ...)". `self` is the viewer's own body
// (only its lower arms are ever reported, as the real camera does); `others`
// are listed after the ball in the given order, the lines last.
std::string FormatSee(const Camera& camera, const SeenRobot* self, const std::vector<SeenRobot>& others,
                      const Vector3& ball, VisionNoise& noise);

// Numbers the way the server writes them: always two decimals.
void AppendFixed2(std::string& out, double value);
