// The observer's rules one by one: pose from a matrix, falls and get-ups,
// distance walked, reaching the ball, the turning spot of a placement.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "observer/observermath.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A torso turned by `yaw` degrees about z with its own forward (+y) axis:
// yaw 0 faces +y, so its heading is 90.
Matrix4 Yawed(double yaw, double x, double y, double z) {
    const double c = std::cos(yaw * kPi / 180), s = std::sin(yaw * kPi / 180);
    return {float(c), float(s), 0, 0, float(-s), float(c), 0, 0, 0, 0, 1, 0, float(x), float(y), float(z), 1};
}

TEST(ObserverMath, PoseFromMatrixTakesTheTranslationAndTheForwardAxis) {
    struct Case {
        double yaw, heading;
    };
    for (const Case c : {Case{-90, 0}, Case{0, 90}, Case{135, -135}, Case{-45, 45}}) {
        const Pose p = PoseFromMatrix(Yawed(c.yaw, -4, 1.5, 0.38));
        EXPECT_NEAR(p.x, -4, 1e-6);
        EXPECT_NEAR(p.y, 1.5, 1e-6);
        EXPECT_NEAR(p.z, 0.38, 1e-6);
        EXPECT_NEAR(p.heading, c.heading, 1e-4) << c.yaw;
        EXPECT_NEAR(p.upZ, 1, 1e-6);
    }
    // A torso lying on its back: its up axis along the ground.
    const Matrix4 lying = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0.1f, 1};
    EXPECT_NEAR(PoseFromMatrix(lying).upZ, 0, 1e-6);
    EXPECT_NEAR(PoseFromMatrix(lying).forwardZ, 1, 1e-6);
    EXPECT_NEAR(PoseFromMatrix(lying).rightZ, 0, 1e-6);
}

// A torso facing +y tipped back by `back` degrees about x (its forward axis
// rising), then rolled by `roll` degrees about its forward axis (its right
// axis rising: towards its left side).
Matrix4 Tipped(double back, double roll) {
    const double cb = std::cos(back * kPi / 180), sb = std::sin(back * kPi / 180);
    const double cr = std::cos(roll * kPi / 180), sr = std::sin(roll * kPi / 180);
    // Columns: the rolled axes (x: (cr, 0, sr), y: (0, 1, 0), z: (-sr, 0, cr))
    // turned about the world x axis by `back`.
    auto turn = [&](double x, double y, double z) {
        return std::vector<float>{float(x), float(cb * y - sb * z), float(sb * y + cb * z)};
    };
    const auto cx = turn(cr, 0, sr), cy = turn(0, 1, 0), cz = turn(-sr, 0, cr);
    return {cx[0], cx[1], cx[2], 0, cy[0], cy[1], cy[2], 0, cz[0], cz[1], cz[2], 0, 0, 0, 0.2f, 1};
}

TEST(ObserverMath, TheWayARobotWentDownIsTheAxisThatTippedMost) {
    struct Case {
        double back, roll;
        FallWay way;
    };
    for (const Case c :
         {Case{90, 0, FallWay::kBackwards}, Case{-90, 0, FallWay::kForwards}, Case{50, 0, FallWay::kBackwards},
          Case{-45, 10, FallWay::kForwards}, Case{0, 70, FallWay::kSideways}, Case{0, -70, FallWay::kSideways},
          Case{30, 60, FallWay::kSideways}, Case{60, -30, FallWay::kBackwards}}) {
        EXPECT_EQ(FallWayOf(PoseFromMatrix(Tipped(c.back, c.roll))), c.way) << c.back << " " << c.roll;
    }
    EXPECT_STREQ(FallWayName(FallWay::kBackwards), "back");
    EXPECT_STREQ(FallWayName(FallWay::kForwards), "front");
    EXPECT_STREQ(FallWayName(FallWay::kSideways), "side");
}

// Poses on the ground: at (x, y) with the forward axis at `heading` degrees.
Pose At(double x, double y, double heading) {
    Pose p;
    p.x = x;
    p.y = y;
    p.heading = heading;
    return p;
}

TEST(ObserverMath, TheGaitIsTheWayTheTorsoMadeMostGroundOrItsTurn) {
    struct Case {
        const char* what;
        Pose from, to;
        double forward, sideways, turn;
        Gait gait;
    };
    // 0.6 s apart, as between the poses kept before a fall.
    const Case cases[] = {
        {"walks ahead along +y", At(0, 0, 90), At(0, 0.3, 90), 0.5, 0, 0, Gait::kForward},
        {"walks back along +x", At(1, 1, 0), At(0.85, 1, 0), -0.25, 0, 0, Gait::kBackward},
        {"steps to its left", At(0, 0, 90), At(-0.12, 0, 90), 0, 0.2, 0, Gait::kSideways},
        {"ahead and a little right", At(0, 0, 0), At(0.3, -0.1, 0), 0.5, -1.0 / 6, 0, Gait::kForward},
        {"turns on the spot across 180", At(0, 0, 170), At(0.01, 0, -160), 0, 0, 50, Gait::kTurning},
        {"sways", At(0, 0, 45), At(0.02, -0.02, 47), 0, 0, 10 / 3.0, Gait::kStill},
    };
    for (const Case& c : cases) {
        const Motion m = MotionBetween(c.from, c.to, 0.6);
        EXPECT_NEAR(m.turn, c.turn, 1e-6) << c.what;
        if (c.gait != Gait::kStill && c.gait != Gait::kTurning) {
            EXPECT_NEAR(m.forward, c.forward, 1e-6) << c.what;
            EXPECT_NEAR(m.sideways, c.sideways, 1e-6) << c.what;
        }
        EXPECT_EQ(GaitOf(m), c.gait) << c.what << ": " << GaitName(GaitOf(m));
    }
    // No time between the poses: no motion rather than a division by zero.
    const Motion none = MotionBetween(At(0, 0, 0), At(1, 0, 90), 0);
    EXPECT_EQ(GaitOf(none), Gait::kStill);
    EXPECT_STREQ(GaitName(Gait::kUnsteady), "unsteady");
}

// The scenes the referee of 0.6.5 takes robots off in, from the games:
// the third of a team 0.97 to 1.02 m from the ball and the second 0.35 to
// 0.42 m, an opponent 0.11 to 0.82 m from it.
TEST(ObserverMath, TheRefereesRuleIsReadFromTheSceneBeforeTheMove) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    auto scene = [](int unum, int rank, double ball, double opponent) {
        MoveScene m;
        m.unum = unum;
        m.ballRank = rank;
        m.ballDistance = ball;
        m.opponentAtBall = opponent;
        return m;
    };
    MoveScene crowdedArea = scene(6, 5, 2.5, 1.8);
    crowdedArea.inOwnArea = true;
    crowdedArea.teamInOwnArea = 4;
    MoveScene fullArea = crowdedArea;
    fullArea.teamInOwnArea = 3;
    MoveScene lying = scene(7, 1, 6, 5);
    lying.down = true;
    MoveScene goalieLying = scene(1, 2, 0.3, 0.2);
    goalieLying.down = true;
    MoveScene kickOff = scene(7, 3, 0.9, 0.3);
    kickOff.inPlay = false;
    const struct {
        const char* what;
        MoveScene scene;
        MoveRule rule;
    } cases[] = {
        {"third, 1.02 m from the ball", scene(8, 3, 1.017, 0.25), MoveRule::kThirdAtBall},
        {"third, the opponent 0.82 m from it", scene(8, 3, 0.98, 0.822), MoveRule::kThirdAtBall},
        {"third, no opponent near the ball", scene(8, 3, 0.98, 1.2), MoveRule::kOther},
        {"third, 1.2 m from the ball", scene(8, 3, 1.2, 0.3), MoveRule::kOther},
        {"second, 0.38 m from the ball", scene(4, 2, 0.38, 0.2), MoveRule::kSecondAtBall},
        {"second, 0.6 m from the ball", scene(4, 2, 0.6, 0.2), MoveRule::kOther},
        {"fourth at the ball", scene(4, 4, 0.9, 0.2), MoveRule::kOther},
        {"the goalkeeper second at the ball", scene(1, 2, 0.3, 0.2), MoveRule::kOther},
        {"the fourth of its team in its own area", crowdedArea, MoveRule::kCrowdedArea},
        {"the third of its team in its own area", fullArea, MoveRule::kOther},
        {"lying", lying, MoveRule::kDown},
        {"the goalkeeper lying", goalieLying, MoveRule::kDown},
        {"the kick-off", kickOff, MoveRule::kPlacement},
        {"the ball's distance not a number", scene(8, 3, std::nan(""), 0.3), MoveRule::kOther},
        {"no opponent on the field", scene(8, 3, 0.98, kNone), MoveRule::kOther},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RuleOfMove(c.scene), c.rule) << c.what << ": " << MoveRuleName(RuleOfMove(c.scene));
    EXPECT_STREQ(MoveRuleName(MoveRule::kPlacement), "placement");
}

// On the field of 21 by 14 m with its 2.1 m goal: 1.8 m deep, 3 m either
// side of the middle.
TEST(ObserverMath, ThePenaltyAreaIsInFrontOfTheSidesOwnGoal) {
    const struct {
        double x, y;
        Side side;
        bool inside;
    } cases[] = {
        {-10, 0, Side::kLeft, true},    {-8.8, 2.9, Side::kLeft, true}, {-8.6, 0, Side::kLeft, false},
        {-10, 3.1, Side::kLeft, false}, {-10.6, 0, Side::kLeft, false}, {10, -2.9, Side::kRight, true},
        {-10, 0, Side::kRight, false},  {8.6, 0, Side::kRight, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InOwnPenaltyArea(c.x, c.y, c.side, 21, 2.1), c.inside)
            << c.x << " " << c.y << " " << (c.side == Side::kLeft ? "left" : "right");
    }
}

// The events of a torso at these heights, one 0.04 s step apart.
std::vector<FallEvent> Heights(const std::vector<double>& heights, std::vector<double>* getups = nullptr) {
    FallState state;
    std::vector<FallEvent> events;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        double g = -1;
        events.push_back(StepFall(state, heights[i], i * 0.04, g));
        if (events.back() == FallEvent::kGotUp && getups) getups->push_back(g);
    }
    return events;
}

int Count(const std::vector<FallEvent>& events, FallEvent e) {
    int n = 0;
    for (FallEvent x : events) n += x == e;
    return n;
}

TEST(ObserverMath, AFallIsBelowTheLineAndTheGetUpHalfASecondAboveTheOther) {
    std::vector<double> heights(10, 0.38);    // standing
    heights.insert(heights.end(), 25, 0.10);  // 1 s lying
    heights.insert(heights.end(), 5, 0.27);   // kneeling, between the lines
    heights.insert(heights.end(), 20, 0.36);  // standing 0.8 s
    std::vector<double> getups;
    const auto events = Heights(heights, &getups);
    EXPECT_EQ(events[10], FallEvent::kFell);
    EXPECT_EQ(Count(events, FallEvent::kFell), 1);
    ASSERT_EQ(getups.size(), 1u);
    // Up from the first step at 0.28 m or higher (step 40), confirmed 0.5 s later.
    EXPECT_EQ(events[40 + 13], FallEvent::kGotUp);
    EXPECT_NEAR(getups[0], (40 - 10) * 0.04, 1e-9);
}

TEST(ObserverMath, SwayingAroundOneLineCountsOnce) {
    struct Case {
        const char* name;
        std::vector<double> heights;
        int falls, getups;
    };
    const std::vector<Case> cases = {
        {"around the fall line", {0.26, 0.24, 0.26, 0.24, 0.26, 0.24, 0.26}, 1, 0},
        {"up too briefly, again and again", {0.1, 0.3, 0.3, 0.3, 0.3, 0.3, 0.1, 0.3, 0.3, 0.3, 0.3, 0.3, 0.1}, 1, 0},
        {"standing at the fall line", {0.25, 0.25, 0.25}, 0, 0},
        {"crouching between the lines", {0.38, 0.26, 0.26, 0.26, 0.38}, 0, 0},
    };
    for (const Case& c : cases) {
        const auto events = Heights(c.heights);
        EXPECT_EQ(Count(events, FallEvent::kFell), c.falls) << c.name;
        EXPECT_EQ(Count(events, FallEvent::kGotUp), c.getups) << c.name;
    }
}

TEST(ObserverMath, TheOdometerCountsStepsNotSwayingJumpsOrFalls) {
    struct Case {
        const char* name;
        std::vector<std::array<double, 3>> track;  // x, y, counting
        double metres;
    };
    const std::vector<Case> cases = {
        {"swaying on the spot", {{0, 0, 1}, {0.02, 0, 1}, {-0.02, 0.01, 1}, {0.01, -0.02, 1}, {0, 0, 1}}, 0},
        {"walking 0.02 m a step",
         {{0, 0, 1}, {0.02, 0, 1}, {0.04, 0, 1}, {0.06, 0, 1}, {0.08, 0, 1}, {0.1, 0, 1}, {0.12, 0, 1}},
         0.12},
        {"a beam across the field", {{0, 0, 1}, {-5, 2, 1}, {-5, 2.06, 1}}, 0.06},
        {"thrown by a fall", {{0, 0, 1}, {0.2, 0, 0}, {0.3, 0, 0}, {0.3, 0.06, 1}}, 0.06},
    };
    for (const Case& c : cases) {
        Odometer o;
        for (const auto& [x, y, counting] : c.track) StepOdometer(o, x, y, counting != 0);
        EXPECT_NEAR(o.metres, c.metres, 1e-9) << c.name;
    }
}

TEST(ObserverMath, TheBallIsReachedWithinThirtyCentimetresOnTheGround) {
    Pose torso;
    torso.x = 1;
    torso.z = 0.38;
    Pose ball;
    ball.z = 0.04;
    for (const auto& [bx, by, reached] : std::vector<std::tuple<double, double, bool>>{
             {1.29, 0, true}, {1.31, 0, false}, {1, -0.3, true}, {1.22, 0.22, false}}) {
        ball.x = bx;
        ball.y = by;
        EXPECT_EQ(ReachesBall(torso, ball), reached) << bx << "," << by;
    }
}

TEST(ObserverMath, TheTurningSpotLiesOnTheRobotsOwnHalf) {
    struct Case {
        double facing;
        Side side;
        double turn;
    };
    for (const Case& c : {Case{0, Side::kLeft, -90}, Case{90, Side::kLeft, -360}, Case{180, Side::kLeft, -270},
                          Case{-90, Side::kLeft, -180}, Case{45, Side::kLeft, -45}, Case{180, Side::kRight, 90},
                          Case{90, Side::kRight, 360}, Case{0, Side::kRight, 270}, Case{450, Side::kLeft, -360}}) {
        EXPECT_NEAR(TurnSpot(c.facing, c.side), c.turn, 1e-9) << c.facing;
    }
}

}  // namespace
