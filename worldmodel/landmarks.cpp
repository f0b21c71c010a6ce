#include "worldmodel/landmarks.h"

#include <algorithm>
#include <cmath>

#include "worldmodel/fieldmath.h"

namespace {

// Pairs in the order they are tried; a and b are always taken in this order,
// whichever of the two was found first.
constexpr LandmarkPair kLandmarkPairs[] = {
    {VO_G1R, VO_G2R, PairBase::GoalWidth, PairSolver::Right},
    {VO_G1R, VO_F1R, PairBase::PostToCorner, PairSolver::Right},
    {VO_G2R, VO_F2R, PairBase::PostToCorner, PairSolver::Right},
    {VO_G1L, VO_G2L, PairBase::GoalWidth, PairSolver::Left},
    {VO_F1L, VO_G1L, PairBase::PostToCorner, PairSolver::Left},
    {VO_F2L, VO_G2L, PairBase::PostToCorner, PairSolver::Left},
    {VO_F1L, VO_F1R, PairBase::FieldLength, PairSolver::Top},
    {VO_F2L, VO_F2R, PairBase::FieldLength, PairSolver::Bottom},
};

// The landmark other than skip whose bearing lies on the wanted side of the
// view centre and closest to it; ties go to the lower object. -1 for none.
int ClosestToCentre(const float theta[], int skip, bool negativeSide) {
    int best = -1;
    for (int i = 0; i < kLandmarkCount; ++i) {
        if (i == skip) continue;
        const bool onSide = negativeSide ? theta[i] < 0 : theta[i] > 0;
        if (onSide && (best < 0 || std::fabs(theta[i]) < std::fabs(theta[best]))) best = i;
    }
    return best;
}

}  // namespace

Vector3 LandmarkPosition(const LandmarkSpot& spot, const FieldSize& field, float goalHeight) {
    const float y = spot.ySign * (spot.goalPost ? field.goalWidth / 2 : field.width / 2);
    return Vector3(spot.xSign * (field.length / 2), y, spot.goalPost ? goalHeight : 0);
}

int RecogniseField(const std::map<VisionObject, VisionSense>& vision) {
    // A pair counts when the fields put its two landmarks at clearly
    // different distances (the two posts of a goal do not); the field whose
    // distances the readings miss least, in proportion, wins if it misses by
    // a tenth at most and the other by three times as much.
    constexpr double kTellsApart = 1.0, kFits = 0.1;
    double miss[kKnownFieldCount] = {};
    int pairs = 0;
    for (int a = 0; a < kLandmarkCount; ++a) {
        auto sa = vision.find(VisionObject(a));
        if (sa == vision.end() || sa->second.phi == 0) continue;
        for (int b = a + 1; b < kLandmarkCount; ++b) {
            auto sb = vision.find(VisionObject(b));
            if (sb == vision.end() || sb->second.phi == 0) continue;
            const double seen =
                SightingSeparation(sa->second.distance, sa->second.theta, sb->second.distance, sb->second.theta);
            double apart[kKnownFieldCount];
            for (int f = 0; f < kKnownFieldCount; ++f) {
                const Vector3 pa = LandmarkPosition(kLandmarkSpots[a], kKnownFields[f], 0);
                const Vector3 pb = LandmarkPosition(kLandmarkSpots[b], kKnownFields[f], 0);
                apart[f] = std::hypot(pa.x() - pb.x(), pa.y() - pb.y());
            }
            if (std::fabs(apart[0] - apart[1]) < kTellsApart) continue;
            for (int f = 0; f < kKnownFieldCount; ++f) miss[f] += std::fabs(seen / apart[f] - 1);
            ++pairs;
        }
    }
    if (pairs == 0) return -1;
    static_assert(kKnownFieldCount == 2, "the vote compares two fields");
    const int best = miss[0] <= miss[1] ? 0 : 1;
    if (miss[best] / pairs > kFits || miss[best] * 3 > miss[1 - best]) return -1;
    return best;
}

LandmarkChoice ChooseLandmarks(const std::map<VisionObject, VisionSense>& vision) {
    // Bearings of the seen landmarks; 0 for the others, and a landmark
    // exactly at the centre takes no part either.
    float theta[kLandmarkCount];
    for (int i = 0; i < kLandmarkCount; ++i) {
        auto it = vision.find(VisionObject(i));
        theta[i] = (it != vision.end() && it->second.phi != 0) ? it->second.theta : 0;
    }
    LandmarkChoice choice;
    int first = -1;
    for (int i = 0; i < kLandmarkCount; ++i) {
        const float score = std::fabs(theta[i]);
        if (score > 0 && (first < 0 || score < std::fabs(theta[first]))) first = i;
    }
    if (first < 0) return choice;
    const bool firstLeftOfCentre = theta[first] > 0;
    int second = ClosestToCentre(theta, first, firstLeftOfCentre);
    if (second < 0) second = ClosestToCentre(theta, first, !firstLeftOfCentre);
    choice.first = VisionObject(first);
    if (second >= 0) choice.second = VisionObject(second);
    return choice;
}

const LandmarkPair* FindLandmarkPair(VisionObject x, VisionObject y) {
    for (const LandmarkPair& pair : kLandmarkPairs) {
        if ((pair.a == x && pair.b == y) || (pair.a == y && pair.b == x)) return &pair;
    }
    return nullptr;
}

float RepairTriangleBase(float dA, float dB, float base) {
    if (base >= dA && base >= dB) {
        if (base > std::fabs(dA + dB)) base = std::fabs(dA + dB);
    } else if (std::fabs(dA - dB) > base) {
        base = std::fabs(dA - dB);
    }
    return base;
}

bool DistanceFromBaseLine(float dA, float dB, float base, float& p) {
    // Also false for NaN, which fails both comparisons.
    if (!(dA > 0 && base > 0)) return false;
    // A repaired triangle is flat, and rounding puts its cosine a step past
    // 1 or -1 as often as not: the apex then lies on the base line.
    const float cosAlpha = std::clamp((dA * dA + base * base - dB * dB) / (2 * dA * base), -1.0f, 1.0f);
    const float alpha = std::acos(cosAlpha);
    const float distance = std::sin(alpha) * dA;
    if (!std::isfinite(distance)) return false;
    p = distance;
    return true;
}

float CoordinateAlongBase(float dA, float dB, double a, double b) {
    const float squareA = dA * dA, squareB = dB * dB;
    return float(((double(squareA) - squareB) - (a * a - b * b)) / (2 * (b - a)));
}
