// The defenders: the linebackers' posts, control area and clearing tests,
// the walk back to the post and the hold there, and the goalie's line.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "support/behavior_scene.h"

namespace {

// A landmark as it is put in view: distance in metres, bearing in degrees with positive to the
// left.
struct Sighting {
    VisionObject object;
    float distance, theta;
};

// The old posts. Numbers without a post of their own, here 0, 1, 10 and 11, fall back to (-7, 0).
TEST(BehaviorDefenders, LinebackerPosts) {
    struct Case {
        int number;
        double x, y;
    };
    // clang-format off
    const Case cases[] = {{2, -7, -3},  {3, -5, 0},      {4, -6, -1},    {5, -7, 1.5},
                          {6, -9, -1.5}, {7, -6, 1},      {8, -8.2, 2.2}, {9, -7.2, 2.2},
                          {1, -7, 0},    {10, -7, 0},     {11, -7, 0},    {0, -7, 0}};
    for (const Case& c : cases) {
        const FieldPoint post = LinebackerPost(c.number, false);
        // Exact comparison works while the posts are plain stored numbers; a computed post could
        // differ in the last bit.
        EXPECT_EQ(post.x, c.x) << "player " << c.number;
        EXPECT_EQ(post.y, c.y) << "player " << c.number;
    }
}

// The spread posts: every field player a post of its own, no two nearer
// than about 2 m, where the old ones put two robots on one spot.
TEST(BehaviorDefenders, SpreadLinebackerPosts) {
    // The players 10 and 11 now have their own rows, and only 0 and 1 still get (-7, 0). That
    // point is half a metre from the post of player 5, so the distance check below starts at
    // player 2.
    struct Case {
        int number;
        double x, y;
    };
    // clang-format off
    const Case cases[] = {{2, -4, 3.5},   {3, -5, 0},      {4, -6, -1.7},  {5, -7.5, 0},
                          {6, -9, -1.5},  {7, -6, 1.7},    {8, -8.2, 2.2}, {9, -8, -3.2},
                          {10, -7, 3.8},  {11, -4, -3.5},  {1, -7, 0},     {0, -7, 0}};
    // clang-format on
    for (const Case& c : cases) {
        const FieldPoint post = LinebackerPost(c.number, true);
        EXPECT_EQ(post.x, c.x) << "player " << c.number;
        EXPECT_EQ(post.y, c.y) << "player " << c.number;
    }
    for (int a = 2; a <= 11; ++a) {
        for (int b = a + 1; b <= 11; ++b) {
            const FieldPoint p = LinebackerPost(a, true), q = LinebackerPost(b, true);
            // The closest pairs set the limit: players 3 and 4 stand at (-5, 0) and (-6, -1.7), 1
            // m apart in depth and 1.7 m across, which is about 1.97 m. A post moved by a few
            // centimetres can break this.
            EXPECT_GT(std::hypot(p.x - q.x, p.y - q.y), 1.9) << "players " << a << " and " << b;
        }
    }
}

TEST(BehaviorDefenders, BearingsAndTurns) {
    struct Case {
        double mx, my, tx, ty;
        float bearing;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {0, 0, 1, 0, 0},     {0, 0, 1, 1, 45},      {0, 0, -1, 1, 135},
        {0, 0, -1, -1, -135}, {0, 0, -1, 0, -180},  {-6, 1.5, -9, -1.5, -135},
        {2, 3, 2, 8, 90},     {2, 3, 2, -1, -90},   {-7, 1, -7, -3, -90},
        {-7, -3, -7, -3, 90},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Bearings run counter-clockwise from the x axis, which points up the field. Two edges are
        // fixed here: straight back is -180 and not 180, which the tolerance would not forgive,
        // and a target equal to the robot's own place gives 90.
        EXPECT_NEAR(BearingToPoint(c.mx, c.my, c.tx, c.ty), c.bearing, 1e-3)
            << "(" << c.mx << "," << c.my << ") to (" << c.tx << "," << c.ty << ")";
    }
    // The turn is the bearing less the body angle, brought into the range above -180 up to 180. So
    // 170 less -170 is 340 and becomes -20, -135 less 180 is -315 and becomes 45, and exactly -180
    // comes out as 180.
    EXPECT_FLOAT_EQ(TurnToBearing(170, -170), -20);
    EXPECT_FLOAT_EQ(TurnToBearing(-170, 170), 20);
    EXPECT_FLOAT_EQ(TurnToBearing(-135, 180), 45);
    EXPECT_FLOAT_EQ(TurnToBearing(-180, 0), 180);
    EXPECT_FLOAT_EQ(TurnToBearing(30, 10), 20);
}

// Which landmarks are in view decides the rule. By an own flag the ball is in the area at 3.9 m
// and out at 4.0 m; with an own goal post 4 m away it is still in at 7 m. By the far end the
// distance from ball to landmark counts: a flag at 16 m with the ball 3 m along the same line
// leaves 13 m, which is cleared, while the ball at 1 m leaves 15 m and is in the area.
TEST(BehaviorDefenders, LinebackerControlAreaAndClearance) {
    struct Case {
        const char* what;
        TTeamIndex side;
        std::vector<Sighting> view;
        bool ballSeen;
        float ballDistance;
        bool inArea, cleared;
    };
    // clang-format off
    const Case cases[] = {
        {"own flag, ball 3.9 m", TI_LEFT, {{VO_F1L, 5, 30}}, true, 3.9f, true, false},
        {"own flag, ball 4.0 m", TI_LEFT, {{VO_F1L, 5, 30}}, true, 4.0f, false, false},
        {"right side, own flag", TI_RIGHT, {{VO_F2R, 5, 30}}, true, 3.9f, true, false},
        {"own goal near, ball 7 m", TI_LEFT, {{VO_G1L, 4, 30}}, true, 7, true, false},
        {"own goal near, ball 7.3 m", TI_LEFT, {{VO_G2L, 4, 30}}, true, 7.3f, false, false},
        {"6 m from the own goal", TI_LEFT, {{VO_G1L, 6, 30}, {VO_G2L, 4, 40}}, true, 7, false, false},
        {"far end only, all far", TI_LEFT, {{VO_F1R, 16, 0}, {VO_G2R, 15.5f, -5}}, true, 1, true, false},
        {"far end, ball 13 m from a flag", TI_LEFT, {{VO_F1R, 16, 0}}, true, 3, false, true},
        {"far end, robot 13.5 m from a flag", TI_LEFT, {{VO_G1R, 13.5f, 180}}, true, 1, false, false},
        {"right side, far end", TI_RIGHT, {{VO_G1L, 16, 0}}, true, 3, false, true},
        {"nothing in view", TI_LEFT, {}, true, 1, false, false},
        {"ball not seen", TI_LEFT, {{VO_F1L, 5, 30}}, false, 1, false, false},
        {"far end, ball not seen", TI_LEFT, {{VO_F1R, 16, 0}}, false, 3, false, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        BehaviorScene scene(4, c.side);
        for (const Sighting& s : c.view) scene.See(s.object, s.distance, s.theta);
        scene.Ball(c.ballSeen, c.ballDistance, 0);
        // The two answers are not opposites. Several rows are neither in the area nor cleared, and
        // a ball that is not seen is neither.
        EXPECT_EQ(behavior.IsBallInLinebackerControlArea(), c.inArea) << c.what;
        EXPECT_EQ(behavior.IsLinebackerBallCleared(), c.cleared) << c.what;
    }
}

// The walking requests a defender leaves, and whether it is at its post.
struct WalkRequest {
    float turn;
    WalkDirection direction;
    SpeedStrategy speed;
    HorizonMoveDirection side;
    // Compared with a value the caller passes in, since linebacker and goalie keep separate flags
    // for it.
    bool atPost;
};

// Checks the requests left in the global behavior, so it has to run right after the solution under
// test. The turn gets a tolerance because it may come from a computed bearing.
void ExpectWalkRequest(const WalkRequest& want, bool atPost, const char* what) {
    EXPECT_NEAR(behavior.turnAngle, want.turn, 1e-3) << what;
    EXPECT_EQ(behavior.walkDirection, want.direction) << what;
    EXPECT_EQ(behavior.speedStrategy, want.speed) << what;
    EXPECT_EQ(behavior.horizonMoveDirection, want.side) << what;
    EXPECT_EQ(atPost, want.atPost) << what;
}

struct ReturnCase {
    const char* what;
    int number;
    std::vector<Sighting> view;
    bool localized;
    double x, y;
    float body;
    WalkRequest expected;
    // Defaults to the old posts, so that only the spread rows need to name it.
    bool spread = false;  // the posts of the footing additions, not the old ones
};

// With the own goal in view the robot turns to its post and walks: from (-6, 1.5) to (-9, -1.5)
// the bearing is -135, and facing 180 the turn is 45. With the far end in view it turns back to
// face up the field, so body 10 gives -10, and covers the depth forwards or backwards. A spread
// post too far behind is the exception: there it turns round, 170 degrees in the row with body 10.
TEST(BehaviorDefenders, LinebackerWalksBackToItsPost) {
    // clang-format off
    const ReturnCase cases[] = {
        {"player 6 heads for (-9, -1.5)", 6, {{VO_G1L, 4, 10}}, true, -6, 1.5, 180,
         {45, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        {"player 11 heads for (-7, 0)", 11, {{VO_G1L, 4, 10}}, true, -6, 1.5, 180,
         {56.3099f, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        {"arrived", 6, {{VO_G1L, 4, 10}}, true, -9.2, -1.3, 180,
         {135, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, true}},
        {"lost, walks at the goal", 6, {{VO_G2L, 4, 12}}, false, 0, 0, 0,
         {12, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        {"post ahead", 6, {{VO_F1R, 12, 0}}, true, -10, -1.5, 0,
         {0, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        // Backing up it keeps facing up the field; the side-step is left as it was.
        {"post behind: backs up", 6, {{VO_F1R, 12, 0}}, true, -8, -1.5, 10,
         {-10, WALK_BACKWARD, SPEED_UP, SIDE_STEP_LEFT, false}},
        {"level with the post, y 2", 6, {{VO_F1R, 12, 0}}, true, -9.2, 2, 20,
         {-20, WALK_FORWARD, SPEED_UP, SIDE_STEP_RIGHT, false}},
        {"level with the post, y -2", 6, {{VO_F1R, 12, 0}}, true, -9.2, -2.5, -15,
         {15, WALK_FORWARD, SPEED_UP, SIDE_STEP_LEFT, false}},
        // Level with the post the side-step aims at the middle of the field,
        // wherever the post lies across it.
        {"player 9 level with its post", 9, {{VO_F1R, 12, 0}}, true, -7, 1, 0,
         {0, WALK_FORWARD, SPEED_UP, SIDE_STEP_RIGHT, false}},
        {"at the post facing the far end", 9, {{VO_F1R, 12, 0}}, true, -7, 2, 0,
         {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, true}},
        {"no landmark: turns to find one", 6, {}, true, -6, 0, 0,
         {30, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, false}},
        {"far end but far from the post's depth", 6, {{VO_F1R, 12, 0}}, true, -4, 0, 0,
         {30, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, false}},
        // Spread, 10 and 11 no longer share (-7, 0), nor 9 the spot next to 5.
        {"spread: player 11 heads for (-4, -3.5)", 11, {{VO_G1L, 4, 10}}, true, -6, 1.5, 180,
         {111.8014f, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}, true},
        {"spread: player 10 heads for (-7, 3.8)", 10, {{VO_G1L, 4, 10}}, true, -7, 1.5, 0,
         {90, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}, true},
        {"spread: player 9 at (-8, -3.2)", 9, {{VO_F1R, 12, 0}}, true, -8, -3, 0,
         {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, true}, true},
        // Spread, level with the post it steps onto the post, not to the
        // middle, marking time; it backs up to a post close behind without the
        // side-step it had, and turns round to one far behind and walks to it.
        {"spread: player 8 level with its post", 8, {{VO_F1R, 12, 0}}, true, -8.2, 1, 0,
         {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_LEFT, false}, true},
        {"spread: player 9 level with its post", 9, {{VO_F1R, 12, 0}}, true, -8, -5, 0,
         {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_LEFT, false}, true},
        {"spread: player 9 past its post", 9, {{VO_F1R, 12, 0}}, true, -8, -1, 0,
         {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_RIGHT, false}, true},
        {"spread: player 9 a metre in front of its post", 9, {{VO_F1R, 12, 0}}, true, -7, 2, 0,
         {0, WALK_BACKWARD, SPEED_UP, SIDE_STEP_NONE, false}, true},
        {"spread: player 9 two metres in front of its post", 9, {{VO_F1R, 12, 0}}, true, -6, -3.2, 10,
         {170, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}, true},
        {"post two metres behind: backs up", 6, {{VO_F1R, 12, 0}}, true, -7, -1.5, 10,
         {-10, WALK_BACKWARD, SPEED_UP, SIDE_STEP_LEFT, false}},
    };
    // clang-format on
    for (const ReturnCase& c : cases) {
        BehaviorScene scene(c.number);
        for (const Sighting& s : c.view) scene.See(s.object, s.distance, s.theta);
        if (c.localized) scene.Localize(c.x, c.y, c.body);
        behavior.keepOnFeet = c.spread;
        // A step left is set beforehand to tell the rows apart: those expecting SIDE_STEP_NONE
        // show that the solution clears it, while the old backing-up rows show that it is left
        // alone.
        behavior.SetSideStep(SIDE_STEP_LEFT);
        // No row expects -99, so a path that forgets to set the turn is caught.
        behavior.turnAngle = -99;
        behavior.LinebackerBackToPositionSolution();
        ExpectWalkRequest(c.expected, behavior.linebackerAtPosition, c.what);
    }
}

// The depth still to go is postX less myX. From -7 a post at -6.6 or -7.4 is level, and one at
// -7.5 already means backing up. A metre behind is still backed up to; from 1.1 m on the robot
// turns round, but only if turnForFarPost is set. Without it a post 4 m behind is backed up to as
// well.
TEST(BehaviorDefenders, LinebackerDepthMoves) {
    struct Case {
        double myX, postX;
        bool turnForFarPost;
        DepthMove move;
    };
    // clang-format off
    const Case cases[] = {
        {-7, -5, true, DEPTH_WALK_TO_POST},   {-7, -5, false, DEPTH_WALK_TO_POST},
        {-7, -6.6, true, DEPTH_LEVEL},        {-7, -7.4, false, DEPTH_LEVEL},   {-7, -7.5, true, DEPTH_BACK_UP},
        {-7, -8, true, DEPTH_BACK_UP},        {-7, -8.1, true, DEPTH_TURN_TO_POST},
        {-4, -8, true, DEPTH_TURN_TO_POST},   {-4, -8, false, DEPTH_BACK_UP},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(LinebackerDepthMove(c.myX, c.postX, c.turnForFarPost), c.move)
            << "at " << c.myX << ", post at " << c.postX << (c.turnForFarPost ? ", turning" : "");
    }
}

// A turn of 15 degrees to either side keeps the speed and one of 16 takes it away. The slow-down
// comes from the action, not from the walk back itself: the same place and post with a turn of 45
// give SPEED_UP when LinebackerBackToPositionSolution is called alone.
TEST(BehaviorDefenders, LinebackerSlowsDownForATurnOnItsWayBack) {
    struct Case {
        VisionObject post;
        float postAngle;
        bool localized;
        float turn;
        SpeedStrategy speed;
    };
    // Lost, it walks at the first own post it sees; localized, it turns
    // towards its post at (-9, -1.5), 45 degrees off from (-6, 1.5) facing -x.
    const Case cases[] = {
        {VO_G2L, 12, false, 12, SPEED_UP},    {VO_G2L, 15, false, 15, SPEED_UP},   {VO_G2L, 16, false, 16, SLOW_DOWN},
        {VO_G1L, -16, false, -16, SLOW_DOWN}, {VO_G1L, -15, false, -15, SPEED_UP}, {VO_G1L, 10, true, 45, SLOW_DOWN},
    };
    for (const Case& c : cases) {
        BehaviorScene scene(6);
        scene.See(c.post, 4, c.postAngle);
        if (c.localized) scene.Localize(-6, 1.5, 180);
        behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
        scene.NewStep();
        behavior.LinebackerAction();
        // The role is locked while the robot is on its way back.
        EXPECT_TRUE(behavior.roleLocked);
        EXPECT_NEAR(behavior.turnAngle, c.turn, 1e-3) << "own post at " << c.postAngle;
        EXPECT_EQ(behavior.speedStrategy, c.speed) << "own post at " << c.postAngle;
    }
}

// A localized robot keeps facing up the field and follows the ball sideways: body 20 asks for a
// turn of -20, and the ball at 30 for a step left. A body angle of 5 is left as it is, and a ball
// at 8 degrees asks for no step. Without a position it turns to the ball instead and does not
// step.
TEST(BehaviorDefenders, LinebackerHoldingItsPostShadowsTheBall) {
    struct Case {
        bool localized;
        float body;
        bool ballSeen;
        float ballAngle;
        float turn;
        HorizonMoveDirection side;
        bool scanHead;
    };
    // clang-format off
    const Case cases[] = {
        {true, 20, true, 30, -20, SIDE_STEP_LEFT, false},
        {true, 5, true, -30, 0, SIDE_STEP_RIGHT, false},
        {true, -15, true, 8, 15, SIDE_STEP_NONE, false},
        {false, 0, true, 30, 30, SIDE_STEP_NONE, false},
        {false, 0, false, 12, 12, SIDE_STEP_NONE, true},  // last bearing kept, head sweeps
    };
    // clang-format on
    for (const Case& c : cases) {
        BehaviorScene scene(4);
        scene.See(VO_F1L, 12, 40);  // own half, ball beyond the control area
        scene.Ball(c.ballSeen, 5, c.ballAngle);
        if (c.localized) scene.Localize(-6, -1, c.body);
        behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
        // The robot is put straight into the holding state, at its post with the role locked, so
        // the action does not start with the walk back.
        behavior.linebackerAtPosition = true;
        behavior.roleLocked = true;
        scene.NewStep();
        behavior.LinebackerAction();
        EXPECT_EQ(behavior.turnAngle, c.turn) << "ball at " << c.ballAngle;
        EXPECT_EQ(behavior.horizonMoveDirection, c.side) << "ball at " << c.ballAngle;
        EXPECT_EQ(behavior.scanHead, c.scanHead) << "ball at " << c.ballAngle;
        // Seeing the ball releases the role; while the ball is out of sight the lock stays.
        EXPECT_EQ(behavior.roleLocked, !c.ballSeen);
        EXPECT_EQ(behavior.walkDirection, WALK_FORWARD);
        EXPECT_EQ(behavior.speedStrategy, SLOW_DOWN);
    }
}

// The leash stops only a step that leads farther away from the post. The step back stays possible
// at any distance, or a robot that got too far out could not follow the ball back.
TEST(BehaviorDefenders, TheShadowingSideStepStaysNearThePost) {
    struct Case {
        const char* what;
        double myY, postY;
        HorizonMoveDirection asked, step;
    };
    // Both offsets are taken from kShadowLeash, so the rows stay on their side of the limit when
    // the leash is changed.
    const double beyond = kShadowLeash + 0.1, within = kShadowLeash - 0.1;
    // clang-format off
    const Case cases[] = {
        {"on the post, to the left", 1, 1, SIDE_STEP_LEFT, SIDE_STEP_LEFT},
        {"on the post, to the right", 1, 1, SIDE_STEP_RIGHT, SIDE_STEP_RIGHT},
        {"left of it within the leash, further left", 1 + within, 1, SIDE_STEP_LEFT, SIDE_STEP_LEFT},
        {"left of it beyond the leash, further left", 1 + beyond, 1, SIDE_STEP_LEFT, SIDE_STEP_NONE},
        {"left of it beyond the leash, back to the right", 1 + beyond, 1, SIDE_STEP_RIGHT, SIDE_STEP_RIGHT},
        {"right of it beyond the leash, further right", -2 - beyond, -2, SIDE_STEP_RIGHT, SIDE_STEP_NONE},
        {"right of it beyond the leash, back to the left", -2 - beyond, -2, SIDE_STEP_LEFT, SIDE_STEP_LEFT},
        {"no step asked", 1 + beyond, 1, SIDE_STEP_NONE, SIDE_STEP_NONE},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(ShadowStepOnLeash(c.myY, c.postY, c.asked), c.step) << c.what;
}

TEST(BehaviorDefenders, LinebackerShadowsTheBallOnlyNearItsPost) {
    // Number 4 holds at (-6, -1.7); it stands well left of it, the ball far
    // to its left: it stays, and the baseline steps on after the ball.
    for (const bool baseline : {false, true}) {
        BehaviorScene scene(4);
        scene.See(VO_F1L, 12, 40);
        scene.Ball(true, 5, 40);
        // Stands 0.3 m past the leash to the left, whatever its length. Facing straight up the
        // field with the ball at 40 degrees it is asked to step left, which is the step the leash
        // has to stop.
        scene.Localize(-6, -1.7 + kShadowLeash + 0.3, 0);
        behavior.keepOnFeet = !baseline;
        behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
        behavior.linebackerAtPosition = true;
        behavior.roleLocked = true;
        scene.NewStep();
        behavior.LinebackerAction();
        EXPECT_EQ(behavior.horizonMoveDirection, baseline ? SIDE_STEP_LEFT : SIDE_STEP_NONE)
            << (baseline ? "baseline" : "keeping on its feet");
    }
}

// The two rules part when the robot is between the middle and its post: at y 1 with the post at
// 2.2 the new one steps left onto the post, the old one right towards the middle. At y 3 both step
// right. The old rule looks only at the sign of the robot's own y.
TEST(BehaviorDefenders, LevelWithThePostTheSideStepGoesOntoIt) {
    struct Case {
        double myY, postY;
        bool toThePost;
        HorizonMoveDirection side;
    };
    // clang-format off
    const Case cases[] = {
        {1, 2.2, true, SIDE_STEP_LEFT},    {3, 2.2, true, SIDE_STEP_RIGHT},  {-1, -3.2, true, SIDE_STEP_RIGHT},
        {-4, -3.2, true, SIDE_STEP_LEFT},  {-1, 2.2, true, SIDE_STEP_LEFT},  {1, -3.2, true, SIDE_STEP_RIGHT},
        // The old rule: towards the middle, wherever the post.
        {1, 2.2, false, SIDE_STEP_RIGHT},  {-1, -3.2, false, SIDE_STEP_LEFT}, {3, 2.2, false, SIDE_STEP_RIGHT},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(SideStepToPost(c.myY, c.postY, c.toThePost), c.side)
            << "at y " << c.myY << ", post at " << c.postY << (c.toThePost ? "" : ", old rule");
    }
}

// One scene runs through three stages, each starting from the state the one before has left, so
// their order matters.
TEST(BehaviorDefenders, LinebackerAttacksUntilTheBallIsCleared) {
    BehaviorScene scene(4);
    scene.See(VO_F1L, 5, 40);
    // 2 m with an own flag in view is inside the control area, which starts the attack even though
    // the robot was holding its post with the role locked.
    scene.SeeBall(2, -10);
    behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
    behavior.roleLocked = true;
    behavior.linebackerAtPosition = true;
    behavior.LinebackerAction();
    EXPECT_TRUE(behavior.linebackerAttacking);
    EXPECT_FALSE(behavior.roleLocked || behavior.linebackerAtPosition);

    // Out of its area but not yet towards the opponents: keeps attacking.
    scene.SeeBall(6, -10);
    // At 6 m the ball is outside the area but no far landmark says that it is cleared. Starting
    // and ending the attack on different tests keeps the robot from switching back and forth at
    // the edge of its area.
    behavior.LinebackerAction();
    EXPECT_TRUE(behavior.linebackerAttacking);

    // Cleared: the ball is near the far end.
    scene.Unsee(VO_F1L);
    // The ball is still at 6 m and -10 degrees, on the same line as this flag at 16 m, so it is 10
    // m from the flag. The own flag has to be out of view first for the far end to decide.
    scene.See(VO_F1R, 16, -10);
    scene.NewStep();
    behavior.LinebackerAction();
    EXPECT_FALSE(behavior.linebackerAttacking);
    EXPECT_TRUE(behavior.roleLocked);  // walking back to its post
}

// In our half every linebacker whose area the ball is in attacks it: with
// four teammates in view nearer the ball the attack is theirs, and this one
// goes back to its post (the baseline attacks on). The goalkeeper in view
// is not one of them.
TEST(BehaviorDefenders, LinebackerLeavesTheBallToFourTeammatesNearerIt) {
    // Runs the same scene with and without the rule; in the baseline the number of teammates must
    // make no difference.
    for (bool baseline : {false, true}) {
        BehaviorScene scene(9);
        behavior.keepOnFeet = !baseline;
        scene.See(VO_F1L, 5, 40);
        scene.SeeBall(3, 0);
        behavior.myRole = behavior.lastRole = ROLE_LINEBACKER;
        scene.SeeTeammate(7, 1.0f, 0);
        scene.SeeTeammate(8, 2.0f, 5);
        scene.SeeTeammate(10, 2.5f, -5);
        // The goalkeeper is about 1.5 m from the ball and so nearer than this robot at 3 m, but it
        // leaves the count at three.
        scene.SeeTeammate(1, 1.5f, -10);
        behavior.LinebackerAction();
        EXPECT_TRUE(behavior.linebackerAttacking) << "three and the goalkeeper, baseline " << baseline;
        // The fourth field player is about 1 m from the ball. It is added to the running attack,
        // so this also shows that an attack already begun is given up.
        scene.SeeTeammate(11, 2.8f, 20);
        behavior.LinebackerAction();
        // Attacking is expected to equal the baseline flag: true without the rule, false with it.
        EXPECT_EQ(behavior.linebackerAttacking, baseline) << "four, baseline " << baseline;
    }
}

TEST(BehaviorDefenders, GoalieKeepsTheMiddleOfItsLine) {
    struct Case {
        const char* what;
        double x, y;
        float body;
        WalkRequest expected;
    };
    // clang-format off
    const Case cases[] = {
        {"at the post", -10.4, 0.1, 5, {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, true}},
        {"left of the middle", -10.4, 0.3, 5, {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_RIGHT, false}},
        {"right of the middle", -10.4, -0.3, 5, {0, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_LEFT, false}},
        {"behind the line", -11, 0, 0, {0, WALK_FORWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        {"in front of the line", -9, 0, 0, {0, WALK_BACKWARD, SPEED_UP, SIDE_STEP_NONE, false}},
        {"facing away: turn first", -9, 0.5, 30, {-30, WALK_FORWARD, SLOW_DOWN, SIDE_STEP_NONE, false}},
    };
    // clang-format on
    for (const Case& c : cases) {
        BehaviorScene scene(1);
        scene.Localize(c.x, c.y, c.body);
        behavior.turnAngle = -99;
        // Turn and head sweep start from values the solution has to replace, so a localized goalie
        // is seen to stop the sweep itself.
        behavior.scanHead = true;
        behavior.GoalieBackToPositionSolution();
        ExpectWalkRequest(c.expected, behavior.goalieAtPosition, c.what);
        EXPECT_FALSE(behavior.scanHead) << c.what;
    }

    // Without a position the goalie cannot tell where its line is: it asks for the head sweep and
    // leaves the turn as it was.
    BehaviorScene lost(1);
    behavior.turnAngle = -99;
    behavior.GoalieBackToPositionSolution();
    EXPECT_TRUE(behavior.scanHead);
    EXPECT_EQ(behavior.turnAngle, -99);
}

TEST(BehaviorDefenders, GoalieFacesTheBallAndAttacksItInThePenaltyArea) {
    BehaviorScene scene(1);
    behavior.myRole = behavior.lastRole = ROLE_GOALIE;
    scene.Localize(-10.4, 0.1, 5);
    scene.SeeBall(4, 20);
    scene.NewStep();
    std::string reply = behavior.GoalieStrategy();
    EXPECT_TRUE(behavior.goalieAtPosition);
    // The walk back alone would leave a turn of 0 at this place, as in the first row of the test
    // above; at its post the strategy turns the goalie to the ball instead.
    EXPECT_EQ(behavior.turnAngle, 20);
    EXPECT_FALSE(behavior.scanHead);
    EXPECT_EQ(reply.find("(say"), std::string::npos);  // the goalie says nothing

    scene.See(VO_G2L, 1, -60);  // an own post in view: the ball counts as in our area
    scene.SeeBall(1, -30);
    reply = behavior.GoalieStrategy();
    // Attacking gives up the post, and the robot walks forward, turning by the ball's bearing.
    EXPECT_FALSE(behavior.goalieAtPosition);
    EXPECT_EQ(behavior.turnAngle, -30);
    EXPECT_EQ(behavior.walkDirection, WALK_FORWARD);
}

}  // namespace
