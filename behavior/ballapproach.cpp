// The walking decisions every role builds on: the action of the cycle, the
// vanguard's approach to the ball and its line-up with the opponent goal,
// the head sweep and the search for a lost ball. None of this drives a
// joint; it only fills the walking requests that VekWalk hands to the gait.
#include <cmath>

#include "behavior/agentstrategy.h"
#include "motion/generalwalk.h"
#include "worldmodel/worldmodel.h"

namespace {

// Within this distance the vanguard stops walking at the ball and works on
// its line-up with the goal instead (metres).
constexpr double kNearBall = 0.35;

}  // namespace

void SoccerbotBehavior::SetSideStep(HorizonMoveDirection direction) {
    horizonMoveDirection = direction;
    sideStepLeft = direction == SIDE_STEP_LEFT;
    sideStepRight = direction == SIDE_STEP_RIGHT;
}

void SoccerbotBehavior::BehaviorDecision() {
    actionState = myRole == ROLE_VANGUARD ? ACTION_HANDLE_BALL : ACTION_ROLE;
    if (!isFallen) doJudgeFallDown();
    if (isFalling && !isFallen) {
        actionState = ACTION_FALLING;
    } else if (isFallen) {
        isFalling = false;
        actionState = ACTION_STAND_UP;
    }
}

void SoccerbotBehavior::EstimateSpeedStrategy(float& angle) {
    // Turning and stepping out at once topples the robot: slow down for
    // anything but a ball roughly ahead.
    speedStrategy = std::fabs(angle) > 15 ? SLOW_DOWN : SPEED_UP;
    if (!wm.CanSeeTheBall()) speedStrategy = SLOW_DOWN;
}

std::string SoccerbotBehavior::HandleBall() {
    WalkSolutions();
    return VekWalk();
}

void SoccerbotBehavior::WalkSolutions() {
    // A new side-step only starts with a new step.
    const bool newStep = generalWalker.IsChangeSwingLeg();
    auto nearBall = [] { return wm.GetMyDistanceToBall() < kNearBall; };

    float ballAngle = wm.GetMyAngleToBall();
    EstimateSpeedStrategy(ballAngle);

    // At the ball but not lined up: mark time and step round it.
    if (nearBall() && !wm.CanAttackOppGoal()) {
        speedStrategy = SLOW_DOWN;
        if (newStep) SetSideStep(GetHorizonMoveDirection());
    } else if (newStep && !aligningToGoal) {
        SetSideStep(SIDE_STEP_NONE);
    }

    // With the goal out of view the flags cannot say which side to take;
    // the world model's turn cue decides, once per side-step.
    if (nearBall() && !wm.CanSeeTheOppGoal() && !aligningToGoal) {
        aligningToGoal = true;
        alignDirectionChosen = false;
    }
    if (aligningToGoal) {
        if (!sideStepLeft && !sideStepRight) alignDirectionChosen = false;
        if (horizonMoveDirection == SIDE_STEP_NONE) alignDirectionChosen = false;
        if (newStep && !alignDirectionChosen) {
            SetSideStep(wm.GetAdjustToGoalDirection() == TURN_COUNTER_CLOCKWISE ? SIDE_STEP_RIGHT : SIDE_STEP_LEFT);
            alignDirectionChosen = true;
        }
        if (wm.CanAttackOppGoal()) {
            aligningToGoal = false;
            alignDirectionChosen = false;
            SetSideStep(SIDE_STEP_NONE);
        }
    }

    turnAngle = wm.GetMyAngleToBall();
    // Ball lost: sweep the head first; once the sweep has ended without it,
    // turn on the spot to the left.
    if (!wm.CanSeeTheBall() && !searchingBall) {
        scanHead = true;
        searchingBall = true;
    }
    if (searchingBall && !scanHead) {
        turnAngle = 30;
        speedStrategy = SLOW_DOWN;
    }
    if (wm.CanSeeTheBall()) {
        turnAngle = wm.GetMyAngleToBall();
        scanHead = false;
        searchingBall = false;
        searchByHead = false;
        searchByTurning = false;
        headScanDone = false;
        headFirstSweep = true;
        headScanCount = 0;
    }

    // Keep off the ball while the opponents take a set piece.
    const float d = wm.GetMyDistanceToBall();
    if (newStep && wm.IsOppTeamKick() && d > 0.3 && d < 1.0) speedStrategy = SLOW_DOWN;
    // Do not run into our own goalie at the ball.
    float goalieToBall = 0;
    if (newStep && wm.GetGoalieToBallDistance(goalieToBall) && goalieToBall < 0.8 && d < 1.0) {
        speedStrategy = SLOW_DOWN;
    }
}

HorizonMoveDirection SoccerbotBehavior::GetHorizonMoveDirection() {
    const TTeamIndex side = wm.GetMyTeamIndex();
    if (side != TI_LEFT && side != TI_RIGHT) return SIDE_STEP_NONE;

    // Pairs of landmarks on the two ends of the field, the right end first,
    // each end's corner flags before its goal posts. A single landmark of a
    // pair says on which side the field lies; with both in view the one
    // further off the view centre does. Left-team values; the right team
    // sees the field turned round.
    struct Pair {
        VisionObject one, two;
    };
    static constexpr Pair kEnds[2][2] = {
        {{VO_F1R, VO_F2R}, {VO_G1R, VO_G2R}},
        {{VO_F1L, VO_F2L}, {VO_G1L, VO_G2L}},
    };
    int found = SIDE_STEP_NONE;
    for (const auto& end : kEnds) {
        for (const Pair& pair : end) {
            const bool one = wm.CanSeeTheFlag(pair.one), two = wm.CanSeeTheFlag(pair.two);
            if (one != two) {
                found = one ? SIDE_STEP_LEFT : SIDE_STEP_RIGHT;
                break;
            }
        }
        if (found != SIDE_STEP_NONE) break;
        for (const Pair& pair : end) {
            if (wm.CanSeeTheFlag(pair.one) && wm.CanSeeTheFlag(pair.two)) {
                found = std::fabs(wm.GetMyAngleToFlag(pair.one)) > std::fabs(wm.GetMyAngleToFlag(pair.two))
                            ? SIDE_STEP_RIGHT
                            : SIDE_STEP_LEFT;
                break;
            }
        }
        if (found != SIDE_STEP_NONE) break;
    }
    if (side == TI_RIGHT && found != SIDE_STEP_NONE) found = 1 - found;
    return HorizonMoveDirection(found);
}

void SoccerbotBehavior::CalculateTurnHeadAngle() {
    // One scan: a first sweep out to the left, then full sweeps right and
    // left (headScanSteps cycles each, headTurnStep degrees per cycle), and
    // done half-way through the third.
    if (headScanCount < headScanSteps) {
        ++headScanCount;
    } else {
        headScanCount = 0;
        ++headSweepCount;
    }
    if (headScanCount == headScanSteps / 2 && !headFirstSweep && headSweepCount == 2) {
        headScanDone = true;
        scanHead = false;
        headSweepCount = 0;
    } else {
        headScanDone = false;
    }

    if (headFirstSweep) {
        headTurnAngle += headTurnStep;
        if (headScanCount >= headScanSteps) {
            headFirstSweep = false;
            headScanCount = 0;
        }
    } else if (headSweepIncreasing) {
        headTurnAngle += headTurnStep;
    } else if (headSweepDecreasing) {
        headTurnAngle -= headTurnStep;
    }

    if (headScanCount <= 0) {
        if (headSweepIncreasing) {
            headSweepIncreasing = false;
            headSweepDecreasing = true;
        } else if (headSweepDecreasing) {
            headSweepDecreasing = false;
            headSweepIncreasing = true;
        }
    }
}

void SoccerbotBehavior::FindBall() {
    if (!searchingBall) {
        searchingBall = true;
        searchByHead = true;
        searchByTurning = false;
        turnForBall = false;
    }
    if (searchByHead) {
        scanHead = true;
        // The sweep that ended last cycle did not find the ball: turn instead.
        if (headScanDone) {
            scanHead = false;
            searchByHead = false;
            searchByTurning = true;
            headScanDone = false;
            headFirstSweep = true;
            headScanCount = headScanSteps / 2 - 1;
        }
    }
    if (searchByTurning) turnForBall = true;
}

void SoccerbotBehavior::ClearFindBallData() {
    searchingBall = false;
    searchByHead = false;
    scanHead = false;
    searchByTurning = false;
    turnForBall = false;
    headScanDone = false;
    headFirstSweep = true;
    headScanCount = headScanSteps / 2 - 1;
}
