// SoccerbotBehavior: the player's decisions. Asked once per cycle, after the
// world model's update, for the cycle's effector text: the game-mode switch,
// the kick-off placement, the walking entry point, the fall watch and the
// get-up motions live here; the roles and their strategies join them from
// the other files of this folder.
//
// Behavior steers the walk only through the walking requests below
// (walkDirection, speedStrategy, turnAngle, horizonMoveDirection), the head
// sweep flag scanHead and the restart flag needInitWalk.
#pragma once

#include <string>

#include "behavior/footing.h"
#include "geometry/timer.h"
#include "motion/generalwalk.h"
#include "worldmodel/fieldsize.h"

enum Role {
    ROLE_VANGUARD = 0,
    ROLE_VICE_VANGUARD_1 = 1,
    ROLE_VICE_VANGUARD_2 = 2,
    ROLE_LINEBACKER = 4,
    ROLE_GOALIE = 5,
    ROLE_NONE = 6,
};

// What the role does in this cycle.
typedef int ActionState;
enum {
    ACTION_STOP = 0,
    ACTION_HANDLE_BALL = 1,
    ACTION_STAND_UP = 2,
    ACTION_ROLE = 5,
    ACTION_FALLING = 6,
};

class SoccerbotBehavior {
public:
    SoccerbotBehavior();

    // The whole effector text of the cycle: an optional beam first, the joint
    // commands, an optional say last.
    std::string Think();
    // The game-mode switch.
    std::string Play();
    // "(beam x y 0)" for our uniform number's kick-off position.
    std::string SetBeamCoordinate();
    void InitStrategyData();
    // Clean walking, search and get-up state, as after a stoppage.
    void ResetWalkAndStrategyData();
    // The stance every stoppage and the end of a get-up hold.
    std::string Stance();

    // Walking: one cycle of gait and walking controller with the requests.
    std::string VekWalk();
    // How far ahead robots count as in the way of this cycle's walk, metres.
    float CrowdPathLength();
    // Going for the ball (vanguard, goalie, attacking linebacker) and near it.
    bool IsOnBallDuty();
    void InitWalkData();
    void JiontDataInit();

    // Falls and getting up.
    void doJudgeFallDown();
    // Not falling, no get-up running or chosen.
    void ResetGetUp();
    std::string StandUp();
    std::string StandUpFromFront();
    std::string StandUpFromBack();
    // Once a cycle: the accelerometer watched for the referee's drop. True
    // while the landing stance is held: as the body falls freely and a few
    // cycles after (see IsFallingFreely).
    bool WatchForLanding();
    std::string LandingStance();

    // The additions that keep the robot on its feet in a crowd and make its
    // get-ups sure; "--baseline" turns them all off.
    bool keepOnFeet = true;
    CrowdAdvice crowdAdvice;          // decided at the start of every step
    ContactLean contactLean;          // the lean into a robot close ahead
    int quietLyingCycles = 0;         // cycles in a row the falling body has lain with its gyro quiet
    int lyingCycles = 0;              // cycles after the last move of a get-up spent lying
    int failedBackTries = 0;          // back-script tries since the fall that left the body down
    int triesOnASide = 0;             // back-script tries in a row that left the body on a side
    unsigned weightlessReadings = 0;  // one bit a cycle, see RecordWeightlessReading
    int landingCycles = 0;            // cycles the landing stance is still held

    // Fields not set by the constructor start at zero, as a global's would.
    bool isFalling = false;
    bool isFallen = false;
    bool getUpFromFront = false;
    bool getUpFromBack = false;
    bool getUpStart = false;  // the next get-up call starts its script from the beginning
    int motionCycle = 0;      // cycles since the running get-up began, from 1
    Timer standUpTimer;
    Role myRole = ROLE_VANGUARD;
    Role lastRole = ROLE_VANGUARD;
    ActionState actionState = ACTION_STOP;
    bool needBeam = false;
    // The field the last kick-off placement was worked out for: a field the
    // landmarks settle differently before kick-off calls for another one.
    FieldSize beamedField = kStandardField;
    float headTurnAngle = 0;  // degrees, head yaw while the head sweeps
    float turnAngle = 0;      // degrees, positive to the left
    float headTurnStep = 0;
    bool needInitWalk = false;
    bool sideStepLeft = false, sideStepRight = false;
    int headScanCount = 0, headSweepCount = 0, headScanSteps = 0;
    bool headFirstSweep = false, headSweepIncreasing = false, headSweepDecreasing = false, headScanDone = false;
    bool searchingBall = false, searchByHead = false, scanHead = false, searchByTurning = false, turnForBall = false;
    bool aligningToGoal = false, alignDirectionChosen = false;
    SpeedStrategy speedStrategy = SpeedStrategy(0);
    WalkDirection walkDirection = WALK_FORWARD;
    bool roleLocked = false;
    HorizonMoveDirection horizonMoveDirection = SIDE_STEP_LEFT;
    bool goalieAtPosition = false;
    bool linebackerAtPosition = false, linebackerAttacking = false;

    // ---- Roles, ball approach and the per-role strategies ----------------
    // (behavior/roles.cpp, ballapproach.cpp, attackers.cpp, defenders.cpp)

    // Role assignment: every cycle of open play picks the role and runs it.
    std::string Strategy();
    Role GetMyPlayRole();
    bool myRoleChanged();
    void ResetVanguardStrategyData();
    void ResetViceVanguard_1_StrategyData();
    void ResetViceVanguard_2_StrategyData();
    void ResetLinebackerStrategyData();

    // The decision every role starts with, and the vanguard's ball approach.
    void BehaviorDecision();
    std::string HandleBall();
    void WalkSolutions();
    void EstimateSpeedStrategy(float& angle);
    HorizonMoveDirection GetHorizonMoveDirection();
    // Sets the side-step request together with the two flags that shadow it.
    void SetSideStep(HorizonMoveDirection direction);

    // Head sweep and ball search.
    void CalculateTurnHeadAngle();
    void FindBall();
    void ClearFindBallData();

    // Attackers.
    std::string VanguardStrategy();
    std::string ViceVanguard_1_Strategy();
    std::string ViceVanguard_2_Strategy();
    std::string ViceVanguard_1_Action();
    std::string ViceVanguard_2_Action();
    // What the three supporting roles share: decision, motion, empty talk.
    std::string SupporterStrategy(std::string (SoccerbotBehavior::*action)(), Role role);
    void ApplyGoalPostSideStep();

    // Defenders.
    std::string LinebackerStrategy();
    std::string LinebackerAction();
    bool IsBallInLinebackerControlArea();
    bool IsLinebackerBallCleared();
    void LinebackerBackToPositionSolution();
    std::string GoalieStrategy();
    std::string GoalieAction();
    void GoalieBackToPositionSolution();
    // ---- end of roles and strategies ---------------------------------------
};

extern SoccerbotBehavior behavior;

// The ball's bearing from the body (degrees, positive to the left), as the
// bearings of the robots in view are: the camera's bearing with the head's
// pan added.
float BallBearingFromBody();
