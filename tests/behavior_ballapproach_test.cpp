// The ball approach shared by the roles: the side-step from the landmarks,
// the line-up with the goal, the slow-downs, the head sweep and the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "behavior/agentstrategy.h"
#include "support/behavior_scene.h"

namespace {

struct Sighting {
    VisionObject object;
    float theta;
};

TEST(BehaviorBallApproach, SideStepFromTheLandmarksInView) {
    struct Case {
        TTeamIndex side;
        std::vector<Sighting> view;
        HorizonMoveDirection expected;
    };
    const Case cases[] = {
        {TI_LEFT, {{VO_F1R, 20}}, SIDE_STEP_LEFT},
        {TI_RIGHT, {{VO_F1R, 20}}, SIDE_STEP_RIGHT},  // the right team sees the field turned round
        {TI_LEFT, {{VO_F2R, -20}}, SIDE_STEP_RIGHT},
        {TI_LEFT, {{VO_G1R, 5}}, SIDE_STEP_LEFT},
        {TI_LEFT, {{VO_G2R, 5}}, SIDE_STEP_RIGHT},
        // Both of a pair: the one further off the view centre decides.
        {TI_LEFT, {{VO_F1R, 30}, {VO_F2R, -10}}, SIDE_STEP_RIGHT},
        {TI_LEFT, {{VO_F1R, 5}, {VO_F2R, -20}}, SIDE_STEP_LEFT},
        {TI_LEFT, {{VO_G1L, 40}, {VO_G2L, -10}}, SIDE_STEP_RIGHT},
        {TI_LEFT, {{VO_G1L, -5}, {VO_G2L, -30}}, SIDE_STEP_LEFT},
        {TI_RIGHT, {{VO_G1L, 40}, {VO_G2L, -10}}, SIDE_STEP_LEFT},
        {TI_LEFT, {{VO_F1L, 0}}, SIDE_STEP_LEFT},
        {TI_LEFT, {{VO_G2L, 0}}, SIDE_STEP_RIGHT},
        // A single goal post outranks a pair of corner flags of the same end,
        // and the right end outranks the left.
        {TI_LEFT, {{VO_F1R, 30}, {VO_F2R, -10}, {VO_G1R, 0}}, SIDE_STEP_LEFT},
        {TI_LEFT, {{VO_F2R, 0}, {VO_F1L, 0}}, SIDE_STEP_RIGHT},
        {TI_LEFT, {}, SIDE_STEP_NONE},
        {TI_NONE, {{VO_F1R, 20}}, SIDE_STEP_NONE},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        BehaviorScene scene(7, c.side);
        for (const Sighting& s : c.view) scene.See(s.object, 5, s.theta);
        EXPECT_EQ(behavior.GetHorizonMoveDirection(), c.expected) << "case " << i;
    }
}

// The opponent goal in view at 3 m but not lined up: the posts are too near
// the view centre for CanAttackOppGoal.
void GoalAheadNotLinedUp(BehaviorScene& scene, float leftPost, float rightPost) {
    scene.See(VO_G1R, 3, leftPost);
    scene.See(VO_G2R, 3, rightPost);
}

TEST(BehaviorBallApproach, AtTheBallTheSideStepChangesOnlyWithANewStep) {
    BehaviorScene scene;
    scene.SeeBall(0.2f, 0);
    GoalAheadNotLinedUp(scene, 4, -6);
    scene.NewStep();
    behavior.WalkSolutions();
    EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_LEFT);
    EXPECT_TRUE(behavior.sideStepLeft);
    EXPECT_FALSE(behavior.aligningToGoal);  // the goal is in view

    // The view now calls for the other side, but the step has not ended.
    GoalAheadNotLinedUp(scene, 8, -2);
    scene.NewStep(false);
    for (int i = 0; i < 4; ++i) {
        behavior.WalkSolutions();
        EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);
        EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_LEFT);
    }
    scene.NewStep();
    behavior.WalkSolutions();
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_RIGHT);
    EXPECT_TRUE(behavior.sideStepRight && !behavior.sideStepLeft);
}

TEST(BehaviorBallApproach, WithoutTheGoalInViewTheTurnCueChoosesTheSide) {
    struct Case {
        std::vector<Sighting> view;
        HorizonMoveDirection expected;
    };
    const Case cases[] = {
        {{}, SIDE_STEP_LEFT},  // no cue at all counts as clockwise
        {{{VO_F2R, 10}}, SIDE_STEP_RIGHT},
        {{{VO_F1L, 10}, {VO_F2L, -40}}, SIDE_STEP_LEFT},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(0.2f, 0);
        for (const Sighting& s : c.view) scene.See(s.object, 5, s.theta);
        scene.NewStep();
        behavior.WalkSolutions();
        EXPECT_TRUE(behavior.aligningToGoal);
        EXPECT_TRUE(behavior.alignDirectionChosen);
        EXPECT_EQ(behavior.horizonMoveDirection, c.expected) << c.view.size() << " landmarks";
    }
}

TEST(BehaviorBallApproach, TheBallIsNearWithinThirtyFiveCentimetres) {
    // Near the ball and not lined up the vanguard marks time and steps
    // round it, and with the goal out of view it starts the line-up; farther
    // off it walks at the ball.
    struct Case {
        float ballDistance;
        bool goalInView;
        SpeedStrategy speed;
        HorizonMoveDirection side;
        bool aligning;
    };
    const Case cases[] = {
        {0.2f, true, SLOW_DOWN, SIDE_STEP_LEFT, false},  {0.34f, true, SLOW_DOWN, SIDE_STEP_LEFT, false},
        {0.36f, true, SPEED_UP, SIDE_STEP_NONE, false},  {0.45f, true, SPEED_UP, SIDE_STEP_NONE, false},
        {0.34f, false, SLOW_DOWN, SIDE_STEP_LEFT, true}, {0.36f, false, SPEED_UP, SIDE_STEP_NONE, false},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(c.ballDistance, 0);
        if (c.goalInView) GoalAheadNotLinedUp(scene, 4, -6);
        scene.NewStep();
        behavior.WalkSolutions();
        EXPECT_EQ(behavior.speedStrategy, c.speed) << c.ballDistance << (c.goalInView ? " goal in view" : "");
        EXPECT_EQ(behavior.horizonMoveDirection, c.side) << c.ballDistance << (c.goalInView ? " goal in view" : "");
        EXPECT_EQ(behavior.aligningToGoal, c.aligning) << c.ballDistance << (c.goalInView ? " goal in view" : "");
    }
}

TEST(BehaviorBallApproach, AlignmentEndsOnceTheGoalCanBeAttacked) {
    BehaviorScene scene;
    scene.SeeBall(0.2f, 0);
    scene.NewStep();
    behavior.WalkSolutions();
    ASSERT_TRUE(behavior.aligningToGoal);
    // Both posts well apart on either side of the ball: lined up.
    scene.See(VO_G1R, 5, 15);
    scene.See(VO_G2R, 5, -15);
    scene.NewStep(false);
    behavior.WalkSolutions();
    EXPECT_FALSE(behavior.aligningToGoal || behavior.alignDirectionChosen);
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
    EXPECT_EQ(behavior.speedStrategy, SPEED_UP);  // walk through the ball
}

TEST(BehaviorBallApproach, SlowDownsForSetPiecesTurnsAndTheGoalie) {
    struct Case {
        const char* what;
        TPlayMode mode;
        float ballDistance, ballAngle;
        bool newStep;
        float goalieToBall;  // < 0: goalie not in view
        SpeedStrategy expected;
    };
    const Case cases[] = {
        {"their kick-in, 0.5 m", PM_THEIR_KICK_IN, 0.5f, 0, true, -1, SLOW_DOWN},
        {"their kick-in, between steps", PM_THEIR_KICK_IN, 0.5f, 0, false, -1, SPEED_UP},
        {"their kick-in, 0.25 m", PM_THEIR_KICK_IN, 0.25f, 0, true, -1, SPEED_UP},
        {"their corner, 0.32 m", PM_THEIR_CORNER_KICK, 0.32f, 0, true, -1, SLOW_DOWN},
        {"their free kick, 0.9 m", PM_THEIR_FREE_KICK, 0.9f, 0, true, -1, SLOW_DOWN},
        {"their free kick, 0.97 m", PM_THEIR_FREE_KICK, 0.97f, 0, true, -1, SLOW_DOWN},
        {"their goal kick, 1.03 m", PM_THEIR_GOAL_KICK, 1.03f, 0, true, -1, SPEED_UP},
        {"their kick-off is no set piece", PM_THEIR_KICK_OFF, 0.5f, 0, true, -1, SPEED_UP},
        {"play on, 0.5 m", PM_PLAY_ON, 0.5f, 0, true, -1, SPEED_UP},
        {"ball 20 degrees off", PM_PLAY_ON, 2, 20, false, -1, SLOW_DOWN},
        {"ball 15 degrees off", PM_PLAY_ON, 2, 15, false, -1, SPEED_UP},
        {"goalie at the ball", PM_PLAY_ON, 0.9f, 0, true, 0.3f, SLOW_DOWN},
        {"goalie 0.75 m from the ball", PM_PLAY_ON, 0.9f, 0, true, 0.75f, SLOW_DOWN},
        {"goalie 0.85 m from the ball", PM_PLAY_ON, 0.9f, 0, true, 0.85f, SPEED_UP},
        {"goalie 1 m from the ball", PM_PLAY_ON, 0.9f, 0, true, 1.0f, SPEED_UP},
        {"goalie at the ball, 0.97 m", PM_PLAY_ON, 0.97f, 0, true, 0.3f, SLOW_DOWN},
        {"goalie at the ball, 1.03 m", PM_PLAY_ON, 1.03f, 0, true, 0.3f, SPEED_UP},
        {"goalie at the ball, between steps", PM_PLAY_ON, 0.9f, 0, false, 0.3f, SPEED_UP},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        wm.gameMode = c.mode;
        scene.SeeBall(c.ballDistance, c.ballAngle);
        // Lined up with the goal, so nothing else slows the approach.
        scene.See(VO_G1R, 5, c.ballAngle + 15);
        scene.See(VO_G2R, 5, c.ballAngle - 15);
        if (c.goalieToBall >= 0) scene.SeeTeammate(1, c.ballDistance + c.goalieToBall, c.ballAngle);
        scene.NewStep(c.newStep);
        behavior.WalkSolutions();
        EXPECT_EQ(behavior.speedStrategy, c.expected) << c.what;
    }
}

// One cycle of the head as the walk drives it: the sweep advances while
// scanHead is set, otherwise the head looks ahead.
void HeadCycle() {
    if (behavior.scanHead) {
        behavior.CalculateTurnHeadAngle();
    } else {
        behavior.headTurnAngle = 0;
    }
}

TEST(BehaviorBallApproach, HeadSweepLengthAndPath) {
    struct Case {
        int startCount;
        int calls;
    };
    const Case cases[] = {{16, 105}, {0, 121}};
    for (const Case& c : cases) {
        BehaviorScene scene;
        behavior.headScanCount = c.startCount;
        behavior.scanHead = true;
        std::vector<float> path;
        while (behavior.scanHead && path.size() < 1000) {
            behavior.CalculateTurnHeadAngle();
            path.push_back(behavior.headTurnAngle);
        }
        EXPECT_EQ(int(path.size()), c.calls) << "from count " << c.startCount;
        EXPECT_TRUE(behavior.headScanDone);
        if (c.startCount == 16) {
            EXPECT_EQ(path[17], 126);  // out to the left
            EXPECT_EQ(*std::max_element(path.begin(), path.end()), 126);
            EXPECT_EQ(*std::min_element(path.begin(), path.end()), -119);
            EXPECT_EQ(path[52], -119);
            EXPECT_EQ(path[87], 126);
            EXPECT_EQ(path.back(), 7);
        }
        // The direction is not reset: the next scan starts turning right.
        EXPECT_TRUE(behavior.headSweepDecreasing);
        EXPECT_FALSE(behavior.headSweepIncreasing);
    }
}

TEST(BehaviorBallApproach, LostBallWithTheGoalInView) {
    BehaviorScene scene;
    GoalAheadNotLinedUp(scene, 4, -6);
    scene.LoseBall(0.2f, 0);  // lost right at the robot's feet
    int cycles = 0;
    for (; cycles < 200; ++cycles) {
        scene.NewStep(cycles % 5 == 4);
        behavior.WalkSolutions();
        EXPECT_FALSE(behavior.aligningToGoal);
        if (behavior.turnAngle == 30) break;
        EXPECT_TRUE(behavior.scanHead) << "cycle " << cycles;
        HeadCycle();
    }
    // The head swept the whole scan first, then the robot turns left on the spot.
    EXPECT_EQ(cycles, 105);
    EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);

    scene.SeeBall(1, -20);
    behavior.WalkSolutions();
    EXPECT_EQ(behavior.turnAngle, -20);
    EXPECT_FALSE(behavior.scanHead || behavior.searchingBall);
    EXPECT_EQ(behavior.headScanCount, 0);
}

TEST(BehaviorBallApproach, SupporterSearchSweepsThenTurns) {
    BehaviorScene scene;
    int cycles = 0;
    while (!behavior.turnForBall && cycles < 300) {
        behavior.FindBall();
        EXPECT_TRUE(behavior.searchingBall);
        HeadCycle();
        ++cycles;
    }
    // The sweep ends on its 105th cycle; the next search cycle turns.
    EXPECT_EQ(cycles, 106);
    EXPECT_TRUE(behavior.searchByTurning);
    EXPECT_FALSE(behavior.scanHead || behavior.searchByHead);

    behavior.ClearFindBallData();
    EXPECT_FALSE(behavior.searchingBall || behavior.turnForBall || behavior.searchByTurning);
    EXPECT_EQ(behavior.headScanCount, 16);
}

TEST(BehaviorBallApproach, DecisionFollowsRoleAndFalls) {
    struct Case {
        Role role;
        bool falling, fallen;
        bool gyroBusy;
        ActionState expected;
    };
    const Case cases[] = {
        {ROLE_VANGUARD, false, false, false, ACTION_HANDLE_BALL},
        {ROLE_LINEBACKER, false, false, false, ACTION_ROLE},
        {ROLE_GOALIE, false, false, false, ACTION_ROLE},
        {ROLE_VANGUARD, true, false, true, ACTION_FALLING},    // still moving: not down yet
        {ROLE_VANGUARD, true, false, false, ACTION_STAND_UP},  // come to rest on the ground
        {ROLE_VICE_VANGUARD_1, false, true, false, ACTION_STAND_UP},
    };
    for (const Case& c : cases) {
        BehaviorScene scene;
        behavior.myRole = c.role;
        behavior.isFalling = c.falling;
        behavior.isFallen = c.fallen;
        if (c.gyroBusy) wm.gyrAverage = Vector3(200, 0, 0);
        behavior.BehaviorDecision();
        EXPECT_EQ(behavior.actionState, c.expected) << "role " << c.role;
        if (c.expected == ACTION_STAND_UP) {
            EXPECT_FALSE(behavior.isFalling);
        }
    }
}

}  // namespace
