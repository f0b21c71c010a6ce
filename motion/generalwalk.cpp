#include "motion/generalwalk.h"

#include <algorithm>
#include <cmath>

namespace {
// With pi taken as 3.141592, as everywhere in the player.
constexpr double kTwoPi = 6.283184;
constexpr double kFourPi = 12.566368;

constexpr float kSmallTurnStep = 1.5f;  // degrees per cycle
constexpr float kBigTurnStep = 2.5f;
constexpr float kBigTurnRequest = 20;  // degrees
constexpr float kTurnDeadBand = 5;     // degrees: straight on below this
constexpr float kSideStepLimit = 15;   // degrees of hip and ankle roll

// Arm swing limits, degrees: shoulder pitch between -120 and -60 (the stance
// holds -105), elbow roll up to 30 away from straight.
constexpr float kArmLowest = -120, kArmHighest = -60;
constexpr float kElbowSwing = 30;

float Raise(float value, float step, float limit) { return std::min(value + step, limit); }
float Lower(float value, float step, float limit) { return std::max(value - step, limit); }
}  // namespace

void GeneralWalk::SetWalkingGaitData() {
    maxStepSize = 0.0125;
    stepSize = 0.0025;
    stepIncrement = 0.0025;
    lowHipHeight = 0.155;
    highHipHeight = 0.18;
    standHipHeight = 0.175;
    neutralStepLength = -0.03;
    swingHipHeight = 0;
    supportHipHeight = 0;
    speedMode = SPEED_UP;
    rightCoxaAngle = leftCoxaAngle = 0;
    rightAnkleAngle = leftAnkleAngle = 0;
    rightArmAngle = leftArmAngle = -105;
    rightElbowAngle = 45;
    leftElbowAngle = -45;
    leftStepHeight = rightStepHeight = 0;
    leftStepLength = rightStepLength = static_cast<float>(neutralStepLength);
    stepPeriod = 0.1f;
    stepTime = 0.02f;
    timeStep = 0.02f;
    ticksPerUpdate = 4;
    leftSwing = true;
    rightSwing = false;
    changeSwingLeg = false;
}

void GeneralWalk::CreateWalkingGait(WalkDirection& direction, SpeedStrategy& speed, float& turnAngle,
                                    HorizonMoveDirection& side) {
    UpdateWalkDirection(direction, speed);
    UpdateHipHeight();
    UpdateWalking(currentDirection);
    CalculateTurnAngle(turnAngle);
    CalculateHorizontalMoveAngle(side);
    UpdateSwingArmAngle();
    UpdateTime();
    ExchangeLeg();
}

void GeneralWalk::UpdateWalkDirection(WalkDirection direction, SpeedStrategy speed) {
    speedMode = speed;
    if (direction != requestedDirection) directionChangePending = true;
    requestedDirection = direction;
    if (!directionChangePending) return;
    // Reversing at speed would throw the robot over: slow to marking time,
    // then start again from standing in the new direction.
    speedMode = SLOW_DOWN;
    if (stepSize < stepIncrement) {
        directionChangePending = false;
        currentDirection = direction;
        SetWalkingGaitData();
    }
}

void GeneralWalk::UpdateHipHeight() {
    // A cycloid: the hip leaves and reaches the stand height with zero
    // vertical speed, so the foot lifts off and touches down softly.
    const double t = stepTime, period = stepPeriod;
    const double phase = kFourPi * t / period;
    const double dip = standHipHeight - lowHipHeight;
    const double rise = highHipHeight - standHipHeight;
    double profile;
    if (stepPeriod / 2 >= stepTime)
        profile = 2 * t / period - std::sin(phase) / kTwoPi;
    else
        profile = 2 - 2 * t / period + std::sin(phase) / kTwoPi;
    swingHipHeight = standHipHeight - dip * profile;
    supportHipHeight = standHipHeight + rise * profile;
}

void GeneralWalk::UpdateWalking(WalkDirection direction) {
    double advance;
    if (direction == WALK_FORWARD)
        advance = stepSize;
    else if (direction == WALK_BACKWARD)
        advance = -stepSize;
    else
        return;
    if (leftSwing) {
        leftStepLength = static_cast<float>(leftStepLength + advance);
        rightStepLength = static_cast<float>(rightStepLength - advance);
        leftStepHeight = static_cast<float>(swingHipHeight);
        rightStepHeight = static_cast<float>(supportHipHeight);
    } else if (rightSwing) {
        leftStepLength = static_cast<float>(leftStepLength - advance);
        rightStepLength = static_cast<float>(rightStepLength + advance);
        leftStepHeight = static_cast<float>(supportHipHeight);
        rightStepHeight = static_cast<float>(swingHipHeight);
    }
}

void GeneralWalk::CalculateTurnAngle(float turnAngle) {
    const float a = turnAngle;
    bigTurn = std::fabs(a) > kBigTurnRequest;
    smallTurn = !bigTurn;
    const float step = smallTurn ? kSmallTurnStep : kBigTurnStep;
    const float lowest = -step * static_cast<float>(ticksPerUpdate);
    if (std::fabs(a) <= kTurnDeadBand) {
        turnToLeftAngle = turnToRightAngle = 0;
        return;
    }
    // Both hips yaw together. A turn is made by yawing one way while one leg
    // swings and back, further, while the other does; the request's sign
    // decides which swing phase carries which.
    if (leftSwing) {
        if (a < 0) {
            if (turnToLeftAngle <= 0) turnToLeftAngle += step;
            turnToRightAngle = turnToLeftAngle;
        } else if (a > kTurnDeadBand) {
            if (turnToRightAngle >= lowest) turnToRightAngle -= step;
            turnToLeftAngle = turnToRightAngle;
        }
    } else if (rightSwing) {
        if (a < 0) {
            if (turnToLeftAngle >= lowest) turnToLeftAngle -= step;
            turnToRightAngle = turnToLeftAngle;
        } else if (a > kTurnDeadBand) {
            if (turnToRightAngle <= 0) turnToRightAngle += step;
            turnToLeftAngle = turnToRightAngle;
        }
    }
}

void GeneralWalk::CalculateHorizontalMoveAngle(HorizonMoveDirection side) {
    const float s = kSideStepLimit / static_cast<float>(ticksPerUpdate);
    bool spread;
    if (side == SIDE_STEP_LEFT)
        spread = leftSwing;
    else if (side == SIDE_STEP_RIGHT)
        spread = rightSwing;
    else {
        rightCoxaAngle = leftCoxaAngle = rightAnkleAngle = leftAnkleAngle = 0;
        return;
    }
    // Spreading rolls the hips apart and the ankles back so the soles stay
    // flat; closing brings both back to upright, one step at a time.
    if (spread) {
        rightCoxaAngle = Lower(rightCoxaAngle, s, -kSideStepLimit);
        leftCoxaAngle = Raise(leftCoxaAngle, s, kSideStepLimit);
        rightAnkleAngle = Raise(rightAnkleAngle, s, kSideStepLimit);
        leftAnkleAngle = Lower(leftAnkleAngle, s, -kSideStepLimit);
    } else {
        rightCoxaAngle = Raise(rightCoxaAngle, s, 0);
        leftCoxaAngle = Lower(leftCoxaAngle, s, 0);
        rightAnkleAngle = Lower(rightAnkleAngle, s, 0);
        leftAnkleAngle = Raise(leftAnkleAngle, s, 0);
    }
}

void GeneralWalk::UpdateSwingArmAngle() {
    // The arms swing against the legs, faster the longer the steps.
    const float ratio = static_cast<float>(stepSize / stepIncrement);
    const float n = static_cast<float>(ticksPerUpdate);
    const float u = 2 * ratio / n;
    const float v = 3 * ratio / (2 * n);
    if (leftSwing) {
        rightArmAngle = Raise(rightArmAngle, u, kArmHighest);
        rightElbowAngle = Raise(rightElbowAngle, v, kElbowSwing);
        leftArmAngle = Lower(leftArmAngle, u, kArmLowest);
        leftElbowAngle = Raise(leftElbowAngle, v, 0);
    } else if (rightSwing) {
        rightArmAngle = Lower(rightArmAngle, u, kArmLowest);
        rightElbowAngle = Lower(rightElbowAngle, v, 0);
        leftArmAngle = Raise(leftArmAngle, u, kArmHighest);
        leftElbowAngle = Lower(leftElbowAngle, v, -kElbowSwing);
    }
}

void GeneralWalk::UpdateTime() {
    stepTime += timeStep;
    if (++tickCounter <= ticksPerUpdate) return;
    tickCounter = 1;
    if (stepSize < maxStepSize && speedMode == SPEED_UP)
        stepSize += stepIncrement;
    else if (speedMode == SLOW_DOWN)
        stepSize -= stepIncrement;
    // Below one increment the robot marks time with its feet back under it.
    if (stepSize < stepIncrement) {
        stepSize = 0;
        leftStepLength = rightStepLength = static_cast<float>(neutralStepLength);
    }
}

void GeneralWalk::ExchangeLeg() {
    changeSwingLeg = stepTime > stepPeriod;
    if (!changeSwingLeg) return;
    stepTime = timeStep;
    std::swap(leftSwing, rightSwing);
}
