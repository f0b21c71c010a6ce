/*
 * Resets the global messageParser between tests and works out what a robot at a known pose would
 * see. A landmark goes from the simulator's frame through OwnFrame into the team's frame, then
 * through ReadingOf into distance and angles, which a test stores in the parser's visionSenseMap.
 * The pan and tilt given to ReadingOf must match those passed to SetHead, or the readings
 * contradict the joints.
 */
#include "tests/support/worldmodel_scene.h"

#include <cmath>

#include "perception/parsemessage.h"

void ResetPerception() {
    messageParser.InitVariable();
    messageParser.SetupGameStateMap(TI_RIGHT);
    messageParser.jointSenseMap.clear();
    messageParser.visionSenseMap.clear();
    messageParser.frpSenseMap.clear();
    messageParser.teammateVisionMap.clear();
    messageParser.opponentVisionMap.clear();
}

Vector3 FieldLandmark(VisionObject o) {
    // 21 x 14 m field, 2.1 m goals whose posts are marked 0.8 m high.
    switch (o) {
        case VO_F1L: return Vector3(-10.5, 7, 0);
        case VO_F2L: return Vector3(-10.5, -7, 0);
        case VO_F1R: return Vector3(10.5, 7, 0);
        case VO_F2R: return Vector3(10.5, -7, 0);
        case VO_G1L: return Vector3(-10.5, 1.05, 0.8);
        case VO_G2L: return Vector3(-10.5, -1.05, 0.8);
        case VO_G1R: return Vector3(10.5, 1.05, 0.8);
        case VO_G2R: return Vector3(10.5, -1.05, 0.8);
        default: return Vector3(0, 0, 0);
    }
}

Vector3 OwnFrame(const Vector3& field, TTeamIndex side) {
    // Half a turn about the vertical, so height stays: for the right team (10.5, 1.05, 0.8)
    // becomes (-10.5, -1.05, 0.8). TI_NONE is turned too.
    return side == TI_LEFT ? field : Vector3(-field.x(), -field.y(), field.z());
}

VisionSense Polar(float distance, float theta, float phi) {
    VisionSense s;
    s.distance = distance;
    s.theta = theta;
    s.phi = phi;
    s.isValid = true;
    return s;
}

VisionSense ReadingOf(const Vector3& point, const CameraPose& camera) {
    const double rad = M_PI / 180;
    const Vector3 q = point - Vector3(camera.x, camera.y, camera.z);
    // Into the head frame: undo the yaw (torso heading plus pan), then the
    // pitch (a positive tilt raises the line of sight).
    const double yaw = (camera.heading + camera.pan) * rad, pitch = camera.tilt * rad;
    // Turning by minus yaw makes left positive: with yaw 0, a point at q = (0, 2) gives ux = 0, uy
    // = 2 and theta 90.
    const double ux = std::cos(yaw) * q.x() + std::sin(yaw) * q.y();
    const double uy = -std::sin(yaw) * q.x() + std::cos(yaw) * q.y();
    const double lx = std::cos(pitch) * ux + std::sin(pitch) * q.z();
    const double lz = -std::sin(pitch) * ux + std::cos(pitch) * q.z();
    VisionSense s;
    s.distance = float(std::sqrt(lx * lx + uy * uy + lz * lz));
    // atan2 covers the full circle, so points behind the camera also get valid readings; callers
    // limit the view themselves.
    s.theta = float(std::atan2(uy, lx) / rad);
    s.phi = float(std::atan2(lz, std::hypot(lx, uy)) / rad);
    s.isValid = true;
    return s;
}

void SetHead(double pan, double tilt) {
    // Call this after ResetPerception, which empties jointSenseMap.
    messageParser.jointSenseMap[JID_HEAD_1].angle = float(pan);
    messageParser.jointSenseMap[JID_HEAD_2].angle = float(tilt);
}
