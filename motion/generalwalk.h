// GeneralWalk: the gait generator. Once per walking cycle it turns the
// behavior's four walking requests into the trajectory of both legs and
// arms: per leg a foot offset and a hip height (solved into the pitch joints
// by the walking controller), a hip yaw for turning, a hip and ankle roll for
// side-stepping, and an arm swing. It knows nothing of joints or the world.
//
// The rhythm is fixed: a step lasts five cycles, during which the swing
// leg's hip dips along a cycloid and the supporting leg's rises, the swing
// foot moves forward by the step size every cycle and the supporting foot
// moves back. The step size changes by one increment every four cycles.
#pragma once

enum WalkDirection { WALK_FORWARD = 0, WALK_BACKWARD = 1 };
enum SpeedStrategy { SPEED_UP = 1, SLOW_DOWN = 2 };
enum HorizonMoveDirection { SIDE_STEP_LEFT = 0, SIDE_STEP_RIGHT = 1, SIDE_STEP_NONE = 2 };

class GeneralWalk {
public:
    // Back to standing, ready to start a walk: small steps, the feet under the
    // hips, the arms hanging in the stance.
    void SetWalkingGaitData();
    // One cycle of the walk. The requests are only read.
    void CreateWalkingGait(WalkDirection& direction, SpeedStrategy& speed, float& turnAngle,
                           HorizonMoveDirection& side);

    void UpdateWalkDirection(WalkDirection direction, SpeedStrategy speed);
    void UpdateHipHeight();
    void UpdateWalking(WalkDirection direction);
    void CalculateTurnAngle(float turnAngle);
    void CalculateHorizontalMoveAngle(HorizonMoveDirection side);
    void UpdateSwingArmAngle();
    void UpdateTime();
    void ExchangeLeg();

    double GetRightStepLength() const { return rightStepLength; }
    double GetRightStepHeight() const { return rightStepHeight; }
    double GetLeftStepLength() const { return leftStepLength; }
    double GetLeftStepHeight() const { return leftStepHeight; }
    float GetTurnToRightAngle() const { return turnToRightAngle; }
    float GetTurnToLeftAngle() const { return turnToLeftAngle; }
    float GetRightCoxaAngle() const { return rightCoxaAngle; }
    float GetLeftCoxaAngle() const { return leftCoxaAngle; }
    float GetRightAnkleAngle() const { return rightAnkleAngle; }
    float GetLeftAnkleAngle() const { return leftAnkleAngle; }
    float GetRightArmAngle() const { return rightArmAngle; }
    float GetRightElbowAngle() const { return rightElbowAngle; }
    float GetLeftArmAngle() const { return leftArmAngle; }
    float GetLeftElbowAngle() const { return leftElbowAngle; }
    // True in the cycle at whose end the swing leg changed: a new step begins.
    bool IsChangeSwingLeg() const { return changeSwingLeg; }

    // Lengths in metres, angles in degrees, times in seconds of game time.
    // The values here hold until the first SetWalkingGaitData, which every
    // walk starts with.
    double maxStepSize = 0.036;
    double stepSize = 0.012;  // how far each foot moves per cycle
    double stepIncrement = 0.001;
    double lowHipHeight = 0.155;  // swing leg at mid-step
    double highHipHeight = 0.18;  // supporting leg at mid-step
    double standHipHeight = 0.175;
    double neutralStepLength = -0.03;
    double swingHipHeight = 0;
    double supportHipHeight = 0;
    int speedMode = SPEED_UP;
    WalkDirection currentDirection = WALK_FORWARD;
    WalkDirection requestedDirection = WALK_FORWARD;
    // A new direction waits until the walk has slowed to marking time.
    bool directionChangePending = false;
    float rightCoxaAngle = 0, leftCoxaAngle = 0;      // hip roll, rlj2 / llj2
    float rightAnkleAngle = 0, leftAnkleAngle = 0;    // ankle roll, rlj6 / llj6
    float rightArmAngle = 0, leftArmAngle = 0;        // shoulder pitch, raj1 / laj1
    float rightElbowAngle = 0, leftElbowAngle = 0;    // elbow roll, raj4 / laj4
    float leftStepHeight = 0, rightStepHeight = 0;    // hip above the ankle
    float leftStepLength = 0, rightStepLength = 0;    // foot ahead of the hip
    float turnToLeftAngle = 0, turnToRightAngle = 0;  // hip yaw, llj1 / rlj1
    bool bigTurn = false;                             // the request is more than 20 degrees
    bool smallTurn = true;
    float stepPeriod = 0.1f;
    float stepTime = 0.02f;  // time within the current step
    float timeStep = 0.02f;  // one cycle
    int ticksPerUpdate = 5;  // cycles between step-size updates
    int tickCounter = 1;
    bool leftSwing = true;
    bool rightSwing = false;
    bool changeSwingLeg = false;
};

extern GeneralWalk generalWalker;
