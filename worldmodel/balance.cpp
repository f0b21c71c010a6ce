// Smoothed gyro and foot pressure, and from them whether the body is
// falling, lies still, and on which side.
#include <cmath>

#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {

bool IsFinite(const FRPerceptor::Triple& t) { return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z); }

Vector3 ToVector(const FRPerceptor::Triple& t) { return Vector3(t.x, t.y, t.z); }

}  // namespace

void WorldModel::UpdateLastCyclesAverageGYR() {
    const GYRSensor g = messageParser.GetGYR();
    // A reading that is not a number would spoil the mean for 30 cycles.
    if (!(std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))) return;
    gyrHistory[historyPosition % kGyroHistoryLength] = g;
    ++historyPosition;
    Vector3 sum(0, 0, 0);
    for (const GYRSensor& r : gyrHistory) sum += Vector3(r.x, r.y, r.z);
    gyrAverage = sum / kGyroHistoryLength;
}

void WorldModel::UpdateLastCyclesAverageFRP() {
    // The parser zeroes both feet every cycle, so a foot in the air counts
    // as a zero reading here.
    const FRPerceptor left = messageParser.GetFRP(FID_LEFT);
    const FRPerceptor right = messageParser.GetFRP(FID_RIGHT);
    if (!(IsFinite(left.c) && IsFinite(left.f) && IsFinite(right.c) && IsFinite(right.f))) return;
    const int slot = footHistoryPosition % kFootHistoryLength;
    leftFootHistory[slot] = left;
    rightFootHistory[slot] = right;
    ++footHistoryPosition;
    Vector3 lf(0, 0, 0), rf(0, 0, 0), lc(0, 0, 0), rc(0, 0, 0);
    for (int i = 0; i < kFootHistoryLength; ++i) {
        lf += ToVector(leftFootHistory[i].f);
        rf += ToVector(rightFootHistory[i].f);
        lc += ToVector(leftFootHistory[i].c);
        rc += ToVector(rightFootHistory[i].c);
    }
    frpAverageLf = lf / kFootHistoryLength;
    frpAverageRf = rf / kFootHistoryLength;
    frpAverageLc = lc / kFootHistoryLength;
    frpAverageRc = rc / kFootHistoryLength;
}

void WorldModel::UpdateLastCyclesAverageACC() {
    const ACCSensor a = messageParser.GetACC();
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z))) return;
    accHistory[accHistoryPosition % kAccHistoryLength] = a;
    ++accHistoryPosition;
    Vector3 sum(0, 0, 0);
    for (const ACCSensor& r : accHistory) sum += Vector3(r.x, r.y, r.z);
    accAverage = sum / kAccHistoryLength;
}

namespace {

// Lying face down puts the pressure points ahead of the soles' centres.
int FallDirectionFromContacts(const Vector3& leftContact, const Vector3& rightContact) {
    return leftContact.y() + rightContact.y() > 0 ? FALL_FORWARD : FALL_BACKWARD;
}

}  // namespace

void WorldModel::updateTheBodyBalanceState() {
    const int k = balanceSlot;
    gyroMagnitudeHistory[k] = float(gyrAverage.mod());
    footForceHistory[k] = float(frpAverageLf.z() + frpAverageRf.z());
    balanceSlot = k + 1 == kBalanceSlots ? 0 : k + 1;
    footForceSum = 0;
    gyroMagnitudeSum = 0;
    for (int i = 0; i < kBalanceSlots; ++i) {
        footForceSum += footForceHistory[i];
        gyroMagnitudeSum += gyroMagnitudeHistory[i];
    }
    myFallDirection = FallDirectionFromContacts(frpAverageLc, frpAverageRc);
}

bool WorldModel::IsFallingDown_test() const {
    // Little weight on the feet while turning fast, or almost none at all.
    return (footForceSum < 60 && gyroMagnitudeSum > 1050) || (footForceSum < 30 && gyroMagnitudeSum > 900) ||
           footForceSum < 12;
}

bool WorldModel::IsFallDown_test() {
    myFallDirection = FallDirectionFromContacts(frpAverageLc, frpAverageRc);
    return gyrAverage.mod() < kStillGyroRate;
}
