#include "motion/legsolution.h"

#include <algorithm>
#include <cmath>

namespace {
// Written as the constants the gait was tuned with.
constexpr double kShankSquared = 0.0121;
constexpr double kThighSquared = 0.0196;

// A sine that rounding pushed past ±1, or that could not be solved, would
// make asin undefined.
double AsSine(double v) {
    if (!std::isfinite(v)) return 0;
    return std::clamp(v, -1.0, 1.0);
}
}  // namespace

LegSolution SolveLeg(float distance, float height) {
    const double a = kShankLength, b = kThighLength;
    const double d = distance;
    // The squares are taken in single precision, as the tuned tables were.
    const float d2 = distance * distance;
    const float h2 = height * height;
    // With s the sine of the shank's lean, the hip lies on the thigh's circle
    // around the knee when q2*s^2 + q1*s + q0 = 0.
    const double k = d2 + h2 + kShankSquared - kThighSquared;
    const double q2 = 4 * kShankSquared * (d2 + h2);
    const double q1 = 4 * a * d * k;
    const double q0 = k * k - 4 * kShankSquared * h2;
    // Out of reach the discriminant is negative. Taken as zero it gives, for a
    // hip too high above the foot, the leg stretched straight with the foot
    // offset kept: the highest the hip can stand there.
    const double discriminant = std::max(0.0, q1 * q1 - 4 * q2 * q0);
    const double s = q2 > 0 ? AsSine((std::sqrt(discriminant) - q1) / (2 * q2)) : 0.0;
    const double t = AsSine((d + a * s) / b);
    return {std::asin(t), std::asin(s)};
}

LegAngles LegJointAngles(double thighDegrees, double shankDegrees) {
    return {static_cast<float>(thighDegrees), static_cast<float>(-(shankDegrees + thighDegrees)),
            static_cast<float>(shankDegrees)};
}
