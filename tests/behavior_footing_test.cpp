// Keeping on its feet: the crowd advice and the get-up choice as pure
// functions, then the walk, the fall watch and the get-up that use them,
// each against the same situation played with --baseline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "behavior/agentstrategy.h"
#include "behavior/footing.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "support/behavior_scene.h"
#include "tests/support/motion_support.h"

namespace {

// As a path length it sets no limit to how far ahead robots matter; as a gyro rate or a reported
// position it is bad input.
constexpr float kInf = std::numeric_limits<float>::infinity();
// Stands for a failed measurement. Comparisons with it come out false, so the tables use it to pin
// down that a sighting or reading that is not a number counts as absent and never triggers a
// reaction.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each entry reads bearing in degrees (positive to the left, 180 behind), distance in metres,
// teammate, down, shirt number; fields left off the end keep their defaults. The entries keep
// their order. Nothing checks the list against the room in nearby.robots, so a list must be short
// enough to fit, and the count must start at zero.
NearbyRobots Robots(std::initializer_list<NearbyRobot> list) {
    NearbyRobots nearby;
    for (const NearbyRobot& r : list) nearby.robots[nearby.count++] = r;
    return nearby;
}

// The rows close in on each limit from both sides. At 0.7 m a robot 20 degrees off still matters
// and one 40 degrees off does not, while at 0.45 m the one at 40 degrees does. The side-step goes
// away from the robot: a positive bearing is to the left, so it gives a step to the right.
TEST(CrowdAdvice, MarkTimeAndStepAwayCloseAheadOnlyStepAwayFartherOut) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        WalkDirection direction;
        // How far ahead the robot means to walk. With 0.35 m to go, a robot 0.4 m ahead is past
        // the end and gives no advice, although the same robot on an endless path would.
        float pathLength;
        bool slowDown;
        HorizonMoveDirection sideStep;
    } cases[] = {
        {"nobody", Robots({}), WALK_FORWARD, kInf, false, SIDE_STEP_NONE},
        {"close, a little left", Robots({{10, 0.4f, true}}), WALK_FORWARD, kInf, true, SIDE_STEP_RIGHT},
        {"close, a little right", Robots({{-10, 0.4f, false}}), WALK_FORWARD, kInf, true, SIDE_STEP_LEFT},
        {"close, wide to the left", Robots({{40, 0.45f, false}}), WALK_FORWARD, kInf, true, SIDE_STEP_RIGHT},
        {"close, off to the side", Robots({{60, 0.3f, false}}), WALK_FORWARD, kInf, false, SIDE_STEP_NONE},
        {"farther, ahead", Robots({{20, 0.7f, true}}), WALK_FORWARD, kInf, false, SIDE_STEP_RIGHT},
        {"farther, wide", Robots({{40, 0.7f, true}}), WALK_FORWARD, kInf, false, SIDE_STEP_NONE},
        {"far", Robots({{0, 1.5f, false}}), WALK_FORWARD, kInf, false, SIDE_STEP_NONE},
        {"walking backwards", Robots({{0, 0.3f, false}}), WALK_BACKWARD, kInf, false, SIDE_STEP_NONE},
        {"beyond the path", Robots({{0, 0.4f, false}}), WALK_FORWARD, 0.35f, false, SIDE_STEP_NONE},
        {"the nearest decides the side", Robots({{20, 0.8f, true}, {-5, 0.45f, false}}), WALK_FORWARD, kInf, true,
         SIDE_STEP_LEFT},
    };
    // In the last row the robot listed first, at 20 degrees and 0.8 m, would ask for a step to the
    // right. The second, at -5 degrees and 0.45 m, is nearer and wins with a step to the left, so
    // the order of the list does not decide.
    for (const auto& c : cases) {
        const CrowdAdvice advice = AdviseAboutCrowd(c.nearby, c.direction, c.pathLength);
        EXPECT_EQ(advice.slowDown, c.slowDown) << c.name;
        EXPECT_EQ(advice.sideStep, c.sideStep) << c.name;
    }
}

// Bearing plays no part, so an opponent behind the shoulder counts like one ahead. Teammates are
// passed over rather than ending the search: in the fifth row the opponent at 2.9 m still counts
// behind a teammate at 0.5 m.
TEST(CrowdBand, OpponentsAboutWithinThreeMetres) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        bool about;
    } cases[] = {
        {"nobody", Robots({}), false},
        {"an opponent 2.5 m off, behind the shoulder", Robots({{100, 2.5f, false}}), true},
        {"an opponent 3.5 m off", Robots({{0, 3.5f, false}}), false},
        {"a teammate close", Robots({{0, 0.5f, true}}), false},
        {"a teammate and an opponent", Robots({{0, 0.5f, true}, {-20, 2.9f, false}}), true},
        {"a distance not a number", Robots({{0, kNaN, false}}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(AreOpponentsAbout(c.nearby), c.about) << c.name;
}

// The ball 1.1 m straight ahead; teammates 0.6 m and 0.8 m ahead are nearer
// to it, an opponent 1.3 m ahead is at it.
TEST(CrowdAtTheBall, OneTooManyOfATeamAtABallAnOpponentContests) {
    // With the ball at 1.1 m the first teammate is 0.5 m from it, the second about 0.34 m and the
    // opponent 0.2 m. All are thus nearer to the ball than the player, who comes third.
    const NearbyRobot mate1{0, 0.6f, true}, mate2{10, 0.8f, true}, opponent{0, 1.3f, false};
    // The far opponent is 1.4 m from the ball, too far to contest it. The teammate behind is 1.6 m
    // from the ball, farther than the player's own 1.1 m, so the player is still first although
    // that teammate stands close by.
    const NearbyRobot farOpponent{0, 2.5f, false}, mateBehind{180, 0.5f, true};
    const struct {
        const char* name;
        NearbyRobots nearby;
        int number;
        float ballDistance;
        bool crowding;
    } cases[] = {
        {"third, 1.1 m from the ball", Robots({mate1, mate2, opponent}), 7, 1.1f, true},
        {"third, 1.4 m from the ball", Robots({mate1, mate2, opponent}), 7, 1.4f, false},
        {"third, no opponent at the ball", Robots({mate1, mate2, farOpponent}), 7, 1.1f, false},
        {"second, 1.1 m from the ball", Robots({mate1, opponent}), 7, 1.1f, false},
        {"second, 0.6 m from the ball", Robots({{0, 0.3f, true}, {0, 0.8f, false}}), 7, 0.6f, true},
        {"first", Robots({mateBehind, opponent}), 7, 1.1f, false},
        {"the goalkeeper, never taken off", Robots({mate1, mate2, opponent}), 1, 1.1f, false},
        {"a teammate's distance not a number", Robots({mate1, {0, kNaN, true}, opponent}), 7, 1.1f, false},
        {"the ball's distance not a number", Robots({mate1, mate2, opponent}), 7, kNaN, false},
    };
    // The last argument is the ball's bearing, straight ahead in every row. The allowed distance
    // depends on the place in the queue: the third is crowding at 1.1 m and no longer at 1.4 m,
    // the second not yet at 1.1 m but at 0.6 m. Teammates whose distance is not a number do not
    // add to the queue.
    for (const auto& c : cases)
        EXPECT_EQ(IsCrowdingTheBall(c.nearby, c.number, c.ballDistance, 0), c.crowding) << c.name;
}

// The ball 3 m straight ahead: whom an attacking linebacker leaves it to.
TEST(CrowdAtTheBall, ALinebackerLeavesTheBallToFourTeammatesNearerIt) {
    // What counts is the distance from each teammate to the ball, not to the player. The four here
    // are between about 0.5 m and 2 m from a ball 3 m ahead, inside the player's own 3 m.
    const NearbyRobot near1{0, 1.0f, true, false, 7}, near2{5, 2.0f, true, false, 8};
    const NearbyRobot near3{-5, 2.5f, true, true, 0}, near4{20, 2.8f, true, false, 10};
    // The goalkeeper is told by its number 1 and does not count, though it stands nearer to the
    // ball than the player does. A number of 0, as on the third teammate above, is unknown and
    // does count.
    const NearbyRobot goalie{-10, 1.5f, true, false, 1}, opponent{0, 1.5f, false, false, 3};
    // The teammate behind is 4 m from the ball, farther than the player. The blurred one has no
    // usable distance, so it cannot make up the fourth.
    const NearbyRobot behind{180, 1.0f, true, false, 9}, blurred{0, kNaN, true, false, 11};
    const struct {
        const char* name;
        NearbyRobots nearby;
        float ballDistance, ballBearing;
        bool leaves;
    } cases[] = {
        {"four nearer, one down and of unknown number", Robots({near1, near2, near3, near4}), 3, 0, true},
        {"three nearer", Robots({near1, near2, near3}), 3, 0, false},
        {"three nearer and the goalkeeper", Robots({near1, near2, near3, goalie}), 3, 0, false},
        {"three nearer and an opponent", Robots({near1, near2, near3, opponent}), 3, 0, false},
        {"three nearer and a teammate behind", Robots({near1, near2, near3, behind}), 3, 0, false},
        {"three nearer and a sighting not a number", Robots({near1, near2, near3, blurred}), 3, 0, false},
        {"the ball's distance not a number", Robots({near1, near2, near3, near4}), kNaN, 0, false},
        {"the ball's bearing not a number", Robots({near1, near2, near3, near4}), 3, kNaN, false},
        {"the ball off to the left, the four farther from it", Robots({near1, near2, near3, near4}), 3, 90, false},
    };
    // In the last row the ball is 3 m off at 90 degrees to the left. By the law of cosines the
    // four are then about 3.2, 3.5, 4.1 and 3.3 m from it, all beyond the player's 3 m, so the
    // ball is not left to them.
    for (const auto& c : cases)
        EXPECT_EQ(LeavesTheBallToTeammates(c.nearby, c.ballDistance, c.ballBearing), c.leaves) << c.name;
}

// Each row with a lying pose pairs it with the opposite guess, so a passing row shows that the
// pose wins. Lying on either side counts as the front here; choosing the back script for a side is
// left to GetUpSideToStart. Unknown and upright say nothing about the side, so the guess goes
// through unchanged.
TEST(GetUpSide, ByThePoseAndWithoutAReadingByTheFootPressureGuess) {
    const struct {
        BodyPose pose;
        int fallDirection, side;
    } cases[] = {
        {POSE_ON_FRONT, FALL_BACKWARD, FALL_FORWARD},
        {POSE_ON_BACK, FALL_FORWARD, FALL_BACKWARD},
        {POSE_ON_LEFT_SIDE, FALL_BACKWARD, FALL_FORWARD},
        {POSE_ON_RIGHT_SIDE, FALL_BACKWARD, FALL_FORWARD},
        {POSE_UNKNOWN, FALL_NONE, FALL_NONE},
        {POSE_UPRIGHT, FALL_FORWARD, FALL_FORWARD},
    };
    for (const auto& c : cases) EXPECT_EQ(GetUpSide(c.pose, c.fallDirection), c.side) << c.pose;
}

TEST(GetUpSideToStart, OnASideTheBackScriptUntilItHasLeftTheBodyThereTwiceOtherwiseAsUnderWay) {
    for (BodyPose pose : {POSE_ON_LEFT_SIDE, POSE_ON_RIGHT_SIDE}) {
        EXPECT_EQ(GetUpSideToStart(pose, FALL_FORWARD, 0), FALL_BACKWARD) << pose;
        // One below the limit is the last count that still gives the back script; at the limit
        // itself, in the next line, the choice turns to the front. The fall guess is set against
        // the expected answer each time, so it cannot be what decides.
        EXPECT_EQ(GetUpSideToStart(pose, FALL_FORWARD, kBackTriesOnASide - 1), FALL_BACKWARD) << pose;
        EXPECT_EQ(GetUpSideToStart(pose, FALL_BACKWARD, kBackTriesOnASide), FALL_FORWARD) << pose;
    }
    // For these poses the count of tries must not matter, so the result is compared with GetUpSide
    // itself for each guess, at no tries and at the limit.
    for (BodyPose pose : {POSE_ON_FRONT, POSE_ON_BACK, POSE_UNKNOWN, POSE_UPRIGHT, POSE_LEANING}) {
        for (int fall : {FALL_NONE, FALL_FORWARD, FALL_BACKWARD}) {
            for (int tries : {0, kBackTriesOnASide}) {
                EXPECT_EQ(GetUpSideToStart(pose, fall, tries), GetUpSide(pose, fall)) << pose << " " << fall;
            }
        }
    }
}

TEST(GetUpRest, OnlyABackTryThatLeftTheBodyDownMakesTheNextRiseSlowly) {
    const struct {
        int failedBackTries;
        bool slow;
    } cases[] = {{0, false}, {1, true}, {3, true}, {-1, false}};
    // One failed try is enough and more change nothing. A negative count is taken like zero, so it
    // gives the ordinary speed.
    for (const auto& c : cases) EXPECT_EQ(RisesSlowlyFromTheBack(c.failedBackTries), c.slow) << c.failedBackTries;
}

// Each call takes the count so far and returns it one higher, or zero as soon as one condition
// fails, so the count stands for an unbroken run. The limit is strict: 29.9 counts and 30 starts
// again. Rates that are not finite start again too, as do leaning, upright and unknown poses.
TEST(GetUpRest, TheQuietCyclesCountOnlyLyingWithTheGyroUnderThirty) {
    const struct {
        int before;
        BodyPose pose;
        float rate;
        int count;
    } cases[] = {
        {0, POSE_ON_BACK, 0, 1},  {4, POSE_ON_FRONT, 29.9f, 5}, {2, POSE_ON_LEFT_SIDE, 3, 3},
        {3, POSE_ON_BACK, 30, 0}, {3, POSE_ON_BACK, kNaN, 0},   {3, POSE_ON_BACK, kInf, 0},
        {3, POSE_LEANING, 0, 0},  {3, POSE_UPRIGHT, 0, 0},      {3, POSE_UNKNOWN, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountQuietLyingCycles(c.before, c.pose, c.rate), c.count)
            << c.before << " " << c.pose << " " << c.rate;
    }
}

// The accelerometer on 0.6.5 (m/s², one reading a cycle): the lone player
// walking at full pace, the torso dropping into each step, and the same
// player dropped from a torso height of 1 m as it walked, as the referee
// drops a robot it takes off the field.
const Vector3 kWalkingReadings[] = {
    {7.29, -6.37, 16.70},  {4.96, -4.57, 10.50},  {-0.37, -0.24, 2.59}, {-0.66, -0.07, 2.13}, {4.63, -3.79, 9.03},
    {-4.86, 6.33, 18.07},  {-2.31, -8.22, 20.51}, {0.59, -0.35, 3.54},  {0.49, 1.05, 4.70},   {-0.65, -4.47, 7.80},
    {5.86, 4.93, 17.27},   {0.99, 0.91, 13.30},   {-0.80, 0.29, 2.75},  {-0.74, 0.67, 4.46},  {0.89, -0.21, 10.75},
    {-7.63, -3.05, 18.36}, {-1.16, -0.26, 13.59}, {0.67, 0.55, 2.81},   {0.74, 0.08, 2.72},   {-1.19, 3.64, 12.93},
    {3.61, 1.69, 16.26},   {1.09, 0.75, 13.81},   {-0.61, 0.81, 3.03},  {-0.51, 0.95, 3.86},  {0.95, 4.90, 11.56},
    {-5.28, 4.72, 15.21},  {-1.12, -3.78, 15.25}, {0.51, 1.14, 3.95},   {0.50, -0.67, 4.07},  {-0.81, 3.65, 10.90},
    {5.76, 3.67, 15.46},   {2.28, 0.19, 14.31},   {-0.47, 1.19, 3.20},  {-0.43, -0.14, 0.84}, {0.91, -2.15, 16.24},
    {-5.76, 3.99, 16.17},
};
// Readings 3 to 9 are the fall itself, seven nearly weightless ones in a row. The tenth is the
// impact at 77.5, which does not count, and the eleventh is light again and makes the eighth
// within the last ten. That is why the table below expects 11.
const Vector3 kDroppedReadings[] = {
    {-3.14, 2.60, 12.80}, {-1.46, -25.03, 4.03}, {0.12, -0.53, 0.76},   {-0.05, 0.65, -0.19},
    {0.52, -0.56, -1.09}, {0.30, -0.09, -0.38},  {-0.57, 0.37, 0.86},   {-0.52, 0.31, 1.31},
    {0.14, 0.04, -0.30},  {-0.29, -0.61, 77.50}, {-0.86, -0.40, -1.69}, {0.63, 0.33, 0.63},
};

// The walk also has light readings, but they come in pairs about five readings apart, so ten
// readings in a row hold at most four of them, far from the eight a free fall takes.
TEST(Landing, TheRefereesDropFallsFreelyFromItsEleventhReadingTheWalkNever) {
    const struct {
        const char* name;
        const Vector3* readings;
        size_t count;
        int firstFree;  // the first reading (from 1) after which the body falls freely, 0 for none
    } cases[] = {
        {"walking", kWalkingReadings, std::size(kWalkingReadings), 0},
        {"dropped", kDroppedReadings, std::size(kDroppedReadings), 11},
    };
    for (const auto& c : cases) {
        // The history is a plain value that the caller carries from one reading to the next, so
        // every run has to start from zero or the earlier case would leak into this one.
        unsigned recent = 0;
        int firstFree = 0;
        for (size_t i = 0; i < c.count && firstFree == 0; ++i) {
            recent = RecordWeightlessReading(recent, c.readings[i]);
            if (IsFallingFreely(recent)) firstFree = int(i) + 1;
        }
        EXPECT_EQ(firstFree, c.firstFree) << c.name;
    }
    // A reading that is not a number is no weightless one, and only the
    // last ten count.
    unsigned recent = 0;
    // Seven weightless readings, one short of the eight needed.
    for (int i = 0; i < 7; ++i) recent = RecordWeightlessReading(recent, Vector3(0, 0, 0));
    // The new history is not stored here, so the next line also starts from the seven readings and
    // not from eight.
    EXPECT_FALSE(IsFallingFreely(RecordWeightlessReading(recent, Vector3(kNaN, 0, 0))));
    EXPECT_TRUE(IsFallingFreely(RecordWeightlessReading(recent, Vector3(0.3, 0.1, 0.5))));
    // The window is now full with seven weightless readings and three of full weight.
    for (int i = 0; i < 3; ++i) recent = RecordWeightlessReading(recent, Vector3(0, 0, 9.81));
    // One more weightless reading pushes out the oldest, which was weightless too: seven less one
    // plus one leaves seven, still short. A history that never forgot would have reached eight
    // here.
    EXPECT_FALSE(IsFallingFreely(RecordWeightlessReading(recent, Vector3(0, 0, 0))));
}

// A vanguard walking at a ball 3 m ahead, a new step about to start.
class CrowdWalk : public ::testing::Test {
protected:
    // Player number 7. The number matters where teammates are compared by theirs and where the
    // goalkeeper, number 1, is treated apart.
    BehaviorScene scene{7};
    void SetUp() override {
        scene.SeeBall(3, 0);
        behavior.myRole = ROLE_VANGUARD;
        // The crowd advice is taken as a step starts and then kept, so without a new step the
        // first VekWalk of a test might not look at the robots placed after this.
        scene.NewStep();
    }
    // Distance comes first and bearing second, the other way round from the entries given to
    // Robots. There is one slot for the opponent, so a second call moves it rather than adding
    // another.
    void SeeOpponent(float d, float theta) {
        PlayerVisionInfo op;
        op.team = "OTHER";
        op.id = 4;
        op.head = BehaviorScene::Reading(d, theta);
        messageParser.opponentVisionMap[VO_OPPONENT_4] = op;
    }
    // A linebacker shadowing the ball, its own side-step to the left, and
    // a teammate standing off to that side.
    void ShadowLeftBesideTeammate(float d, float theta) {
        // A linebacker that is not attacking does not go for the ball, so the robots around it
        // keep their full effect.
        behavior.myRole = ROLE_LINEBACKER;
        // This is the role's own wish to step sideways, held apart from the side-step in
        // crowdAdvice. The walk may leave it out, but it must not overwrite it; the tests read it
        // afterwards to make sure.
        behavior.horizonMoveDirection = SIDE_STEP_LEFT;
        behavior.speedStrategy = SPEED_UP;
        PlayerVisionInfo mate;
        mate.team = "KVTN";
        mate.id = 5;
        mate.head = BehaviorScene::Reading(d, theta);
        messageParser.teammateVisionMap[VO_TEAMMATE_5] = mate;
    }
};

// At 5 degrees and 0.4 m the advice is to mark time and step right. The request in speedStrategy
// and the role's own side-step must come out untouched: if the walk wrote its caution back into
// them, the slow pace would outlive the robot that caused it.
TEST_F(CrowdWalk, ARobotCloseAheadSlowsTheGaitNotTheRequest) {
    SeeOpponent(0.4f, 5);
    behavior.speedStrategy = SPEED_UP;
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SLOW_DOWN);
    EXPECT_EQ(behavior.speedStrategy, SPEED_UP);
    EXPECT_EQ(behavior.crowdAdvice.sideStep, SIDE_STEP_RIGHT);
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_NONE);
}

TEST_F(CrowdWalk, TheAdviceHoldsForTheWholeStep) {
    SeeOpponent(0.4f, 5);
    behavior.VekWalk();
    // The opponent is gone from view, yet NewStep(false) does not begin a step, so the pace from
    // the first look still applies. Only the full NewStep below makes the walk look again and
    // speed up.
    messageParser.opponentVisionMap.clear();
    scene.NewStep(false);
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SLOW_DOWN);
    scene.NewStep();
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SPEED_UP);
}

// Turning keepOnFeet off gives the baseline: the same opponent as in the tests above, but no
// advice is taken and the gait runs at the requested speed.
TEST_F(CrowdWalk, TheBaselineWalksOn) {
    SeeOpponent(0.4f, 5);
    behavior.keepOnFeet = false;
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SPEED_UP);
    EXPECT_EQ(behavior.crowdAdvice.sideStep, SIDE_STEP_NONE);
}

// The teammate a metre off to the left, out of the way of the crowd advice.
TEST_F(CrowdWalk, ASideStepAmongOthersMarksTimeInTheOpenItWalksOn) {
    // At 80 degrees the teammate is too far aside for the crowd advice, and at 1 m too far out to
    // block the side-step, but near enough to count as company. So the slow pace can only come
    // from stepping sideways among others.
    ShadowLeftBesideTeammate(1.0f, 80);
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SLOW_DOWN);
    EXPECT_EQ(behavior.speedStrategy, SPEED_UP);
    behavior.keepOnFeet = false;
    // The speed is settled at the start of a step, so each change of circumstances here is
    // followed by a new step before it is judged.
    scene.NewStep();
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SPEED_UP);
    behavior.keepOnFeet = true;
    messageParser.teammateVisionMap.clear();
    scene.NewStep();
    behavior.VekWalk();
    EXPECT_EQ(generalWalker.speedMode, SPEED_UP);
}

// The teammate at half a metre: the walk leaves the side-step out, and the
// baseline steps on into it.
TEST_F(CrowdWalk, ASideStepTowardsARobotBesideIsLeftOut) {
    // At 0.5 m the teammate is inside the room the side-step needs, unlike the one at 1 m in the
    // test before.
    ShadowLeftBesideTeammate(0.5f, 80);
    // Whether the hips spread for a side-step in 20 cycles of walking.
    const auto hipsSpread = [] {
        bool spread = false;
        // The walk is run for all 20 cycles even once the spread is seen, so both calls of this
        // helper advance the gait equally. The second call goes on from where the first left off.
        for (int cycle = 0; cycle < 20; ++cycle) {
            behavior.VekWalk();
            spread = spread || generalWalker.GetLeftCoxaAngle() != 0 || generalWalker.GetRightCoxaAngle() != 0;
        }
        return spread;
    };
    EXPECT_FALSE(hipsSpread());
    // With the side-step left out there is nothing to mark time for, so the walk keeps its full
    // pace, and the role's wish for a step to the left stays as it was.
    EXPECT_EQ(generalWalker.speedMode, SPEED_UP);
    EXPECT_EQ(behavior.horizonMoveDirection, SIDE_STEP_LEFT);
    behavior.keepOnFeet = false;
    EXPECT_TRUE(hipsSpread());
}

TEST_F(CrowdWalk, TheVanguardIgnoresARobotWellBeyondTheBall) {
    // With the ball 0.3 m off, the vanguard's path ends well short of the opponent at 0.7 m, so it
    // gets no advice. The other role's path does not end at the ball, and the same opponent makes
    // it step right.
    scene.SeeBall(0.3f, 0);
    SeeOpponent(0.7f, 5);
    behavior.VekWalk();
    EXPECT_EQ(behavior.crowdAdvice.sideStep, SIDE_STEP_NONE);
    behavior.myRole = ROLE_VICE_VANGUARD_1;
    scene.NewStep();
    behavior.VekWalk();
    EXPECT_EQ(behavior.crowdAdvice.sideStep, SIDE_STEP_RIGHT);
}

// The limit lies between 0.3 m and 0.36 m and applies to each robot on its own, at whatever place
// in the list: in the third line the first robot is out of reach and the second, at 0.2 m, is
// enough.
TEST(CrowdHold, ARobotAtArmsLengthInAnyDirectionInView) {
    EXPECT_FALSE(IsTooCloseToWalk(Robots({}), WALK_FORWARD));
    EXPECT_TRUE(IsTooCloseToWalk(Robots({{0, 0.3f, true}}), WALK_FORWARD));
    EXPECT_TRUE(IsTooCloseToWalk(Robots({{1.5f, 0.5f, false}, {-55, 0.2f, false}}), WALK_FORWARD));
    EXPECT_FALSE(IsTooCloseToWalk(Robots({{0, 0.36f, false}, {40, 0.9f, true}}), WALK_FORWARD));
    // Backing away from it is the way out.
    EXPECT_FALSE(IsTooCloseToWalk(Robots({{0, 0.3f, true}}), WALK_BACKWARD));
}

// Holding and giving room are answered separately. A robot standing close holds the walk even from
// behind; a robot down does not hold it, but asks for room if it lies in front within a limit
// between 0.45 m and 0.55 m. In the last row both are true at once, each because of a different
// robot.
TEST(CrowdHold, ARobotDownIsGivenRoomInFrontAndNeverHeldBeside) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        bool holds, givesRoom;
    } cases[] = {
        {"down, close ahead", Robots({{0, 0.3f, true, true}}), false, true},
        {"down, close to the side in front", Robots({{80, 0.45f, false, true}}), false, true},
        {"down, close behind", Robots({{-120, 0.2f, true, true}}), false, false},
        {"down, farther ahead", Robots({{0, 0.55f, false, true}}), false, false},
        {"standing, close ahead", Robots({{0, 0.3f, true, false}}), true, false},
        {"one of each", Robots({{170, 0.3f, false, false}, {10, 0.4f, true, true}}), true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTooCloseToWalk(c.nearby, WALK_FORWARD), c.holds) << c.name;
        EXPECT_EQ(IsGivingRoom(c.nearby), c.givesRoom) << c.name;
    }
}

// Any standing robot in view counts, whatever its bearing or team, out to a limit between 1.4 m
// and 1.6 m. The side-step need not lead towards it: the second row steps right with an opponent
// on the left.
TEST(StepAside, AmongOthersTheWalkMarksTimeWhileItStepsSideways) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        WalkDirection direction;
        HorizonMoveDirection side;
        bool marksTime;
    } cases[] = {
        {"stepping left, a robot behind at a metre", Robots({{-150, 1.0f, true}}), WALK_FORWARD, SIDE_STEP_LEFT, true},
        {"stepping right, an opponent to the side", Robots({{70, 1.4f, false}}), WALK_FORWARD, SIDE_STEP_RIGHT, true},
        {"no side-step", Robots({{0, 0.6f, true}}), WALK_FORWARD, SIDE_STEP_NONE, false},
        {"in the open", Robots({{0, 1.6f, true}}), WALK_FORWARD, SIDE_STEP_LEFT, false},
        {"nobody in view", Robots({}), WALK_FORWARD, SIDE_STEP_LEFT, false},
        {"only a robot down", Robots({{0, 0.8f, true, true}}), WALK_FORWARD, SIDE_STEP_LEFT, false},
        {"walking backwards", Robots({{0, 0.8f, true}}), WALK_BACKWARD, SIDE_STEP_LEFT, false},
        {"a sighting that is not a number", Robots({{0, kNaN, true}}), WALK_FORWARD, SIDE_STEP_LEFT, false},
    };
    for (const auto& c : cases) EXPECT_EQ(MarksTimeToStepAside(c.nearby, c.direction, c.side), c.marksTime) << c.name;
}

// Only the side the step goes to matters. A robot 10 degrees off is ahead rather than beside and
// one at 170 is behind, so neither blocks, while one at -30 already blocks a step to the right.
// The reach ends between 0.6 m and 0.75 m, and one down does not block.
TEST(SideStepRoom, ARobotStandingBesideWhereTheStepGoesBlocksIt) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        HorizonMoveDirection side;
        bool blocked;
    } cases[] = {
        {"left, a teammate beside on the left", Robots({{80, 0.5f, true}}), SIDE_STEP_LEFT, true},
        {"right, an opponent ahead on the right", Robots({{-30, 0.6f, false}}), SIDE_STEP_RIGHT, true},
        {"left, a robot on the right", Robots({{-80, 0.5f, true}}), SIDE_STEP_LEFT, false},
        {"left, farther out", Robots({{80, 0.75f, true}}), SIDE_STEP_LEFT, false},
        {"left, straight ahead", Robots({{10, 0.4f, true}}), SIDE_STEP_LEFT, false},
        {"left, behind", Robots({{170, 0.4f, true}}), SIDE_STEP_LEFT, false},
        {"left, one down beside", Robots({{80, 0.4f, true, true}}), SIDE_STEP_LEFT, false},
        {"no side-step", Robots({{80, 0.4f, true}}), SIDE_STEP_NONE, false},
        {"one of several", Robots({{-90, 0.3f, true}, {0, 0.5f, false}, {-120, 0.6f, false}}), SIDE_STEP_RIGHT, true},
        {"a sighting that is not a number", Robots({{kNaN, kNaN, true}}), SIDE_STEP_LEFT, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSideStepBlocked(c.nearby, c.side), c.blocked) << c.name;
}

TEST(ContactLean, WalkingForwardsItLeansIntoARobotStandingCloseAhead) {
    const struct {
        const char* name;
        NearbyRobots nearby;
        WalkDirection direction;
        bool leans;
    } cases[] = {
        {"an opponent at the ball ahead", Robots({{10, 0.3f, false}}), WALK_FORWARD, true},
        {"a teammate ahead on the left", Robots({{55, 0.35f, true}}), WALK_FORWARD, true},
        {"farther out", Robots({{0, 0.45f, false}}), WALK_FORWARD, false},
        {"beside", Robots({{70, 0.3f, false}}), WALK_FORWARD, false},
        {"behind", Robots({{-170, 0.2f, false}}), WALK_FORWARD, false},
        {"one down ahead", Robots({{0, 0.3f, false, true}}), WALK_FORWARD, false},
        {"walking backwards", Robots({{0, 0.3f, false}}), WALK_BACKWARD, false},
        {"one of several", Robots({{120, 0.3f, true}, {-20, 0.38f, false}}), WALK_FORWARD, true},
        {"a sighting that is not a number", Robots({{kNaN, kNaN, false}}), WALK_FORWARD, false},
    };
    for (const auto& c : cases) EXPECT_EQ(LeansIntoARobotAhead(c.nearby, c.direction), c.leans) << c.name;
}

TEST(ContactLean, InByADegreeACycleHeldHalfASecondAndOutAsSlowly) {
    ContactLean lean;
    std::vector<float> degrees;
    // Each cycle takes the lean of the last one, so the result is stored and recorded in one go.
    // Six cycles show both the rise of a degree a cycle and that it stops at four, which is
    // kContactLean.
    for (int cycle = 0; cycle < 6; ++cycle) degrees.push_back((lean = NextContactLean(lean, true)).degrees);
    EXPECT_EQ(degrees, (std::vector<float>{1, 2, 3, 4, 4, 4}));
    // The robot ahead gone: the lean holds for the cycles left, then comes out.
    for (int cycle = 1; cycle < kLeanHoldCycles; ++cycle) {
        lean = NextContactLean(lean, false);
        ASSERT_EQ(lean.degrees, kContactLean) << cycle;
    }
    degrees.clear();
    for (int cycle = 0; cycle < 5; ++cycle) degrees.push_back((lean = NextContactLean(lean, false)).degrees);
    EXPECT_EQ(degrees, (std::vector<float>{3, 2, 1, 0, 0}));
    // Back in contact while coming out: in again from where it is.
    lean = NextContactLean(ContactLean{2, 0}, true);
    EXPECT_EQ(lean.degrees, 3);
    EXPECT_EQ(lean.holdCycles, kLeanHoldCycles);
}

TEST(CrowdHold, TeammatesOnlyKeepsThemInOrder) {
    // The bearings serve as labels here: the opponent with 2 drops out and 1 and 3 move together,
    // so the count and the entries must agree.
    const NearbyRobots mates = TeammatesOnly(Robots({{1, 1, true}, {2, 2, false}, {3, 3, true}}));
    ASSERT_EQ(mates.count, 2);
    EXPECT_FLOAT_EQ(mates.robots[0].bearing, 1);
    EXPECT_FLOAT_EQ(mates.robots[1].bearing, 3);
}

TEST_F(CrowdWalk, AtArmsLengthItHoldsTheStanceAndThenStartsAfresh) {
    behavior.myRole = ROLE_VICE_VANGUARD_1;
    SeeOpponent(0.3f, -40);
    // The hold replaces the whole walk with the plain stance, and leaves needInitWalk set so that
    // the gait later starts from its beginning and not from the middle of a step.
    const std::string held = behavior.VekWalk();
    EXPECT_EQ(held, behavior.Stance());
    EXPECT_TRUE(behavior.needInitWalk);
    messageParser.opponentVisionMap.clear();
    // No new step was announced, yet the robot walks at once. Unlike the crowd advice, the hold is
    // judged again in every cycle.
    EXPECT_NE(behavior.VekWalk(), behavior.Stance());
    EXPECT_FALSE(behavior.needInitWalk);
}

// What frees a robot from holding is going for a ball near enough: by role for the vanguard and
// the goalkeeper, by linebackerAttacking for the linebacker. A supporter holds even with the ball
// at 0.5 m. The baseline never holds.
TEST_F(CrowdWalk, GoingForABallCloseByItIgnoresTheRobotsAround) {
    const struct {
        const char* name;
        Role role;
        bool attacking;
        float ballDistance;
        bool baseline;
        bool holds;
    } cases[] = {
        {"vanguard, ball far", ROLE_VANGUARD, false, 3, false, true},
        {"vanguard, ball close", ROLE_VANGUARD, false, 0.8f, false, false},
        {"goalie, ball close", ROLE_GOALIE, false, 0.5f, false, false},
        {"attacking linebacker, ball close", ROLE_LINEBACKER, true, 0.5f, false, false},
        {"attacking linebacker, ball far", ROLE_LINEBACKER, true, 3, false, true},
        {"linebacker at its post, ball close", ROLE_LINEBACKER, false, 0.5f, false, true},
        {"supporter, ball close", ROLE_VICE_VANGUARD_2, false, 0.5f, false, true},
        {"supporter, baseline", ROLE_VICE_VANGUARD_2, false, 0.5f, true, false},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(c.ballDistance, 0);
        behavior.myRole = c.role;
        behavior.linebackerAttacking = c.attacking;
        behavior.keepOnFeet = !c.baseline;
        SeeOpponent(0.2f, 10);
        EXPECT_EQ(behavior.VekWalk() == behavior.Stance(), c.holds) << c.name;
        // A teammate as close stops even the robot going for the ball.
        messageParser.opponentVisionMap.clear();
        // The opponent is cleared first so that only the teammate can cause the hold. Its number 4
        // is lower than the player's 7; near the ball a higher number would not stop the player.
        scene.SeeTeammate(4, 0.2f, 10);
        EXPECT_EQ(behavior.VekWalk() == behavior.Stance(), !c.baseline) << c.name;
    }
}

// The opponent at 0.3 m is inside arm's length, but with the ball at 0.5 m the vanguard walks on,
// and so comes to lean instead of standing still. A lean needs the opponent both ahead and close,
// as the rows beside and farther out show.
TEST_F(CrowdWalk, AtTheBallPressedByAnOpponentTheTorsoLeansIntoIt) {
    const struct {
        const char* name;
        float distance, bearing;
        bool baseline;
        float lean;
    } cases[] = {
        {"an opponent close ahead", 0.3f, 10, false, kContactLean},
        {"an opponent close ahead, baseline", 0.3f, 10, true, 0},
        {"an opponent beside", 0.3f, 80, false, 0},
        {"an opponent farther out", 0.6f, 0, false, 0},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(0.5f, 0);
        behavior.myRole = ROLE_VANGUARD;
        behavior.keepOnFeet = !c.baseline;
        SeeOpponent(c.distance, c.bearing);
        std::string reply;
        // The lean grows by a degree a cycle, so at least four cycles are needed to reach the full
        // angle; six leave two to show that it stays there.
        for (int cycle = 0; cycle < 6; ++cycle) reply = behavior.VekWalk();
        EXPECT_NE(reply, behavior.Stance()) << c.name;
        EXPECT_EQ(handleBall.leanForward, c.lean) << c.name;
    }
    // A stoppage ends the lean.
    behavior.ResetWalkAndStrategyData();
    EXPECT_EQ(handleBall.leanForward, 0);
    EXPECT_EQ(behavior.contactLean.holdCycles, 0);
}

// The ball is equally far in both rows, 1.5 m, and the opponent equally close. Only the half
// differs: the distance from which the vanguard pushes on past an opponent is longer in its own
// half.
TEST_F(CrowdWalk, WithTheBallInOurHalfTheOneGoingForItTakesItOnFromFarther) {
    const struct {
        const char* name;
        float ballX;
        bool holds;
    } cases[] = {
        {"ball 1.5 m away in our half", -2, false},
        {"ball 1.5 m away in their half", 2, true},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(1.5f, 0);
        // The position on the field is set apart from the sighting and need not agree with it. A
        // negative x is the own half.
        wm.ballCoordinate = Vector3(c.ballX, 0, 0);
        behavior.myRole = ROLE_VANGUARD;
        SeeOpponent(0.2f, 10);
        EXPECT_EQ(behavior.VekWalk() == behavior.Stance(), c.holds) << c.name;
    }
}

// Two of ours nearer the ball ahead and an opponent at it: the attacking
// linebacker, third, holds its stance 1.1 m off, where walking on would have
// the referee take it off the field; the goalkeeper and the baseline walk on.
TEST_F(CrowdWalk, TheThirdOfOursAtAContestedBallHoldsOutsideTheReferee) {
    // These are the same positions as in the table for IsCrowdingTheBall, now played through the
    // walk. The nearest robot is at 0.6 m, outside arm's length, so the stance here can come from
    // nothing but the crowding at the ball.
    const struct {
        const char* name;
        int number;
        bool baseline;
        bool holds;
    } cases[] = {
        {"linebacker", 7, false, true},
        {"linebacker, baseline", 7, true, false},
        {"goalkeeper", 1, false, false},
    };
    for (const auto& c : cases) {
        BehaviorScene scene{c.number};
        scene.SeeBall(1.1f, 0);
        wm.ballCoordinate = Vector3(-6, 0, 0);
        behavior.myRole = ROLE_LINEBACKER;
        behavior.linebackerAttacking = true;
        behavior.keepOnFeet = !c.baseline;
        behavior.walkDirection = WALK_FORWARD;
        scene.SeeTeammate(4, 0.6f, 0);
        scene.SeeTeammate(5, 0.8f, 10);
        SeeOpponent(1.3f, 0);
        EXPECT_EQ(behavior.VekWalk() == behavior.Stance(), c.holds) << c.name;
    }
}

// The player is number 7. Teammate 9 is dropped because it will hold for the player; teammate 5
// stays, and so does the teammate without a number, as nothing says that it would give way.
// Opponents stay whatever their number. The rest keeps its order, told by the bearings 2, 3 and 4.
TEST(CrowdHold, AtTheBallATeammateHoldsOnlyForTheLowerNumbers) {
    const NearbyRobots kept = ToHoldForAtTheBall(
        Robots({{1, 0.2f, true, false, 9}, {2, 0.2f, true, false, 5}, {3, 0.2f, false, false, 9}, {4, 0.2f, true}}), 7);
    ASSERT_EQ(kept.count, 3);
    EXPECT_FLOAT_EQ(kept.robots[0].bearing, 2);
    EXPECT_FLOAT_EQ(kept.robots[1].bearing, 3);
    EXPECT_FLOAT_EQ(kept.robots[2].bearing, 4);
}

// If both held, neither would get to the ball; if neither did, they would walk into each other.
// Comparing numbers settles it without a message: number 7 walks on beside 8 and holds beside 6.
// Far from the ball the rule does not apply, and it holds for either.
TEST_F(CrowdWalk, NearTheBallOfTwoTeammatesAtArmsLengthOnlyTheHigherNumberHolds) {
    const struct {
        const char* name;
        int mate;
        float ballDistance;
        bool holds;
    } cases[] = {
        {"ball close, the higher number beside", 8, 1, false},
        {"ball close, the lower number beside", 6, 1, true},
        {"ball far, the higher number beside", 8, 3, true},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(c.ballDistance, 0);
        behavior.myRole = ROLE_VICE_VANGUARD_1;
        scene.SeeTeammate(c.mate, 0.2f, -60);
        EXPECT_EQ(behavior.VekWalk() == behavior.Stance(), c.holds) << c.name;
    }
}

TEST_F(CrowdWalk, ItBacksAwaySlowlyFromARobotLyingInFront) {
    const struct {
        const char* name;
        float bearing;
        bool baseline;
        WalkDirection direction;
    } cases[] = {
        {"lying in front", 20, false, WALK_BACKWARD},
        {"lying behind", 160, false, WALK_FORWARD},
        {"lying in front, baseline", 20, true, WALK_FORWARD},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(3, 0);
        scene.NewStep();
        behavior.myRole = ROLE_VICE_VANGUARD_1;
        behavior.keepOnFeet = !c.baseline;
        behavior.speedStrategy = SPEED_UP;
        // Head and feet on the ground 0.3 m away.
        PlayerVisionInfo mate;
        mate.team = "KVTN";
        mate.id = 4;
        // Distances are along the line of sight and phi is the angle below the horizontal. The
        // head comes out at 0.45 cos 48, about 0.30 m away and 0.33 m below the eye; the foot at
        // 0.4 cos 52, about 0.25 m away and 0.32 m below. Head and foot at one height mean a robot
        // lying down.
        mate.head = BehaviorScene::Reading(0.45f, c.bearing);
        mate.head.phi = -48;
        mate.lfoot = BehaviorScene::Reading(0.4f, c.bearing);
        mate.lfoot.phi = -52;
        messageParser.teammateVisionMap[VO_TEAMMATE_4] = mate;
        EXPECT_NE(behavior.VekWalk(), behavior.Stance()) << c.name;
        // Backing away changes only what the walker is asked for. The role's own walkDirection
        // stays forward, so the robot goes on as before once the one lying in front is out of the
        // way.
        EXPECT_EQ(generalWalker.requestedDirection, c.direction) << c.name;
        EXPECT_EQ(behavior.walkDirection, WALK_FORWARD) << c.name;
        // The pace is checked only when it backs away; the rows that go forward leave it open.
        if (c.direction == WALK_BACKWARD) {
            EXPECT_EQ(generalWalker.speedMode, SLOW_DOWN) << c.name;
        }
    }
}

// Already walking backwards, the robot is leaving the opponent at 0.2 m, and a hold would keep it
// there.
TEST_F(CrowdWalk, BackingAwayGoesOn) {
    behavior.myRole = ROLE_VICE_VANGUARD_1;
    behavior.walkDirection = WALK_BACKWARD;
    SeeOpponent(0.2f, 0);
    EXPECT_NE(behavior.VekWalk(), behavior.Stance());
}

// Formatted output spells such values as nan or inf, with or without a sign and in either case, so
// the text is lowered first. The cast through unsigned char is needed because tolower is undefined
// for negative char values. Any word holding these letters would match as well.
bool HasNonFinite(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

TEST_F(CrowdWalk, NoReportedPositionPutsANonFiniteValueIntoACommand) {
    const float values[] = {kNaN, kInf, -kInf, 1e38f, -1e38f, 0, 0.2f};
    // Four roles and every pair of the seven values: 196 runs of the whole Strategy. The finite
    // values matter too, since a bad distance with a good angle takes other branches than two bad
    // ones.
    for (Role role : {ROLE_VANGUARD, ROLE_VICE_VANGUARD_1, ROLE_VICE_VANGUARD_2, ROLE_LINEBACKER}) {
        for (float d : values) {
            for (float a : values) {
                messageParser.opponentVisionMap.clear();
                messageParser.teammateVisionMap.clear();
                PlayerVisionInfo robot;
                robot.team = "OTHER";
                robot.id = 2;
                // The foot swaps the roles of the two values, so each bad value turns up both as a
                // distance and as an angle within one sighting.
                robot.head = VisionSense{d, a, a, true, 0};
                robot.lfoot = VisionSense{a, d, 0.5f, true, 0};
                messageParser.opponentVisionMap[VO_OPPONENT_2] = robot;
                robot.team = "KVTN";
                robot.id = 3;
                messageParser.teammateVisionMap[VO_TEAMMATE_3] = robot;
                behavior.roleLocked = true;
                behavior.myRole = role;
                // A new step for every pair, so that the crowd advice is worked out from this
                // sighting and not kept from the last one.
                scene.NewStep();
                const std::string text = behavior.Strategy();
                EXPECT_FALSE(HasNonFinite(text)) << role << " " << d << " " << a << ": " << text;
            }
        }
    }
}

// A robot lying with the fall watch's verdict in: get-ups by the pose.
class PoseGetUp : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPlayerState();
        // StandUp is called directly in these tests, so the verdict that normally comes from the
        // fall watch has to be set by hand.
        behavior.isFallen = true;
    }
    // Sets the smoothed accelerometer, from which the pose is told: y near 9.8 is on the back, y
    // near -9.8 on the front, x near 9.6 on a side and z near 9.8 upright. The reading stays until
    // the next call, so the body keeps its pose while the script runs.
    void Lie(double x, double y, double z) { wm.accAverage = Vector3(x, y, z); }
    // StandUp until the get-up ends, restarts, or `limit` calls have passed;
    // the number of calls made.
    int RunUntil(bool (*stop)(), int limit = 400) {
        // The condition is tested after each call, not before: a get-up that has not begun already
        // looks restarted. Zero means the limit ran out. The condition is a plain function
        // pointer, so a lambda passed here cannot capture anything.
        for (int k = 1; k <= limit; ++k) {
            behavior.StandUp();
            if (stop()) return k;
        }
        return 0;
    }
};

bool Ended() { return !behavior.isFallen; }
// Still fallen and with getUpStart set, so the next StandUp chooses a script afresh. Ended and
// Restarted cannot both be true, as they need opposite values of isFallen.
bool Restarted() { return behavior.isFallen && behavior.getUpStart; }

// The feet claim a fall backwards while the accelerometer says face down. The script is chosen on
// the first call, so one StandUp is enough to see which of the two was believed: the pose, and in
// the baseline the feet.
TEST_F(PoseGetUp, FaceDownTakesTheFrontScriptWhateverTheFeetSay) {
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, -9.7, 1);
    behavior.StandUp();
    EXPECT_TRUE(behavior.getUpFromFront);
    EXPECT_FALSE(behavior.getUpFromBack);

    ResetPlayerState();
    behavior.isFallen = true;
    behavior.keepOnFeet = false;
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, -9.7, 1);
    behavior.StandUp();
    EXPECT_TRUE(behavior.getUpFromBack);
}

TEST_F(PoseGetUp, StillDownAfterTheScriptItStartsAgainFromTheSideItLiesOn) {
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, 9.79, 0.61);
    // The back script's crouch begins at cycle 66: lying on its back from
    // there on the body has fallen back, and ten cycles later the get-up
    // starts again instead of finishing the moves and waiting for the
    // settle cycle.
    EXPECT_EQ(RunUntil(Restarted), 75);
    // The restart clears the choice of script, which lets the next call pick by the new pose.
    EXPECT_FALSE(behavior.getUpFromBack);
    // It rolled onto its front meanwhile: the next try is the front script.
    Lie(0, -9.7, 1);
    behavior.StandUp();
    EXPECT_TRUE(behavior.getUpFromFront);
    EXPECT_EQ(behavior.motionCycle, 1);
}

TEST_F(PoseGetUp, FromASideTheBackScriptStartsUntilTheBodyHasRolledOff) {
    const struct {
        const char* name;
        int rolledAt;  // call at which the body lies on the new pose (0: never)
        double x, y, z;
        int restartedAt;  // 0: the back script goes on through its moves
        bool nextFromFront;
    } cases[] = {
        {"still on the side once the arms have moved", 0, 0, 0, 0, 25, false},
        {"rolled onto its back: the script goes on", 24, 0, 9.79, 0.61, 0, false},
        {"rolled onto its front: the front script", 10, 0, -9.7, 1, 25, true},
    };
    for (const auto& c : cases) {
        ResetPlayerState();
        behavior.isFallen = true;
        // The guess points to the front script, so starting with the back script can only come
        // from lying on the side.
        wm.myFallDirection = FALL_FORWARD;  // what the feet guessed
        Lie(9.6, 1.5, 1);
        int restarted = 0;
        // The loop stops at 60, before the crouch at cycle 66. The row that rolls onto its back
        // would otherwise be started again at 75 for lying there, which is another rule than the
        // one tested here.
        for (int k = 1; k <= 60 && !restarted; ++k) {
            // The pose changes before the call of the same number. Rolled at call 24, the body is
            // thus off its side just in time for the check at 25.
            if (k == c.rolledAt) Lie(c.x, c.y, c.z);
            behavior.StandUp();
            if (k == 1) {
                EXPECT_TRUE(behavior.getUpFromBack) << c.name;
                EXPECT_FALSE(behavior.getUpFromFront) << c.name;
            }
            if (Restarted()) restarted = k;
        }
        EXPECT_EQ(restarted, c.restartedAt) << c.name;
        if (!restarted) continue;
        behavior.StandUp();
        EXPECT_EQ(behavior.getUpFromFront, c.nextFromFront) << c.name;
        EXPECT_EQ(behavior.getUpFromBack, !c.nextFromFront) << c.name;
        EXPECT_EQ(behavior.motionCycle, 1) << c.name;
    }
}

TEST_F(PoseGetUp, LeftOnASideByTheBackScriptTwiceTheFrontScriptTakesOver) {
    wm.myFallDirection = FALL_BACKWARD;
    Lie(9.6, 1.5, 1);
    int backStarts = 0;
    // Runs through the back tries, each given up soon after the arms have moved, until the front
    // script is chosen; 200 calls are ample for that.
    for (int k = 1; k <= 200 && !behavior.getUpFromFront; ++k) {
        // Read before the call, since StandUp clears the flag as it begins a try. Read afterwards,
        // no start would be counted.
        const bool fresh = behavior.getUpStart;
        behavior.StandUp();
        if (fresh && behavior.getUpFromBack) ++backStarts;
    }
    EXPECT_EQ(backStarts, kBackTriesOnASide);
    EXPECT_TRUE(behavior.getUpFromFront);
    // The front script's moves over and the body still on the side: the
    // count starts afresh, and the back script has its turn again.
    EXPECT_GT(RunUntil(Restarted), 0);
    behavior.StandUp();
    EXPECT_TRUE(behavior.getUpFromBack);
    EXPECT_EQ(behavior.triesOnASide, 0);
}

// The failed tries carry over from one row to the next, so the rows depend on their order. In the
// slow script the ten cycles on its back run from 76 to 85, which gives 85 in place of 75.
TEST_F(PoseGetUp, OnItsBackAgainTheNextTryTakesTheSlowScript) {
    // Each try on the back: the call at which the body, still on its back,
    // tries again. The first try holds the arms forward for 20 cycles and
    // crouches from cycle 66; after a back try that left the body down the
    // slow script holds them 30 and crouches from 76, until a new fall.
    const struct {
        bool baseline;
        bool newFall;  // the robot stood up and fell again before this try
        int restartedAt;
    } tries[] = {
        {false, false, 75},
        {false, false, 85},
        {false, false, 85},
        {false, true, 75},
        // The baseline never starts again: its first try runs to the end.
        {true, true, 0},
    };
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, 9.79, 0.61);
    for (const auto& t : tries) {
        // ResetGetUp forgets the failed tries, as after standing up. Without it the fourth row
        // would still take the slow script and restart at 85.
        if (t.newFall) {
            behavior.ResetGetUp();
            behavior.isFallen = true;
        }
        behavior.keepOnFeet = !t.baseline;
        int restarted = 0;
        for (int k = 1; k <= 200 && !restarted; ++k) {
            behavior.StandUp();
            if (k == 1) {
                EXPECT_TRUE(behavior.getUpFromBack) << t.restartedAt;
            }
            if (k == 11) {
                // The arms still aim at the first frame (the body measures 0
                // everywhere, so the planned change is the angle).
                EXPECT_FLOAT_EQ(readData.frameDelta[JID_RARM_1], aStandUpBackward[0].slot[AS_RAJ1]) << t.restartedAt;
            }
            if (Restarted()) restarted = k;
        }
        EXPECT_EQ(restarted, t.restartedAt);
    }
}

// Both conditions are needed: a stoppage in which players are placed, and a body surely lying.
// Leaning or unknown is not enough, and during play or at a kick-off the robot has to get up by
// itself.
TEST(GoalPause, ABodyLyingBeforeTheKickOffOrAfterAGoalIsPlacedUprightAgain) {
    const struct {
        int mode;
        BodyPose pose;
        bool placed;
    } cases[] = {
        {PM_THEY_SCORED, POSE_ON_BACK, true},      {PM_WE_SCORED, POSE_ON_FRONT, true},
        {PM_WE_SCORED, POSE_ON_LEFT_SIDE, true},   {PM_THEY_SCORED, POSE_ON_RIGHT_SIDE, true},
        {PM_THEY_SCORED, POSE_UPRIGHT, false},     {PM_WE_SCORED, POSE_LEANING, false},
        {PM_THEY_SCORED, POSE_UNKNOWN, false},     {PM_BEFORE_KICK_OFF, POSE_ON_BACK, true},
        {PM_BEFORE_KICK_OFF, POSE_UPRIGHT, false}, {PM_PLAY_ON, POSE_ON_BACK, false},
        {PM_THEIR_KICK_OFF, POSE_ON_FRONT, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlacedUprightAgain(c.mode, c.pose), c.placed) << c.mode << " " << c.pose;
}

TEST(GoalPause, ThePlayerPlacesItselfWhileItLiesAndNotOnceUpright) {
    const struct {
        const char* name;
        bool baseline;
        TPlayMode mode;
        double y, z;  // the accelerometer's reading: lying on the back or upright
        bool beam;
    } cases[] = {
        {"lying after a goal", false, PM_THEY_SCORED, 9.79, 0.61, true},
        {"upright after a goal", false, PM_WE_SCORED, 0, 9.81, false},
        {"lying after a goal, baseline", true, PM_THEY_SCORED, 9.79, 0.61, false},
        {"lying before the kick-off", false, PM_BEFORE_KICK_OFF, 9.79, 0.61, true},
        {"upright before the kick-off", false, PM_BEFORE_KICK_OFF, 0, 9.81, false},
        {"lying before the kick-off, baseline", true, PM_BEFORE_KICK_OFF, 9.79, 0.61, false},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        behavior.keepOnFeet = !c.baseline;
        // Rules out the other reasons to beam: none is asked for, and the field size counts as
        // already dealt with. A beam in the reply then comes from lying down.
        behavior.needBeam = false;
        behavior.beamedField = wm.GetFieldSize();
        wm.gameMode = c.mode;
        wm.accAverage = Vector3(0, c.y, c.z);
        const std::string text = behavior.Play();
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the reply begins with the beam command.
        EXPECT_EQ(text.rfind("(beam ", 0) == 0, c.beam) << c.name << ": " << text;
    }
}

TEST_F(PoseGetUp, SittingUpTheBackScriptDoesNotTakeItsLeanForLyingFaceDown) {
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, 9.79, 0.61);
    int restarted = 0;
    for (int k = 1; k <= 130 && !restarted; ++k) {
        // A torso tipped forwards by about 67 degrees, which reads like lying face down. The back
        // script passes through such a lean as it sits up. Had it counted from the crouch on, the
        // restart would have come at 75 and cut short a rise that was going well.
        if (k == 46) Lie(0, -9.0, 3.9);
        behavior.StandUp();
        if (Restarted()) restarted = k;
    }
    // Only once the moves are done does the body lying count, as a failure.
    EXPECT_EQ(restarted, 88);
}

// The body lies on its back throughout, and still the baseline counts the get-up as finished at
// its settle cycle, 130.
TEST_F(PoseGetUp, TheBaselineWaitsForTheSettleCycleAndGivesUp) {
    behavior.keepOnFeet = false;
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, 9.79, 0.61);
    EXPECT_EQ(RunUntil(Ended), 130);
}

// With all well the get-up ends at its settle cycle, 102. A body still rocking or bent over is
// given more time, but not endlessly: it ends at 201 even if nothing improves. Without a reading
// the pose is unknown and does not delay the end.
TEST_F(PoseGetUp, WalksOnOnlyOnceUprightAndStillAboutBothAxes) {
    const struct {
        const char* name;
        bool baseline;
        double x, y, z;
        float gyroY;
        int end;
    } cases[] = {
        {"upright and still", false, 0, 0, 9.81, 0, 102},         {"rocking sideways", false, 0, 0, 9.81, 8, 201},
        {"rocking sideways, baseline", true, 0, 0, 9.81, 8, 130}, {"bent over", false, 0, 6.5, 7.3, 0, 201},
        {"no accelerometer reading", false, 0, 0, 0, 0, 102},
    };
    for (const auto& c : cases) {
        ResetPlayerState();
        behavior.isFallen = true;
        behavior.keepOnFeet = !c.baseline;
        wm.myFallDirection = FALL_BACKWARD;
        Lie(c.x, c.y, c.z);
        // A rate about the y axis. The baseline ends at 130 in spite of it, so it does not look at
        // this axis.
        messageParser.gyrSense.y = c.gyroY;
        EXPECT_EQ(RunUntil(Ended), c.end) << c.name;
    }
}

TEST_F(PoseGetUp, FallenBackJustBeforeTheSettleCycleItStartsAgainRatherThanWalkOff) {
    // Upright through the rise, then on its back again from cycle 96: the
    // quiet body at the settle cycle (102) is not up, and once it has lain
    // ten cycles the get-up starts again.
    wm.myFallDirection = FALL_BACKWARD;
    Lie(0, 0, 9.81);
    for (int k = 1; k <= 95; ++k) behavior.StandUp();
    ASSERT_TRUE(behavior.isFallen);
    Lie(0, 9.79, 0.61);
    // Calls 96 to 105. Both outcomes stop the run, because walking off at 102 would have ended it
    // after seven calls; the next line tells which of the two it was.
    EXPECT_EQ(RunUntil([] { return Ended() || Restarted(); }), 10);
    EXPECT_TRUE(behavior.isFallen);
    // Fallen from its rise: the next try is the slow script, and still on
    // its back it starts again as that one's crouch begins.
    EXPECT_EQ(behavior.failedBackTries, 1);
    // Counted from the first call of the new try, which is why it matches the slow script's 85 in
    // the test above.
    EXPECT_EQ(RunUntil(Restarted), 85);
}

// Dropped as it walks: twelve weightless readings, then the weight back on
// the feet. The landing stance from the eighth (eight of the last ten),
// held for ten cycles after the last of the fall, then the walk afresh; the
// baseline walks on, and a body the fall watch has is left to it.
TEST(Landing, DroppedWhileWalkingItHoldsTheLandingStanceThenWalksAfresh) {
    const struct {
        const char* name;
        bool baseline, falling;
        int first, last;  // the cycles with the landing stance, 0 for none
    } cases[] = {
        {"walking", false, false, 8, 23},
        {"baseline", true, false, 0, 0},
        {"the fall watch has it", false, true, 0, 0},
    };
    // The last ten readings still hold eight weightless ones at cycle 14 (those of cycles 5 to 12)
    // and only seven at 15. The ten cycles from 14 on end at 23, the last cycle with the landing
    // stance.
    for (const auto& c : cases) {
        BehaviorScene scene;
        scene.SeeBall(3, 0);
        behavior.myRole = ROLE_VANGUARD;
        behavior.keepOnFeet = !c.baseline;
        behavior.isFalling = c.falling;
        int first = 0, last = 0;
        for (int k = 1; k <= 30; ++k) {
            messageParser.accSense = k <= 12 ? ACCSensor{0.3f, -0.2f, 0.5f} : ACCSensor{0, 0, 9.81f};
            const bool landing = behavior.Play() == behavior.LandingStance();
            if (landing && first == 0) first = k;
            if (landing) last = k;
            // Checked in every cycle, so a gap in the middle of the stance would show, which the
            // first and last cycle alone would not reveal.
            EXPECT_EQ(landing, k >= c.first && k <= c.last && c.first > 0) << c.name << " " << k;
        }
        EXPECT_EQ(first, c.first) << c.name;
        EXPECT_EQ(last, c.last) << c.name;
        // By cycle 30 the walk is running again, so its fresh start has been taken and the flag is
        // down.
        if (c.first > 0) {
            EXPECT_FALSE(behavior.needInitWalk) << c.name;
        }
    }
}

// Without a role there is nothing to play, but getting up has to come first, or a fallen robot
// waiting for its role would stay down. The baseline answers with a full stop and never begins the
// script.
TEST(FallWatch, ARobotWithoutAJobStillGetsUp) {
    for (bool baseline : {false, true}) {
        BehaviorScene scene;
        behavior.keepOnFeet = !baseline;
        behavior.roleLocked = true;
        behavior.myRole = ROLE_NONE;
        behavior.isFallen = true;
        wm.myFallDirection = FALL_BACKWARD;
        const std::string text = behavior.Strategy();
        EXPECT_EQ(behavior.getUpFromBack, !baseline) << baseline;
        EXPECT_EQ(text == readData.AllStop(), baseline) << baseline;
    }
}

// Knocked onto its back: the body lies still while the smoothed gyro still
// reads the fall. The get-up starts once it has lain quiet for five cycles;
// a jolt starts the count again; the baseline waits for the smoothed gyro.
TEST(FallWatch, ABodyLyingQuietIsAtRestBeforeTheSmoothedGyroSays) {
    const struct {
        const char* name;
        bool baseline;
        float jolt;    // the gyro's rate in the third cycle, degrees per second
        int fallenAt;  // the first cycle with the verdict in, 0 for none in ten
    } cases[] = {
        {"quiet", false, 0, 5},
        {"a jolt in the third cycle", false, 45, 8},
        {"baseline", true, 0, 0},
    };
    for (const auto& c : cases) {
        BehaviorScene scene;
        behavior.keepOnFeet = !c.baseline;
        behavior.isFalling = true;
        wm.accAverage = Vector3(0, 9.79, 0.61);
        // Held at 200 in every cycle, far from rest, so a verdict within the ten cycles has to
        // come from counting the raw readings.
        wm.gyrAverage = Vector3(200, 0, 0);
        int fallenAt = 0;
        for (int k = 1; k <= 10 && fallenAt == 0; ++k) {
            // The jolt of 45 is above the limit of 30 and puts the count back to zero in cycle 3.
            // Cycles 4 to 8 then make the five quiet ones, so the verdict comes at 8 and not at 5.
            messageParser.gyrSense = GYRSensor{k == 3 ? c.jolt : 0.5f, 0.2f, 0};
            behavior.doJudgeFallDown();
            if (behavior.isFallen) fallenAt = k;
        }
        EXPECT_EQ(fallenAt, c.fallenAt) << c.name;
    }
}

// One call is enough for the pose to start the fall. The baseline does not take the
// accelerometer's word for it, and with the same reading sees no fall.
TEST(FallWatch, ABodyLyingWithWeightOnItsFeetIsDown) {
    BehaviorScene scene;
    wm.accAverage = Vector3(0, -9.7, 1);
    behavior.doJudgeFallDown();
    EXPECT_TRUE(behavior.isFalling);

    BehaviorScene again;
    behavior.keepOnFeet = false;
    wm.accAverage = Vector3(0, -9.7, 1);
    behavior.doJudgeFallDown();
    EXPECT_FALSE(behavior.isFalling);
}

}  // namespace
