#include "worldmodel/landmarks.h"

#include <cmath>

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
    const float cosAlpha = (dA * dA + base * base - dB * dB) / (2 * dA * base);
    // Also false for NaN, which fails both comparisons.
    if (!(cosAlpha >= -1 && cosAlpha <= 1)) return false;
    const float alpha = std::acos(cosAlpha);
    p = std::sin(alpha) * dA;
    return std::isfinite(p);
}

float CoordinateAlongBase(float dA, float dB, double a, double b) {
    const float squareA = dA * dA, squareB = dB * dB;
    return float(((double(squareA) - squareB) - (a * a - b * b)) / (2 * (b - a)));
}
