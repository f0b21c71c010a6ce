#include "motion/readdata.h"

#include <cmath>

#include "agent/logger.h"
#include "effectors/messageprocessing.h"
#include "motion/legsolution.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {
// Command orders, as the server has always been sent them.
constexpr JointID kProportionalOrder[] = {
    JID_LARM_1, JID_LARM_2, JID_LARM_3, JID_LARM_4, JID_LLEG_1, JID_LLEG_2, JID_LLEG_3,
    JID_LLEG_4, JID_LLEG_5, JID_LLEG_6, JID_RARM_1, JID_RARM_2, JID_RARM_3, JID_RARM_4,
    JID_RLEG_1, JID_RLEG_2, JID_RLEG_3, JID_RLEG_4, JID_RLEG_5, JID_RLEG_6,
};
// Left and right alternate, arms first; AllStop sends the head in front.
constexpr JointID kPairedOrder[] = {
    JID_HEAD_1, JID_HEAD_2, JID_LARM_1, JID_RARM_1, JID_LARM_2, JID_RARM_2, JID_LARM_3, JID_RARM_3,
    JID_LARM_4, JID_RARM_4, JID_LLEG_1, JID_RLEG_1, JID_LLEG_2, JID_RLEG_2, JID_LLEG_3, JID_RLEG_3,
    JID_LLEG_4, JID_RLEG_4, JID_LLEG_5, JID_RLEG_5, JID_LLEG_6, JID_RLEG_6,
};
constexpr int kHeadJoints = 2;

constexpr double kDeadBand = 0.001;  // degrees

// The stance's leg targets, in degrees, with the single-precision
// conversion of the effector layer.
LegAngles StanceLeg(float distance, float height) {
    const LegSolution leg = SolveLeg(distance, height);
    return LegJointAngles(mp.Rad2Deg(static_cast<float>(leg.thigh)), mp.Rad2Deg(static_cast<float>(leg.shank)));
}
}  // namespace

float DegreesPerCycleToRadPerSecond(double degreesPerCycle) {
    return static_cast<float>(degreesPerCycle * 3.141592 * 50 / 180);
}

float MeasuredAngle(JointID joint) { return messageParser.jointSenseMap[joint].angle; }

float ReadData::approximate(float x) {
    const float magnitude = std::fabs(x);
    return static_cast<double>(magnitude) < kDeadBand ? 0.0f : x;
}

std::string ReadData::ReadDataA(Angle target, float gain, float Rdistance, float Rhigh, float Ldistance, float Lhigh) {
    const LegAngles right = StanceLeg(Rdistance, Rhigh);
    const LegAngles left = StanceLeg(Ldistance, Lhigh);
    std::string commands;
    commands.reserve(kJointCommandsCapacity);
    for (JointID joint : kProportionalOrder) {
        float goal = target.Of(joint);
        switch (joint) {
            case JID_RLEG_3: goal = right.thigh; break;
            case JID_RLEG_4: goal = right.knee; break;
            case JID_RLEG_5: goal = right.foot; break;
            case JID_LLEG_3: goal = left.thigh; break;
            case JID_LLEG_4: goal = left.knee; break;
            case JID_LLEG_5: goal = left.foot; break;
            default: break;
        }
        const float degreesPerSecond = approximate(goal - MeasuredAngle(joint)) * gain;
        mp.AppendJointCommand(commands, joint, mp.Deg2Rad(degreesPerSecond));
    }
    RecordL.DoLogByFormatting("Sever:",
                              "time:%fReadDataA(Angle Data,float gain=%f,float Rdistance=%f,float Rhigh=%f,float "
                              "Ldistance=%f,float Lhigh=%f) %s",
                              wm.GetCurrentGameTime(), gain, Rdistance, Rhigh, Ldistance, Lhigh, commands.c_str());
    return commands;
}

std::string ReadData::ReadData_Count(Angle target, int count) {
    // The key-frame scripts always pass a positive count; anything else is
    // taken as a one-cycle segment rather than a division by zero.
    if (count <= 0) count = 1;
    if (frameFinished) {
        frameCycle = 0;
        for (JointID joint : kPairedOrder) frameDelta[joint] = target.Of(joint) - MeasuredAngle(joint);
        frameFinished = false;
    }
    if (++frameCycle == count) frameFinished = true;
    std::string commands;
    commands.reserve(kJointCommandsCapacity);
    for (int i = kHeadJoints; i < kJointCount; ++i) {
        const JointID joint = kPairedOrder[i];
        const float degreesPerCycle = frameDelta[joint] / static_cast<float>(count);
        mp.AppendJointCommand(commands, joint, DegreesPerCycleToRadPerSecond(degreesPerCycle));
    }
    return commands;
}

std::string ReadData::AllStop() {
    std::string commands;
    commands.reserve(kJointCommandsCapacity);
    for (JointID joint : kPairedOrder) mp.AppendJointCommand(commands, joint, 0);
    RecordL.DoLogByFormatting("Sever:", "time:%fAllStop() %s", wm.GetCurrentGameTime(), commands.c_str());
    return commands;
}
