// The attackers: the vanguard goes for the ball; the two supporters follow
// the play at a distance, keep the ball in sight and step sideways to stay
// in line with the opponent goal. Each strategy answers the cycle with one
// motion text followed by one say command.
#include <cmath>

#include "behavior/agentstrategy.h"
#include "behavior/footing.h"
#include "behavior/tactics.h"
#include "effectors/messageprocessing.h"
#include "effectors/teamtalk.h"
#include "motion/generalwalk.h"
#include "motion/readdata.h"
#include "worldmodel/worldmodel.h"

namespace {

bool IsDown(ActionState state) { return state == ACTION_STAND_UP || state == ACTION_FALLING; }

// Distance bands a supporter keeps to the ball (metres).
struct DistanceBand {
    double low, high;
};

enum BandPlace { BAND_BELOW, BAND_INSIDE, BAND_ABOVE };

BandPlace PlaceInBand(float d, DistanceBand band) {
    if (d < band.low) return BAND_BELOW;
    if (d > band.high) return BAND_ABOVE;
    return BAND_INSIDE;
}

// Back off below the band, close in above it, mark time inside. With opponents
// about, below the band too (see AreOpponentsAbout).
void KeepInBand(SoccerbotBehavior& b, BandPlace place) {
    const bool backOff = place == BAND_BELOW && !(b.keepOnFeet && AreOpponentsAbout(wm.GetNearbyRobots()));
    b.speedStrategy = place == BAND_ABOVE || backOff ? SPEED_UP : SLOW_DOWN;
    b.walkDirection = backOff ? WALK_BACKWARD : WALK_FORWARD;
}

// A supporter turns to the ball it sees; without it, it searches and keeps
// the turn it had.
void FaceTheBallOrSearch(SoccerbotBehavior& b) {
    if (wm.CanSeeTheBall()) {
        b.ClearFindBallData();
        b.turnAngle = wm.GetMyAngleToBall();
    } else {
        b.FindBall();
    }
}

}  // namespace

std::string SoccerbotBehavior::VanguardStrategy() {
    BehaviorDecision();
    std::string motion;
    if (actionState == ACTION_HANDLE_BALL) {
        motion = HandleBall();
    } else if (actionState == ACTION_STAND_UP) {
        motion = StandUp();
    } else {
        motion = readData.AllStop();
    }

    // The report: who is vanguard, and whether it is down or has the ball
    // behind it or out of sight (teammates then know it is no threat).
    const TTeamIndex side = wm.GetMyTeamIndex();
    ReportCondition condition = IsDown(actionState) ? REPORT_DOWN : REPORT_PLAYING;
    if ((wm.GetMyDistanceToBall() > 0.5 && std::fabs(wm.GetMyAngleToBall()) > 90) || !wm.CanSeeTheBall()) {
        condition = REPORT_BALL_LOST;
    }
    std::string message;
    if (side == TI_LEFT || side == TI_RIGHT) {
        message = ComposeReport(wm.GetMyNumber(), RoleCode(ROLE_VANGUARD, side, condition));
    }
    return motion + mp.Say(message);
}

std::string SoccerbotBehavior::SupporterStrategy(std::string (SoccerbotBehavior::*action)(), Role role) {
    BehaviorDecision();
    std::string motion;
    if (actionState == ACTION_ROLE) {
        motion = (this->*action)();
    } else if (actionState == ACTION_STAND_UP) {
        motion = StandUp();
    } else {
        motion = readData.AllStop();
    }

    const TTeamIndex side = wm.GetMyTeamIndex();
    std::string message;
    if (side == TI_LEFT || side == TI_RIGHT) {
        message = wm.GetEncapsulatedWords(RoleCode(role, side, IsDown(actionState) ? REPORT_DOWN : REPORT_PLAYING));
    }
    return motion + mp.Say(message);
}

std::string SoccerbotBehavior::ViceVanguard_1_Strategy() {
    return SupporterStrategy(&SoccerbotBehavior::ViceVanguard_1_Action, ROLE_VICE_VANGUARD_1);
}

std::string SoccerbotBehavior::ViceVanguard_2_Strategy() {
    return SupporterStrategy(&SoccerbotBehavior::ViceVanguard_2_Action, ROLE_VICE_VANGUARD_2);
}

void SoccerbotBehavior::ApplyGoalPostSideStep() {
    // Left and right as the robot faces the opponent goal.
    const TTeamIndex side = wm.GetMyTeamIndex();
    const VisionObject left = side == TI_RIGHT ? VO_G2L : VO_G1R;
    const VisionObject right = side == TI_RIGHT ? VO_G1L : VO_G2R;
    const bool leftSeen = wm.CanSeeTheFlag(left), rightSeen = wm.CanSeeTheFlag(right);
    const float a1 = wm.GetMyAngleToFlag(left), a2 = wm.GetMyAngleToFlag(right);
    SetSideStep(GoalPostSideStep(leftSeen, rightSeen, a1, a2, side, horizonMoveDirection));
}

std::string SoccerbotBehavior::ViceVanguard_1_Action() {
    FaceTheBallOrSearch(*this);
    if (turnForBall) turnAngle = WidenTurn(turnAngle);

    if (generalWalker.IsChangeSwingLeg()) {
        if (wm.CanSeeTheOppGoal()) {
            ApplyGoalPostSideStep();
        } else {
            // The turn cue never leaves the side-step off: no cue steps left.
            SetSideStep(wm.GetAdjustToGoalDirection() == TURN_COUNTER_CLOCKWISE ? SIDE_STEP_RIGHT : SIDE_STEP_LEFT);
        }
        // Facing along the field with the ball ahead it is in line already.
        if (wm.CanDoLocalizationDirectly()) {
            float body = 0;
            wm.GetMyBodyAngleToXAxis(body);
            if (std::fabs(body) < 10 && std::fabs(wm.GetMyAngleToBall()) < 10) SetSideStep(SIDE_STEP_NONE);
        }

        // A first supporter that now ranks third (the ranking moved while
        // it held its role) follows from nearer.
        const float d = wm.GetMyDistanceToBall();
        int rank = 3;
        if (!wm.GetMyDistanceToBallSortedIndex(rank)) rank = 3;
        const DistanceBand band = rank == 3 ? DistanceBand{1.8, 2.2} : DistanceBand{2.2, 2.6};
        const BandPlace place = PlaceInBand(d, band);
        KeepInBand(*this, place);
        if (place == BAND_ABOVE) SetSideStep(SIDE_STEP_NONE);  // close in straight
        if (std::fabs(turnAngle) > 20) speedStrategy = SLOW_DOWN;
        if (searchingBall) {
            SetSideStep(SIDE_STEP_NONE);
            speedStrategy = SLOW_DOWN;
        }
    }
    return VekWalk();
}

std::string SoccerbotBehavior::ViceVanguard_2_Action() {
    FaceTheBallOrSearch(*this);

    if (generalWalker.IsChangeSwingLeg()) {
        if (!wm.CanSeeTheOppGoal()) {
            SetSideStep(GetHorizonMoveDirection());
        } else {
            ApplyGoalPostSideStep();
        }

        KeepInBand(*this, PlaceInBand(wm.GetMyDistanceToBall(), DistanceBand{0.8, 1.5}));
        if (searchingBall) {
            SetSideStep(SIDE_STEP_NONE);
            speedStrategy = SLOW_DOWN;
        }
    }
    if (turnForBall) turnAngle = WidenTurn(turnAngle);
    return VekWalk();
}
