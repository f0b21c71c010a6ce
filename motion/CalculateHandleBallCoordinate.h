// HandleBallCoordinate: the walking joint controller. Turns the gait's
// numbers into one target angle per joint and commands, per joint, the speed
// that covers the change of target since the previous cycle within one
// cycle.
//
// It does not servo on the measured angles every cycle: the sensors lag a
// cycle behind the commands and are noisy, so it starts from the measured
// pose once and then follows its own targets, correcting the drift once
// every five cycles by how far the body was from the target commanded two
// cycles before.
#pragma once

#include <array>
#include <string>

#include "motion/angle.h"

// One angle per joint, degrees, by JointID; a joint not set reads as 0.
using JointAngles = std::array<float, kJointCount>;

class HandleBallCoordinate {
public:
    // Lengths in metres, angles in degrees. `unused` is kept in its place for
    // callers; it has no effect. `restart` is true on the first cycle of a
    // walk: the controller then starts again from the measured pose.
    std::string ReadDataD(Angle pose, float rightStepLength, float rightStepHeight, float leftStepLength,
                          float leftStepHeight, float rightTurn, float leftTurn, float rightCoxa, float leftCoxa,
                          float rightAnkle, float leftAnkle, float head, float unused, float rightArm, float rightElbow,
                          float leftArm, float leftElbow, bool restart);
    // The five-cycle windows of measured angles and of commanded targets.
    void Record_Received_JointSense();
    void Record_Sended_JointSense();

    int sentCount = 0;
    JointAngles sent0{}, sent1{}, sent2{};
    int receivedCount = 0;
    JointAngles received0{}, received1{}, received2{};
    JointAngles correction{};
    JointAngles lastCommand{};
    // Degrees the torso leans forward at both hips, on top of the walk's hip
    // pitch (the behavior's lean into a robot close ahead).
    float leanForward = 0;
    JointAngles receivedNow{};
    bool useMeasuredBase = true;
    // No corrections for the first ten cycles of a walk, while the body is
    // still catching up with the first targets.
    bool correctionBlocked = false;
    int correctionBlockCount = 0;
    float jointError[kJointCount] = {};  // this cycle's change, degrees per cycle
};

extern HandleBallCoordinate handleBall;
