// The ball and the teammates placed on the field, and our rank in the race
// to the ball.
#include <cmath>
#include <iostream>

#include "perception/parsemessage.h"
#include "worldmodel/fieldmath.h"
#include "worldmodel/worldmodel.h"

void WorldModel::UpdateBallCoordinate() {
    if (!isLocalized || !CanSeeTheBall()) return;
    const float tilt = GetCurrentJointAngle(JID_HEAD_2);
    const float pan = GetCurrentJointAngle(JID_HEAD_1);
    const VisionSense s = messageParser.GetVisionPolarCoordinate(VO_BALL);
    // The gyro heading follows the body through every cycle, so the ball is
    // placed with it (plus the head pan) rather than with the vision heading.
    const float psi = ConvertAngleIntoRadian(gyroHeading + pan);
    const float rho = -ConvertAngleIntoRadian(tilt);
    Vector3 ball = myCoordinate + RotateHeadToField(ConvertPolarCoordinatesIntoDecareCoordinates(s), psi, rho);
    if (!IsFinite(ball)) return;
    // A ball seen beyond the field outline is put back on it; one correction
    // at most, the goal lines first.
    const float halfLength = fieldLength / 2, halfWidth = fieldWidth / 2;
    if (ball.x() > halfLength) {
        ball.x(halfLength);
    } else if (ball.x() < -halfLength) {
        ball.x(-halfLength);
    } else if (ball.y() < -halfWidth) {
        ball.y(-halfWidth);
    } else if (ball.y() > halfWidth) {
        ball.y(halfWidth);
    }
    ballCoordinate = ball;
}

void WorldModel::RecordTeammatePos() {
    const float tilt = GetCurrentJointAngle(JID_HEAD_2);
    for (const auto& [key, mate] : messageParser.teammateVisionMap) {
        if (!isLocalized) break;
        const int row = key - VO_TEAMMATE_1;
        // Only numbers 1 to 9 are tracked.
        if (row < 0 || row >= kTrackedTeammates) continue;
        // Without the head there is nothing to place; this is also how our
        // own arms appear, as a "teammate" with our own number.
        if (!mate.head.isValid) continue;
        const float psi = ConvertAngleIntoRadian(myBodyAngleToXAxis);
        const float rho = -ConvertAngleIntoRadian(tilt);
        const Vector3 p =
            myCoordinate + RotateHeadToField(ConvertPolarCoordinatesIntoDecareCoordinates(mate.head), psi, rho);
        if (!IsFinite(p)) continue;
        const int k = teammateObservationCount;
        teammateTrack[row][k] = p;
        if (k == kTrackReadSlot) {
            for (int i = 1; i < kTrackReadSlot; ++i) teammateTrack[row][i] = teammateTrack[row][i + 1];
            teammateObservationCount = kTrackReadSlot - 1;
        }
        ++teammateObservationCount;
    }
}

void WorldModel::UpdateMyDistanceToBall() {
    auto it = messageParser.visionSenseMap.find(VO_BALL);
    if (it == messageParser.visionSenseMap.end()) return;
    const float tilt = GetCurrentJointAngle(JID_HEAD_2);
    const float d = it->second.distance * std::cos(ConvertAngleIntoRadian(-tilt - it->second.phi));
    if (std::isfinite(d)) myDistanceToBall = d;
}

Vector3 WorldModel::GetTeammateCoordinate(int number) const {
    if (number <= 0 || number > kTrackedTeammates) return Vector3(0, 0, 0);
    return teammateTrack[number - 1][kTrackReadSlot];
}

bool WorldModel::GetMyDistanceToBallSortedIndex(int& index) {
    index = 1;
    const float ballTheta = messageParser.GetVisionPolarCoordinate(VO_BALL).theta;
    for (const auto& [key, mate] : messageParser.teammateVisionMap) {
        const float mateToBall = SightingSeparation(mate.head.distance, mate.head.theta, myDistanceToBall, ballTheta);
        const int n = mate.id;
        // The goalkeeper stays in goal whoever is nearer.
        if (!(myDistanceToBall > mateToBall) || n == 1) continue;
        // The back players count only once they are up the field.
        if (n >= 5 && n <= 9 && GetTeammateCoordinate(n).x() < fieldLength * 0.2 / 2) {
            std::cout << "index=index" << n << '\n';
            continue;
        }
        std::cout << "index++" << '\n';
        ++index;
    }
    return true;
}

NearbyRobots WorldModel::GetNearbyRobots() {
    NearbyRobots nearby;
    const float pan = GetCurrentJointAngle(JID_HEAD_1);
    const float tilt = GetCurrentJointAngle(JID_HEAD_2);
    for (const auto* table : {&messageParser.teammateVisionMap, &messageParser.opponentVisionMap}) {
        for (const auto& entry : *table) {
            if (nearby.count == NearbyRobots::kCapacity) return nearby;
            NearbyRobot robot;
            if (!PlaceSeenRobot(entry.second, pan, tilt, robot)) continue;
            robot.teammate = table == &messageParser.teammateVisionMap;
            nearby.robots[nearby.count++] = robot;
        }
    }
    return nearby;
}
