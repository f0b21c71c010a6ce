// Where we stand and which way we face, from the landmarks the camera sees
// and the gyro; and the short memory of recent sightings.
#include <cmath>

#include "perception/parsemessage.h"
#include "worldmodel/fieldmath.h"
#include "worldmodel/landmarks.h"
#include "worldmodel/worldmodel.h"

namespace {

// The height we take the head to be at once we know where we stand.
constexpr double kHeadHeight = 0.47;

// A read that never adds to the table: a missing object is all zeros.
const VisionSense& ReadOf(const std::map<VisionObject, VisionSense>& table, VisionObject o) {
    static const VisionSense none;
    auto it = table.find(o);
    return it == table.end() ? none : it->second;
}

}  // namespace

bool WorldModel::IsLeftFieldFlag(VisionObject o) { return IsLandmark(o) && kLandmarkSpots[o].xSign < 0; }

float WorldModel::ConvertAngleIntoRadian(float degrees) { return float(degrees * kPiApprox / 180); }

Vector3 WorldModel::ConvertPolarCoordinatesIntoDecareCoordinates(const VisionSense& reading) {
    const float theta = ConvertAngleIntoRadian(reading.theta);
    const float phi = ConvertAngleIntoRadian(reading.phi);
    const float d = reading.distance;
    const float x = d * std::cos(phi) * std::cos(theta);
    const float y = d * std::cos(phi) * std::sin(theta);
    const float z = d * std::sin(phi);
    return GetApproximateValue(Vector3(x, y, z));
}

Vector3 WorldModel::GetApproximateValue(Vector3 v) {
    // Rounding leaves tiny non-zero components where the reading had none.
    auto snap = [](double c) { return std::fabs(c) < 0.001 ? 0.0 : c; };
    return Vector3(snap(v.x()), snap(v.y()), snap(v.z()));
}

void WorldModel::RecordFlagSenseMsg() {
    // The vision table lasts until the next vision message, so everything of
    // the last vision is stamped again every cycle until it is replaced. The
    // stamp is the game time of the previous message (the time is copied
    // later in the update).
    for (auto& [object, sense] : messageParser.visionSenseMap) {
        sense.timeSeen = currentGameTime;
        sightingMemory.insert_or_assign(object, sense);
    }
}

void WorldModel::EvaluateVisionSenseMsg() {
    for (auto it = sightingMemory.begin(); it != sightingMemory.end();) {
        const float age = currentGameTime - it->second.timeSeen;
        it = age > 0.5f ? sightingMemory.erase(it) : std::next(it);
    }
}

void WorldModel::CalculateGyr() {
    const float rate = messageParser.GetGYR().z;
    const bool usable = std::isfinite(rate);
    if (usable) {
        for (int i = 0; i < 3; ++i) yawRateWindow[i] = yawRateWindow[i + 1];
        yawRateWindow[3] = rate;
    }
    // After a goal everybody is put back facing the opponent goal.
    const TPlayMode mode = messageParser.GetCurrentGameMode();
    if (mode == PM_WE_SCORED || mode == PM_THEY_SCORED) gyroHeading = 0;
    if (!usable) return;
    // Trapezoid over one 20 ms cycle: (r1 + r2) / 2 * 0.02.
    const float rateSum = yawRateWindow[3] + yawRateWindow[2];
    gyroHeading = float(gyroHeading + rateSum * 0.01);
    if (gyroHeading > 180) gyroHeading -= 360;
    if (gyroHeading < -180) gyroHeading += 360;
}

void WorldModel::StoreFix(double x, double y) {
    // A degenerate reading must not poison the position: keep the last one.
    if (std::isfinite(x) && std::isfinite(y)) myCoordinate = Vector3(x, y, kHeadHeight);
}

void WorldModel::Localization() {
    // Without a side the landmarks cannot be put into the own frame.
    if (teamIndex == TI_NONE) {
        referenceFlag = VO_NONE;
        isLocalized = false;
        return;
    }
    const float tilt = GetCurrentJointAngle(JID_HEAD_2);
    const float pan = GetCurrentJointAngle(JID_HEAD_1);
    const std::map<VisionObject, VisionSense>& vision = messageParser.visionSenseMap;
    const LandmarkChoice choice = ChooseLandmarks(vision);

    // Distances on the ground: the readings are from the camera, the
    // landmarks stand at other heights.
    auto groundDistance = [&](const VisionSense& s) {
        return s.distance * std::cos(ConvertAngleIntoRadian(tilt + s.phi));
    };

    const LandmarkPair* pair = choice.second == VO_NONE ? nullptr : FindLandmarkPair(choice.first, choice.second);
    if (pair) {
        float dA = groundDistance(ReadOf(vision, pair->a));
        float dB = groundDistance(ReadOf(vision, pair->b));
        Vector3 posA = flagPositions.at(pair->a);
        Vector3 posB = flagPositions.at(pair->b);
        float base = pair->base == PairBase::GoalWidth      ? goalWidth
                     : pair->base == PairBase::PostToCorner ? fieldWidth / 2 - goalWidth / 2
                                                            : fieldLength;
        referenceFlag = pair->a;
        isLocalized = true;
        // Two landmarks give a heading the gyro can be re-anchored to.
        if (myBodyAngleToXAxis > -200 && myBodyAngleToXAxis < 200) gyroHeading = myBodyAngleToXAxis;
        switch (pair->solver) {
            case PairSolver::Right: LocalizationByRightFieldFlags(dA, dB, base, posA, posB); break;
            case PairSolver::Left: LocalizationByLeftFieldFlags(dA, dB, base, posA, posB); break;
            case PairSolver::Top: LocalizationByTopFieldFlags(dA, dB, base, posA, posB); break;
            case PairSolver::Bottom: LocalizationByBottomFieldFlags(dA, dB, base, posA, posB); break;
        }
        return;
    }

    // One landmark: its distance and bearing with the gyro heading. The
    // distance sums of the two ends only tell whether anything was seen; the
    // fix is built on the landmark nearest the view centre, with the
    // formulas of its own end, even when the other end's sum is the one
    // that is not zero.
    float sumR = 0, sumL = 0;
    for (VisionObject o : {VO_G1R, VO_G2R, VO_F1R, VO_F2R}) sumR += ReadOf(vision, o).distance;
    for (VisionObject o : {VO_G1L, VO_G2L, VO_F1L, VO_F2L}) sumL += ReadOf(vision, o).distance;
    if ((sumR == 0 && sumL == 0) || choice.first == VO_NONE) {
        referenceFlag = VO_NONE;
        isLocalized = false;
        return;
    }
    const VisionObject a = choice.first;
    const VisionSense& s = ReadOf(vision, a);
    referenceFlag = a;
    // Near a landmark the height difference matters; farther away the
    // reported distance is close enough to the ground distance.
    const float d = s.distance < 2 ? groundDistance(s) : s.distance;
    const float h = gyroHeading;
    const bool rGroup = !IsLeftFieldFlag(a);
    // The landmark is at the opponent end when it is an R one and we play
    // from the left, or an L one and we play from the right; there the
    // bearing in the own frame is used as it is, at our own end turned.
    const bool atOpponentEnd = rGroup == (teamIndex == TI_LEFT);
    const float angle = atOpponentEnd ? h + s.theta + pan : 180 - (h + pan + s.theta);
    const float ca = std::cos(ConvertAngleIntoRadian(angle));
    const float sa = std::sin(ConvertAngleIntoRadian(angle));
    const float halfLength = fieldLength / 2;
    float x = rGroup ? halfLength - d * ca : d * ca - halfLength;
    if (teamIndex == TI_RIGHT) x = -x;
    // The landmark's y in the own frame: its nominal y, mirrored on the right.
    const double y = flagPositions.at(a).y() - d * sa;
    isLocalized = true;
    StoreFix(x, y);
}

namespace {

// The four two-landmark solvers share this: repair the triangle, take the
// distance p from the landmark line, and place us p inside the edge the
// line runs along (edge - p from a positive edge, p + edge from a negative
// one) and, along the line, where the two distances meet.
struct BaseLineFix {
    bool ok;
    float across;
    float along;
};

BaseLineFix SolveBaseLine(float& dA, float& dB, float& base, double alongA, double alongB, float edge) {
    base = RepairTriangleBase(dA, dB, base);
    float p = 0;
    if (!DistanceFromBaseLine(dA, dB, base, p)) return {false, 0, 0};
    return {true, edge > 0 ? edge - p : p + edge, CoordinateAlongBase(dA, dB, alongA, alongB)};
}

}  // namespace

void WorldModel::LocalizationByRightFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB) {
    const BaseLineFix fix = SolveBaseLine(dA, dB, base, posA.y(), posB.y(), fieldLength / 2);
    if (fix.ok) StoreFix(teamIndex == TI_RIGHT ? -fix.across : fix.across, fix.along);
}

void WorldModel::LocalizationByLeftFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB) {
    const BaseLineFix fix = SolveBaseLine(dA, dB, base, posA.y(), posB.y(), -fieldLength / 2);
    if (fix.ok) StoreFix(teamIndex == TI_RIGHT ? -fix.across : fix.across, fix.along);
}

void WorldModel::LocalizationByTopFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB) {
    const BaseLineFix fix = SolveBaseLine(dA, dB, base, posA.x(), posB.x(), fieldWidth / 2);
    if (fix.ok) StoreFix(fix.along, teamIndex == TI_RIGHT ? -fix.across : fix.across);
}

void WorldModel::LocalizationByBottomFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB) {
    const BaseLineFix fix = SolveBaseLine(dA, dB, base, posA.x(), posB.x(), -fieldWidth / 2);
    if (fix.ok) StoreFix(fix.along, teamIndex == TI_RIGHT ? -fix.across : fix.across);
}

void WorldModel::UpdateMyBodyToXAxisAngle() {
    if (!isLocalized) return;
    const Vector3 f = flagPositions.at(referenceFlag);
    const Vector3 p = myCoordinate;
    const double slope = (p.y() - f.y()) / (p.x() - f.x());
    const float v = float(std::atan(float(slope)) * 180 / kPiApprox);
    const float a = GetMyAngleToFlag(referenceFlag);
    // v is the direction of the line to the landmark folded into (-90, 90);
    // a landmark on our own goal line lies behind, half a turn further.
    const bool behind = IsLeftFieldFlag(referenceFlag) == (teamIndex == TI_LEFT);
    float headHeading = v - a;
    if (behind) {
        headHeading += 180;
        if (std::fabs(headHeading) > 180) headHeading -= 360;
    }
    const float torsoHeading = headHeading - GetCurrentJointAngle(JID_HEAD_1);
    if (std::isfinite(torsoHeading)) myBodyAngleToXAxis = torsoHeading;
}

bool WorldModel::GetMyBodyAngleToXAxis(float& angle) const {
    angle = myBodyAngleToXAxis;
    return isLocalized;
}
