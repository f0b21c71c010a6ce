// Role assignment: rank and uniform number, the hold while the ball is out
// of sight, the second supporter's take-over, and the resets on a change.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "support/behavior_scene.h"

namespace {

// Teammates that count as nearer to the ball, in the order they are added;
// the back players 5 to 9 count only once they are up the field.
const int kNearerMates[] = {2, 3, 4, 10, 11, 5, 6, 8, 9};

// A scene in which player `number` ranks `rank` by distance to the ball.
void RankScene(BehaviorScene& scene, int rank) {
    scene.SeeBall(3, 0);
    for (int i = 0; i < rank - 1; ++i) {
        const int mate = kNearerMates[i];
        scene.SeeTeammate(mate, 3, 0);  // standing at the ball
        if (mate <= WorldModel::kTrackedTeammates) {
            wm.teammateTrack[mate - 1][WorldModel::kTrackReadSlot] = Vector3(5, 0, 0);
        }
    }
}

TEST(BehaviorRoles, RoleFollowsRankAndNumber) {
    struct Case {
        int number;
        int rank;
        Role role;
    };
    const Case cases[] = {
        {1, 1, ROLE_GOALIE},     {1, 4, ROLE_GOALIE},  // player 1 keeps goal whatever it sees
        {7, 1, ROLE_VANGUARD},   {7, 2, ROLE_VICE_VANGUARD_1}, {7, 3, ROLE_VICE_VANGUARD_2},
        {7, 4, ROLE_LINEBACKER}, {7, 8, ROLE_LINEBACKER},      {7, 9, ROLE_NONE},
        {7, 10, ROLE_NONE},
    };
    for (const Case& c : cases) {
        BehaviorScene scene(c.number);
        RankScene(scene, c.rank);
        EXPECT_EQ(behavior.GetMyPlayRole(), c.role) << "player " << c.number << " rank " << c.rank;
    }
}

TEST(BehaviorRoles, RankTableCoversTheUnusedRanks) {
    EXPECT_EQ(RoleFromRank(0), ROLE_NONE);
    EXPECT_EQ(RoleFromRank(-3), ROLE_NONE);
    EXPECT_EQ(RoleFromRank(5), ROLE_LINEBACKER);
    EXPECT_EQ(RoleFromRank(9), ROLE_NONE);
}

TEST(BehaviorRoles, AttackersHoldTheirRoleWhileTheBallIsLost) {
    struct Case {
        Role last;
        bool ballSeen;
        Role expected;
    };
    // Ranked fourth by what it sees; only a lost ball keeps an attacker.
    const Case cases[] = {
        {ROLE_VANGUARD, false, ROLE_VANGUARD},
        {ROLE_VICE_VANGUARD_1, false, ROLE_VICE_VANGUARD_1},
        {ROLE_VICE_VANGUARD_2, false, ROLE_VICE_VANGUARD_2},
        {ROLE_VANGUARD, true, ROLE_LINEBACKER},
        {ROLE_LINEBACKER, false, ROLE_LINEBACKER},
        {ROLE_NONE, false, ROLE_LINEBACKER},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        RankScene(scene, 4);
        if (!c.ballSeen) scene.LoseBall(3, 0);
        behavior.lastRole = c.last;
        EXPECT_EQ(behavior.GetMyPlayRole(), c.expected) << "last role " << c.last << " ball " << c.ballSeen;
    }
}

TEST(BehaviorRoles, LostBallRanksALinebackerAgain) {
    BehaviorScene scene;
    scene.LoseBall(3, 0);  // no teammate in view: rank 1
    behavior.lastRole = ROLE_LINEBACKER;
    EXPECT_EQ(behavior.GetMyPlayRole(), ROLE_VANGUARD);
}

// The bearing at which a teammate seen at `mate` metres stands `gap` metres
// from a ball seen straight ahead at `ball` metres.
float BearingForGap(float mate, float ball, float gap) {
    const double c = (mate * mate + ball * ball - gap * gap) / (2.0 * mate * ball);
    return float(std::acos(c > 1 ? 1 : c) * 180 / 3.141592);
}

TEST(BehaviorRoles, SecondSupporterTakesOverFromAnAbsentOrFallenVanguard) {
    struct Case {
        float vanguardToBall;
        bool vanguardDown;
        float myBall;
        Role expected;
    };
    const Case cases[] = {
        {0.7f, false, 1.0f, ROLE_VANGUARD},  // vanguard has drifted off the ball
        {0.5f, false, 1.0f, ROLE_VICE_VANGUARD_2},
        {0.5f, true, 1.0f, ROLE_VANGUARD},         // down, and I am nearer the ball than to it
        {0.7f, true, 1.6f, ROLE_VICE_VANGUARD_2},  // the vanguard is nearer to me than the ball
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(c.myBall, 0);
        scene.SeeTeammate(3, c.myBall, 0);  // a teammate at the ball: one rank
        const float mateDistance = 1.5f;
        scene.SeeTeammate(2, mateDistance, BearingForGap(mateDistance, c.myBall, c.vanguardToBall));
        wm.vanguardUniformNumber = 2;
        wm.vanguardFallDown = c.vanguardDown;
        EXPECT_EQ(behavior.GetMyPlayRole(), c.expected)
            << "vanguard " << c.vanguardToBall << " m from the ball, down " << c.vanguardDown;
    }
}

TEST(BehaviorRoles, RoleChangeIsCountedFromTheSecondRoleOn) {
    struct Case {
        Role last, now;
        bool changed;
    };
    const Case cases[] = {
        {ROLE_NONE, ROLE_VANGUARD, false},
        {ROLE_VANGUARD, ROLE_VANGUARD, false},
        {ROLE_VICE_VANGUARD_1, ROLE_VANGUARD, true},
        {ROLE_GOALIE, ROLE_NONE, true},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        behavior.lastRole = c.last;
        behavior.myRole = c.now;
        EXPECT_EQ(behavior.myRoleChanged(), c.changed) << c.last << " -> " << c.now;
        EXPECT_EQ(behavior.lastRole, c.now);
    }
}

TEST(BehaviorRoles, TakingOverARoleResetsItsData) {
    struct Case {
        int rank;
        Role role;
        bool SoccerbotBehavior::*flag;  // set before the cycle; only the role's reset clears it
        Role last;
        bool kept;
    };
    // The ball is far and the goal out of view, so the vanguard's approach
    // leaves its alignment alone; the linebacker sees no landmark and takes
    // no new step, so it leaves its post flag alone.
    const Case cases[] = {
        {1, ROLE_VANGUARD, &SoccerbotBehavior::aligningToGoal, ROLE_VICE_VANGUARD_1, false},
        {1, ROLE_VANGUARD, &SoccerbotBehavior::aligningToGoal, ROLE_NONE, true},  // first cycle of play: not a change
        {1, ROLE_VANGUARD, &SoccerbotBehavior::aligningToGoal, ROLE_VANGUARD, true},
        {4, ROLE_LINEBACKER, &SoccerbotBehavior::linebackerAtPosition, ROLE_VICE_VANGUARD_2, false},
        {4, ROLE_LINEBACKER, &SoccerbotBehavior::linebackerAtPosition, ROLE_NONE, true},
        {4, ROLE_LINEBACKER, &SoccerbotBehavior::linebackerAtPosition, ROLE_LINEBACKER, true},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        RankScene(scene, c.rank);
        behavior.lastRole = c.last;
        behavior.*c.flag = true;
        scene.NewStep(false);
        behavior.Strategy();
        EXPECT_EQ(behavior.myRole, c.role);
        EXPECT_EQ(behavior.*c.flag, c.kept) << "role " << c.role << " coming from role " << c.last;
    }
}

TEST(BehaviorRoles, RoleResetsClearWalkingAndSearch) {
    void (SoccerbotBehavior::*const resets[])() = {
        &SoccerbotBehavior::ResetVanguardStrategyData, &SoccerbotBehavior::ResetViceVanguard_1_StrategyData,
        &SoccerbotBehavior::ResetViceVanguard_2_StrategyData, &SoccerbotBehavior::ResetLinebackerStrategyData};
    for (auto reset : resets) {
        BehaviorScene scene;
        behavior.turnAngle = 25;
        behavior.SetSideStep(SIDE_STEP_LEFT);
        behavior.speedStrategy = SLOW_DOWN;
        behavior.walkDirection = WALK_BACKWARD;
        behavior.searchingBall = behavior.scanHead = behavior.turnForBall = true;
        behavior.headScanCount = 3;
        (behavior.*reset)();
        EXPECT_EQ(behavior.turnAngle, 0);
        EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
        EXPECT_FALSE(behavior.sideStepLeft || behavior.sideStepRight);
        EXPECT_EQ(behavior.speedStrategy, SPEED_UP);
        EXPECT_EQ(behavior.walkDirection, WALK_FORWARD);
        EXPECT_FALSE(behavior.searchingBall || behavior.scanHead || behavior.turnForBall);
        EXPECT_EQ(behavior.headScanCount, 16);
    }
    BehaviorScene scene;
    behavior.linebackerAtPosition = behavior.roleLocked = true;
    behavior.ResetLinebackerStrategyData();
    EXPECT_FALSE(behavior.linebackerAtPosition || behavior.roleLocked);
}

TEST(BehaviorRoles, LockedRoleIgnoresTheRanking) {
    BehaviorScene scene;
    scene.SeeBall(3, 0);  // rank 1: would be vanguard
    behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
    behavior.roleLocked = true;
    behavior.linebackerAtPosition = true;  // holding the post keeps the lock until a new step
    behavior.Strategy();
    EXPECT_EQ(behavior.myRole, ROLE_LINEBACKER);
}

TEST(BehaviorRoles, PlayersWithoutAJobStandStill) {
    BehaviorScene scene;
    RankScene(scene, 9);
    const std::string text = behavior.Strategy();
    EXPECT_EQ(behavior.myRole, ROLE_NONE);
    EXPECT_EQ(text, readData.AllStop());
}

}  // namespace
