/*
 * Rotates head-frame vectors into the field frame and measures how far apart two sighted points
 * are, feeding their bearing gap into the law of cosines.
 */
#include "worldmodel/fieldmath.h"

#include <cmath>

#include "worldmodel/worldmodel.h"

Vector3 RotateHeadToField(const Vector3& l, float psi, float rho) {
    // The trigonometric factors are single precision; the products with the
    // vector and the sums are double.
    const float cp = std::cos(psi), sp = std::sin(psi);
    const float cr = std::cos(rho), sr = std::sin(rho);
    const float crcp = cr * cp, srcp = sr * cp, spcr = sp * cr, spsr = sp * sr;
    return Vector3(double(crcp) * l.x() - double(sp) * l.y() + double(srcp) * l.z(),
                   double(spcr) * l.x() + double(cp) * l.y() + double(spsr) * l.z(),
                   -double(sr) * l.x() + double(cr) * l.z());
}

// Nothing wraps at 180: 170 and -170 give 340 rather than 20, which has the same cosine.
float BearingGap(float a, float b) { return a * b < 0 ? std::fabs(a) + std::fabs(b) : std::fabs(a - b); }

float SightingSeparation(float d1, float theta1, float d2, float theta2) {
    const float squares = d1 * d1 + d2 * d2;
    const double gap = WorldModel::ConvertAngleIntoRadian(BearingGap(theta1, theta2));
    const double radicand = squares - d1 * (2 * std::cos(gap)) * d2;
    // A NaN radicand fails the comparison too and gives 0.
    return float(std::sqrt(radicand > 0 ? radicand : 0.0));
}
