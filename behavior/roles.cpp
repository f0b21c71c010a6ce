// Role assignment. There is no coach: every player ranks itself by its own
// view of the ball and its teammates, every cycle, and a few rules keep the
// roles steady while the ball is out of sight and let the second supporter
// step in for a vanguard that is down or has lost touch with the ball.
#include <cmath>

#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "motion/readdata.h"
#include "worldmodel/worldmodel.h"

namespace {

// The roles that run a strategy, with the reset of their private walking
// and search state when a player takes one of them over.
struct RolePlay {
    Role role;
    std::string (SoccerbotBehavior::*strategy)();
    void (SoccerbotBehavior::*reset)();
};

constexpr RolePlay kRolePlays[] = {
    {ROLE_VANGUARD, &SoccerbotBehavior::VanguardStrategy, &SoccerbotBehavior::ResetVanguardStrategyData},
    {ROLE_VICE_VANGUARD_1, &SoccerbotBehavior::ViceVanguard_1_Strategy,
     &SoccerbotBehavior::ResetViceVanguard_1_StrategyData},
    {ROLE_VICE_VANGUARD_2, &SoccerbotBehavior::ViceVanguard_2_Strategy,
     &SoccerbotBehavior::ResetViceVanguard_2_StrategyData},
    {ROLE_LINEBACKER, &SoccerbotBehavior::LinebackerStrategy, &SoccerbotBehavior::ResetLinebackerStrategyData},
    {ROLE_GOALIE, &SoccerbotBehavior::GoalieStrategy, nullptr},
};

const RolePlay* FindRolePlay(Role role) {
    for (const RolePlay& play : kRolePlays) {
        if (play.role == role) return &play;
    }
    return nullptr;
}

bool IsAttacker(Role role) {
    return role == ROLE_VANGUARD || role == ROLE_VICE_VANGUARD_1 || role == ROLE_VICE_VANGUARD_2;
}

}  // namespace

std::string SoccerbotBehavior::Strategy() {
    // A linebacker walking back to its post locks its role so that the
    // ranking, which changes as it walks, does not pull it away.
    if (!roleLocked) myRole = GetMyPlayRole();
    const RolePlay* play = FindRolePlay(myRole);
    if (myRoleChanged() && play && play->reset) (this->*play->reset)();
    if (!play) {
        // Without a job the robot stands still, but does not lie still.
        if (keepOnFeet) {
            BehaviorDecision();
            if (actionState == ACTION_STAND_UP) return StandUp();
        }
        return readData.AllStop();
    }
    return (this->*play->strategy)();
}

Role SoccerbotBehavior::GetMyPlayRole() {
    if (wm.GetMyNumber() == 1) return ROLE_GOALIE;

    int rank = 1;
    if (!wm.GetMyDistanceToBallSortedIndex(rank)) rank = 1;
    Role role = RoleFromRank(rank);

    // Without the ball in view the ranking means nothing; an attacker keeps
    // its job until it sees the ball again.
    if (IsAttacker(lastRole) && !wm.CanSeeTheBall()) role = lastRole;

    if (role == ROLE_VICE_VANGUARD_2) {
        // Closer to the ball than to the vanguard: take over when the
        // vanguard is down or has drifted away from the ball.
        if (wm.IsVanguardFallDown() && wm.GetMyDistanceToTeammate(wm.GetVanguardNumber()) > wm.GetMyDistanceToBall()) {
            role = ROLE_VANGUARD;
        }
        float vanguardToBall = 0;
        if (wm.GetVanguardToBallDistance(vanguardToBall) &&
            wm.GetMyDistanceToTeammate(wm.GetVanguardNumber()) > wm.GetMyDistanceToBall() &&
            double(vanguardToBall) > 0.6) {
            role = ROLE_VANGUARD;
        }
    }
    return role;
}

bool SoccerbotBehavior::myRoleChanged() {
    const bool changed = lastRole != ROLE_NONE && lastRole != myRole;
    lastRole = myRole;
    return changed;
}

// The four resets differ only in what the role keeps besides walking and
// search: the vanguard its goal alignment, the linebacker its post.
void SoccerbotBehavior::ResetVanguardStrategyData() {
    ResetViceVanguard_1_StrategyData();
    aligningToGoal = false;
    alignDirectionChosen = false;
}

void SoccerbotBehavior::ResetViceVanguard_1_StrategyData() {
    turnAngle = 0;
    SetSideStep(SIDE_STEP_NONE);
    speedStrategy = SPEED_UP;
    walkDirection = WALK_FORWARD;
    ClearFindBallData();
}

void SoccerbotBehavior::ResetViceVanguard_2_StrategyData() { ResetViceVanguard_1_StrategyData(); }

void SoccerbotBehavior::ResetLinebackerStrategyData() {
    ResetViceVanguard_1_StrategyData();
    linebackerAtPosition = false;
    roleLocked = false;
}
