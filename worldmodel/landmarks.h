// The eight landmarks of the field (four corner flags, four goal-post tops)
// and the pure geometry of finding ourselves from them. The server names the
// landmarks absolutely: "L" ones stand on the left team's goal line whichever
// side we play on.
#pragma once

#include <map>

#include "geometry/Geometry.h"
#include "perception/types.h"
#include "worldmodel/fieldsize.h"

constexpr int kLandmarkCount = 8;  // VO_F1L .. VO_G2R are 0 .. 7

// Where a landmark stands when we play from the left: x in half field
// lengths, y in half field widths (flags) or half goal widths (posts); posts
// are marked at the height of the goal.
struct LandmarkSpot {
    VisionObject object;
    int xSign;
    int ySign;
    bool goalPost;
};

constexpr LandmarkSpot kLandmarkSpots[kLandmarkCount] = {
    {VO_F1L, -1, +1, false}, {VO_F2L, -1, -1, false}, {VO_F1R, +1, +1, false}, {VO_F2R, +1, -1, false},
    {VO_G1L, -1, +1, true},  {VO_G2L, -1, -1, true},  {VO_G1R, +1, +1, true},  {VO_G2R, +1, -1, true},
};

inline bool IsLandmark(VisionObject o) { return o >= VO_F1L && o <= VO_G2R; }

// Where a landmark stands on a field when we play from the left; posts are
// marked at goalHeight.
Vector3 LandmarkPosition(const LandmarkSpot& spot, const FieldSize& field, float goalHeight);

// Which of the known fields (kKnownFields) the landmarks in view belong to,
// from how far apart each seen pair stands: its index, or -1 when no pair
// in view tells the fields apart or none fits well enough.
int RecogniseField(const std::map<VisionObject, VisionSense>& vision);

// The two landmarks a fix is built on: the one nearest the view centre and
// a partner, preferably on the other side of the centre. VO_NONE where
// there is none.
struct LandmarkChoice {
    VisionObject first = VO_NONE;
    VisionObject second = VO_NONE;
};

// A landmark counts as seen when its vertical angle is not 0; one missing
// from the table is not seen.
LandmarkChoice ChooseLandmarks(const std::map<VisionObject, VisionSense>& vision);

// The line a pair stands on: the goal line of the R or of the L landmarks,
// or the touch line of the 1 (top) or 2 (bottom) corner flags.
enum class PairSolver { Right, Left, Top, Bottom };
enum class PairBase { GoalWidth, PostToCorner, FieldLength };

struct LandmarkPair {
    VisionObject a;
    VisionObject b;
    PairBase base;
    PairSolver solver;
};

// The pair table entry for the unordered pair {x, y}, or null when the two
// do not form a usable pair. a and b come in the order of the table.
const LandmarkPair* FindLandmarkPair(VisionObject x, VisionObject y);

// Makes the three lengths a possible triangle: a base longer than both
// sides is cut to their sum, a base shorter than one side is raised to
// their difference.
float RepairTriangleBase(float dA, float dB, float base);

// Distance of the apex from the base line in the triangle (A, B, apex) with
// sides dA (from A), dB (from B) and the base. A triangle that is flat or
// impossible puts the apex on the base line (distance 0). False when the
// arithmetic has no answer (a zero side, a length that is not a number).
bool DistanceFromBaseLine(float dA, float dB, float base, float& p);

// Position of the apex along the base line, in the coordinate that runs
// along it, with A at a and B at b in that coordinate.
float CoordinateAlongBase(float dA, float dB, double a, double b);
