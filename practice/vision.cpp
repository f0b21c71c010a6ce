/*
 * Turns world positions into the text of a camera's vision message. Each point is moved into the
 * camera's frame by the inverse of its orientation, reduced to a distance and two angles, and kept
 * if both angles are within 60 degrees. Field lines are first cut to their visible stretch. Noise
 * comes after the view test, just before the numbers are written, so it doesn't change which
 * objects appear, though a written angle may pass 60. With noise on, every reported point draws
 * from one random generator, so the order of the calls decides the values.
 */
#include "practice/vision.h"

#include <cmath>
#include <cstdio>

namespace {
double Rad(double degrees) { return degrees * kPi / 180.0; }
double Deg(double radians) { return radians * 180.0 / kPi; }

void AppendPol(std::string& out, const Polar& p) {
    out += "(pol ";
    AppendFixed2(out, p.distance);
    out += ' ';
    AppendFixed2(out, p.theta);
    out += ' ';
    AppendFixed2(out, p.phi);
    out += ')';
}

// " (NAME (pol d t p))" when the point is in view.
bool AppendSighting(std::string& out, const char* name, const Camera& camera, const Vector3& point,
                    VisionNoise& noise) {
    const Polar p = Look(camera, point);
    // Leaves before out or the noise generator is touched, so a hidden point uses up no random
    // numbers.
    if (!InViewCone(p)) return false;
    out += " (";
    out += name;
    out += ' ';
    AppendPol(out, noise.Disturb(p));
    out += ')';
    return true;
}

// The parts are gathered in their own string first, so a robot with no part in view adds nothing,
// not even an empty (P ...) group. Each part brings its own leading blank.
void AppendRobot(std::string& out, const SeenRobot& robot, const Camera& camera, VisionNoise& noise) {
    std::string parts;
    for (const BodyPart& part : robot.parts) AppendSighting(parts, part.name, camera, part.position, noise);
    if (parts.empty()) return;
    out += " (P (team ";
    out += robot.team;
    out += ") (id ";
    out += std::to_string(robot.id);
    out += ')';
    out += parts;
    out += ')';
}
// A t of 0 gives the line's start and 1 its end; ClipToView searches in this parameter.
Vector3 Along(const FieldLine& line, double t) {
    const Vector3 d = line.to - line.from;
    return Vector3(line.from.x() + d.x() * t, line.from.y() + d.y() * t, line.from.z() + d.z() * t);
}

}  // namespace

// Built on the first call and kept, so the reference stays valid. The measures are fixed at 21 by
// 14 and don't follow a configured field size.
const std::vector<FieldLine>& FieldLines() {
    static const std::vector<FieldLine> lines = [] {
        const double l = 10.5, w = 7.0, depth = 1.8, half = 1.95, radius = 1.8;
        auto at = [](double x, double y) { return Vector3(x, y, 0); };
        std::vector<FieldLine> all = {
            {at(0, w), at(0, -w)},   {at(l, -w), at(l, w)},   {at(l, w), at(-l, w)},
            {at(l, -w), at(-l, -w)}, {at(-l, w), at(-l, -w)},
        };
        for (double side : {1.0, -1.0}) {
            // Mirrors the box to both ends: for side 1 the front lies at 10.5 - 1.8 = 8.7, for
            // side -1 at -8.7. Three segments are enough because the goal line is already in the
            // list.
            const double front = side * (l - depth), goal = side * l;
            all.push_back({at(front, half), at(front, -half)});
            all.push_back({at(front, half), at(goal, half)});
            all.push_back({at(front, -half), at(goal, -half)});
        }
        // Ten steps of 36 degrees close the circle: segment k = 9 ends at 360 degrees, where
        // segment 0 began.
        const double kStep = 36.0 * kPi / 180.0;
        for (int k = 0; k < 10; ++k)
            all.push_back({at(radius * std::cos(k * kStep), radius * std::sin(k * kStep)),
                           at(radius * std::cos((k + 1) * kStep), radius * std::sin((k + 1) * kStep))});
        return all;
    }();
    return lines;
}

// Leaves from and to untouched when it returns false.
bool ClipToView(const Camera& camera, const FieldLine& line, Polar& from, Polar& to) {
    // Samples find the visible stretch, bisection its ends on the cone's edge.
    constexpr int kSamples = 64;
    auto visible = [&](double t) { return InViewCone(Look(camera, Along(line, t))); };
    int first = -1, last = -1;
    for (int i = 0; i <= kSamples; ++i) {
        if (!visible(double(i) / kSamples)) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) return false;
    // Keeps in on a visible point and out on a hidden one while halving the gap 30 times, from
    // 1/64 down to about 1.5e-11. Returning in makes the reported end lie inside the cone.
    auto edge = [&](double in, double out) {
        for (int k = 0; k < 30; ++k) {
            const double mid = (in + out) / 2;
            (visible(mid) ? in : out) = mid;
        }
        return in;
    };
    // When sample 0 is visible the line's own end is used, as there is no sample before it to
    // search against. With first = 16 the edge is sought between 16/64 and 15/64.
    const double start = first == 0 ? 0.0 : edge(double(first) / kSamples, double(first - 1) / kSamples);
    const double end = last == kSamples ? 1.0 : edge(double(last) / kSamples, double(last + 1) / kSamples);
    from = Look(camera, Along(line, start));
    to = Look(camera, Along(line, end));
    return true;
}

// The array order is the order in the message. The 10.5 and 7.0 must agree with l and w in
// FieldLines, or flags and lines would drift apart.
const Landmark kLandmarks[8] = {
    {"G1L", -10.5, 1.05, 0.8}, {"G2L", -10.5, -1.05, 0.8}, {"G2R", 10.5, -1.05, 0.8}, {"G1R", 10.5, 1.05, 0.8},
    {"F1L", -10.5, 7.0, 0.0},  {"F2L", -10.5, -7.0, 0.0},  {"F1R", 10.5, 7.0, 0.0},   {"F2R", 10.5, -7.0, 0.0},
};

// Yaw(90) takes the forward axis (1, 0, 0) to (0, 1, 0), which is left.
Rotation Yaw(double degrees) {
    const double c = std::cos(Rad(degrees)), s = std::sin(Rad(degrees));
    return Rotation{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}

// The minus sign stands in the top row so that a positive angle lifts: PitchUp(90) takes (1, 0, 0)
// to (0, 0, 1).
Rotation PitchUp(double degrees) {
    const double c = std::cos(Rad(degrees)), s = std::sin(Rad(degrees));
    return Rotation{{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}

// In the product b acts first, then a. The braces on r matter, because the loop adds onto zeros.
Rotation operator*(const Rotation& a, const Rotation& b) {
    Rotation r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

Vector3 Apply(const Rotation& r, const Vector3& v) {
    return Vector3(r.m[0][0] * v.x() + r.m[0][1] * v.y() + r.m[0][2] * v.z(),
                   r.m[1][0] * v.x() + r.m[1][1] * v.y() + r.m[1][2] * v.z(),
                   r.m[2][0] * v.x() + r.m[2][1] * v.y() + r.m[2][2] * v.z());
}

// Multiplies by the transpose, which is the inverse only while the matrix is a pure rotation, as
// Yaw, PitchUp and their products are.
Vector3 ApplyInverse(const Rotation& r, const Vector3& v) {
    return Vector3(r.m[0][0] * v.x() + r.m[1][0] * v.y() + r.m[2][0] * v.z(),
                   r.m[0][1] * v.x() + r.m[1][1] * v.y() + r.m[2][1] * v.z(),
                   r.m[0][2] * v.x() + r.m[1][2] * v.y() + r.m[2][2] * v.z());
}

// Using atan2 keeps theta right in all four quadrants, so a point behind the camera gets more than
// 90 degrees and fails InViewCone. The local vector (1, 1, 0) gives theta 45 and phi 0.
Polar ToPolar(const Vector3& local) {
    const double ground = std::hypot(local.x(), local.y());
    return Polar{local.mod(), Deg(std::atan2(local.y(), local.x())), Deg(std::atan2(local.z(), ground))};
}

bool InViewCone(const Polar& p) { return std::fabs(p.theta) <= 60.0 && std::fabs(p.phi) <= 60.0; }

Polar Look(const Camera& camera, const Vector3& point) {
    return ToPolar(ApplyInverse(camera.orientation, point - camera.position));
}

Polar VisionNoise::Disturb(Polar p) {
    // Exact mode returns before any draw; a normal distribution also requires a deviation above
    // zero.
    if (sigma <= 0) return p;
    std::normal_distribution<double> gauss(0.0, sigma);
    // The distance error is relative: a draw of 2 turns 5.0 into 5.1. The clamp keeps a draw below
    // -100 from giving a negative distance.
    p.distance = std::fmax(0.0, p.distance * (1.0 + gauss(random) / 100.0));
    p.theta += gauss(random);
    p.phi += gauss(random);
    return p;
}

void AppendFixed2(std::string& out, double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    out += text;
}

// A null self simply leaves out the viewer's own body.
std::string FormatSee(const Camera& camera, const SeenRobot* self, const std::vector<SeenRobot>& others,
                      const Vector3& ball, VisionNoise& noise) {
    std::string out = "(See";
    if (self) AppendRobot(out, *self, camera, noise);
    for (const Landmark& l : kLandmarks) AppendSighting(out, l.name, camera, Vector3(l.x, l.y, l.z), noise);
    AppendSighting(out, "B", camera, ball, noise);
    for (const SeenRobot& robot : others) AppendRobot(out, robot, camera, noise);
    for (const FieldLine& line : FieldLines()) {
        Polar from{}, to{};
        // A line out of view leaves both ends at zero, so it must be skipped rather than written.
        if (!ClipToView(camera, line, from, to)) continue;
        out += " (L ";
        // The two ends are disturbed independently, so noise can change a line's apparent
        // direction as well as its place.
        AppendPol(out, noise.Disturb(from));
        out += ' ';
        AppendPol(out, noise.Disturb(to));
        out += ')';
    }
    out += ')';
    return out;
}
