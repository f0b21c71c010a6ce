#include "motion/CalculateHandleBallCoordinate.h"

#include <cmath>

#include "effectors/messageprocessing.h"
#include "motion/legsolution.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"

namespace {
constexpr JointID kWalkOrder[kJointCount] = {
    JID_HEAD_1, JID_LARM_1, JID_LARM_2, JID_LARM_3, JID_LARM_4, JID_LLEG_1, JID_LLEG_2, JID_LLEG_3,
    JID_LLEG_4, JID_LLEG_5, JID_LLEG_6, JID_HEAD_2, JID_RARM_1, JID_RARM_2, JID_RARM_3, JID_RARM_4,
    JID_RLEG_1, JID_RLEG_2, JID_RLEG_3, JID_RLEG_4, JID_RLEG_5, JID_RLEG_6,
};

constexpr int kWindow = 5;          // cycles per correction window
constexpr int kCorrectionSlot = 3;  // the window's cycle that corrects
constexpr int kBlockedCycles = 9;   // corrections stay off while the count is at most this

// The server turns a joint by at most about 351.77 degrees per second, 7.0354
// degrees per cycle. A larger change of a leg pitch joint, the ones that
// carry the body, is sent as a flat 7.1, full speed; what the joint could not
// cover shows up as drift and is taken back by the correction.
constexpr double kPitchChangeLimit = 7.0354;
constexpr float kPitchChangeCap = 7.1f;

bool IsLegPitchJoint(JointID joint) {
    switch (joint) {
        case JID_RLEG_3:
        case JID_RLEG_4:
        case JID_RLEG_5:
        case JID_LLEG_3:
        case JID_LLEG_4:
        case JID_LLEG_5: return true;
        default: return false;
    }
}

// Where each walking target of an arm comes from: shoulder pitch and elbow
// from the gait, the two middle joints from the pose.
struct Arm {
    JointID shoulderPitch, shoulderRoll, elbowYaw, elbowRoll;
    float swing;
    AngleSlot shoulderRollSlot, elbowYawSlot;
    float elbow;
};
// A leg's six joints and their targets: hip yaw (turn), hip roll (side
// step), the solved pitch joints, ankle roll (side step).
struct Leg {
    JointID yaw, roll, hip, knee, ankle, ankleRoll;
    float turn, coxa;
    LegAngles pitch;
    float ankleAngle;
};

LegAngles WalkingLeg(float distance, float height) {
    const LegSolution leg = SolveLeg(distance, height);
    return LegJointAngles(leg.thigh * 180 / 3.141592, leg.shank * 180 / 3.141592);
}

// Slides a five-cycle window: the first three cycles fill slots 0 to 2, the
// fourth shifts them so slot 2 holds this cycle and slot 1 the cycle two
// before, the fifth leaves them, and then the window starts empty again.
void Slide(int& count, JointAngles& w0, JointAngles& w1, JointAngles& w2, const JointAngles& now) {
    switch (count) {
        case 0: w0 = now; break;
        case 1: w1 = now; break;
        case 2: w2 = now; break;
        case 3:
            w0 = w1;
            w1 = w2;
            w2 = now;
            break;
        default: break;
    }
    if (++count == kWindow) {
        count = 0;
        w0.fill(0);
        w1.fill(0);
        w2.fill(0);
    }
}
}  // namespace

void HandleBallCoordinate::Record_Received_JointSense() {
    receivedNow.fill(0);
    for (const auto& [joint, sense] : messageParser.jointSenseMap) receivedNow[joint] = sense.angle;
    Slide(receivedCount, received0, received1, received2, receivedNow);
}

void HandleBallCoordinate::Record_Sended_JointSense() { Slide(sentCount, sent0, sent1, sent2, lastCommand); }

std::string HandleBallCoordinate::ReadDataD(Angle pose, float rightStepLength, float rightStepHeight,
                                            float leftStepLength, float leftStepHeight, float rightTurn, float leftTurn,
                                            float rightCoxa, float leftCoxa, float rightAnkle, float leftAnkle,
                                            float head, float, float rightArm, float rightElbow, float leftArm,
                                            float leftElbow, bool restart) {
    const LegAngles right = WalkingLeg(rightStepLength, rightStepHeight);
    const LegAngles left = WalkingLeg(leftStepLength, leftStepHeight);
    if (restart) {
        sentCount = 0;
        receivedCount = 0;
        useMeasuredBase = true;
    }
    Record_Received_JointSense();

    JointAngles base;
    if (useMeasuredBase) {
        useMeasuredBase = false;
        correctionBlocked = true;
        correctionBlockCount = 0;
        base = receivedNow;
    } else {
        base = lastCommand;
    }

    if (sentCount == kCorrectionSlot) {
        for (int j = 0; j < kJointCount; ++j) correction[j] = received2[j] - sent1[j];
    } else {
        correction.fill(0);
    }
    if (correctionBlocked) {
        correction.fill(0);
        if (++correctionBlockCount > kBlockedCycles) correctionBlocked = false;
    }

    JointAngles target;
    target[JID_HEAD_1] = head;
    target[JID_HEAD_2] = pose.slot[AS_HJ2];
    const Arm arms[] = {
        {JID_RARM_1, JID_RARM_2, JID_RARM_3, JID_RARM_4, rightArm, AS_RAJ2, AS_RAJ3, rightElbow},
        {JID_LARM_1, JID_LARM_2, JID_LARM_3, JID_LARM_4, leftArm, AS_LAJ2, AS_LAJ3, leftElbow},
    };
    for (const Arm& arm : arms) {
        target[arm.shoulderPitch] = arm.swing;
        target[arm.shoulderRoll] = pose.slot[arm.shoulderRollSlot];
        target[arm.elbowYaw] = pose.slot[arm.elbowYawSlot];
        target[arm.elbowRoll] = arm.elbow;
    }
    const Leg legs[] = {
        {JID_RLEG_1, JID_RLEG_2, JID_RLEG_3, JID_RLEG_4, JID_RLEG_5, JID_RLEG_6, rightTurn, rightCoxa, right,
         rightAnkle},
        {JID_LLEG_1, JID_LLEG_2, JID_LLEG_3, JID_LLEG_4, JID_LLEG_5, JID_LLEG_6, leftTurn, leftCoxa, left, leftAnkle},
    };
    for (const Leg& leg : legs) {
        target[leg.yaw] = leg.turn;
        target[leg.roll] = leg.coxa;
        target[leg.hip] = leg.pitch.thigh + leanForward;
        target[leg.knee] = leg.pitch.knee;
        target[leg.ankle] = leg.pitch.foot;
        target[leg.ankleRoll] = leg.ankleAngle;
    }

    for (int j = 0; j < kJointCount; ++j) jointError[j] = target[j] - base[j] - correction[j];
    lastCommand = target;
    Record_Sended_JointSense();

    std::string commands;
    commands.reserve(kJointCommandsCapacity);
    for (JointID joint : kWalkOrder) {
        float change = jointError[joint];
        if (IsLegPitchJoint(joint) && std::fabs(static_cast<double>(change)) > kPitchChangeLimit)
            change = std::copysign(kPitchChangeCap, change);
        jointError[joint] = change;
        mp.AppendJointCommand(commands, joint, DegreesPerCycleToRadPerSecond(change));
    }
    return commands;
}
