// The leg as two links, shank from the ankle up and thigh up to the hip: from
// where the hip should stand over the ankle, the angles of the three pitch
// joints (lj3 hip, lj4 knee, lj5 ankle) that put it there.
#pragma once

constexpr double kShankLength = 0.11;  // metres, ankle to knee
constexpr double kThighLength = 0.14;  // metres, knee to hip

// The sines solved for, as angles in radians: the thigh's lean from the
// vertical and the shank's.
struct LegSolution {
    double thigh;
    double shank;
};

// distance: horizontal offset of the foot from the hip (negative: the foot is
// behind), height: hip above the ankle, both metres. A hip beyond the legs'
// reach is solved as the nearest pose the legs can take, so the result is
// always finite.
LegSolution SolveLeg(float distance, float height);

// The joint targets in degrees, from the solution converted to degrees: the
// hip takes the thigh's lean, the knee folds by both leans, the ankle
// takes the shank's lean back so the sole stays level.
struct LegAngles {
    float thigh;  // lj3
    float knee;   // lj4
    float foot;   // lj5
};
LegAngles LegJointAngles(double thighDegrees, double shankDegrees);
