// ReadData: the key-frame joint controller. Turns a target pose into this
// cycle's joint-speed commands and returns them as text; the caller puts the
// text into the cycle's reply.
#pragma once

#include <string>

#include "motion/angle.h"

class ReadData {
public:
    // Proportional control towards `target` for the arms and the hip roll,
    // hip yaw and ankle roll joints; the three pitch joints of each leg aim at
    // the leg solution for its foot offset and hip height (metres) instead.
    // Speeds in degrees per second = error in degrees x gain. No head commands.
    std::string ReadDataA(Angle target, float gain, float Rdistance, float Rhigh, float Ldistance, float Lhigh);
    // Reaches `target` in `count` cycles at constant speed. The difference to
    // the target is measured once, when a segment starts (frameFinished); the
    // segment ends when the `count` of the current call is reached. No head
    // commands, no dead band.
    std::string ReadData_Count(Angle target, int count);
    // Speed 0 for all 22 joints.
    std::string AllStop();
    // Errors below a thousandth of a degree are not worth a motor command.
    float approximate(float x);

    bool frameFinished = false;
    int frameCycle = 0;
    // Target minus current angle at the start of the segment, degrees, by
    // JointID.
    float frameDelta[kJointCount] = {};
};

// A speed in degrees per cycle as radians per second: the server runs 50
// cycles a second and the player takes pi as 3.141592.
float DegreesPerCycleToRadPerSecond(double degreesPerCycle);

// The current angle of a joint as last reported; a joint never reported
// reads as 0 (and gets its entry).
float MeasuredAngle(JointID joint);

extern ReadData readData;
