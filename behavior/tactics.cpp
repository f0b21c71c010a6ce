#include "behavior/tactics.h"

#include <cmath>
#include <cstddef>

Role RoleFromRank(int rank) {
    if (rank == 1) return ROLE_VANGUARD;
    if (rank == 2) return ROLE_VICE_VANGUARD_1;
    if (rank == 3) return ROLE_VICE_VANGUARD_2;
    if (rank >= 4 && rank <= 8) return ROLE_LINEBACKER;
    // Rank 0 means the ranking went wrong; beyond 8 there is no job left.
    return ROLE_NONE;
}

namespace {

// A code is lead letter, side letter, role name and a condition suffix:
// "I" marks the vanguard, the one report teammates act on; the others
// are "R" (role only).
struct RoleCodeRow {
    Role role;
    const char* lead;
    const char* name;
};

constexpr RoleCodeRow kRoleCodes[] = {
    {ROLE_VANGUARD, "I", "V"},
    {ROLE_VICE_VANGUARD_1, "R", "V1"},
    {ROLE_VICE_VANGUARD_2, "R", "V2"},
    {ROLE_LINEBACKER, "R", "LB"},
};

const char* ConditionSuffix(ReportCondition condition) {
    switch (condition) {
        case REPORT_DOWN: return "D";
        case REPORT_BALL_LOST: return "LB";
        case REPORT_PLAYING: break;
    }
    return "";
}

}  // namespace

std::string RoleCode(Role role, TTeamIndex side, ReportCondition condition) {
    if (side != TI_LEFT && side != TI_RIGHT) return "";
    for (const RoleCodeRow& row : kRoleCodes) {
        if (row.role != role) continue;
        return std::string(row.lead) + (side == TI_LEFT ? "L" : "R") + row.name + ConditionSuffix(condition);
    }
    return "";
}

namespace {

struct Post {
    int number;
    FieldPoint at;
};
constexpr Post kPosts[] = {
    {2, {-7, -3}},   {3, {-5, 0}}, {4, {-6, -1}},    {5, {-7, 1.5}},
    {6, {-9, -1.5}}, {7, {-6, 1}}, {8, {-8.2, 2.2}}, {9, {-7.2, 2.2}},
};
// Two lines across our half, no two posts within 1.9 m: 2, 3 and 11 in
// front, the others behind, 5 to 10 near their kick-off places.
constexpr Post kSpreadPosts[] = {
    {2, {-4, 3.5}}, {3, {-5, 0}},     {4, {-6, -1.7}}, {5, {-7.5, 0}},  {6, {-9, -1.5}},
    {7, {-6, 1.7}}, {8, {-8.2, 2.2}}, {9, {-8, -3.2}}, {10, {-7, 3.8}}, {11, {-4, -3.5}},
};

// A number without a post of its own holds in front of the middle of our goal.
template <std::size_t N>
FieldPoint PostOf(const Post (&posts)[N], int number) {
    for (const Post& post : posts) {
        if (post.number == number) return post.at;
    }
    return {-7, 0};
}

}  // namespace

FieldPoint LinebackerPost(int number, bool spread) {
    return spread ? PostOf(kSpreadPosts, number) : PostOf(kPosts, number);
}

HorizonMoveDirection SideStepToPost(double myY, double postY, bool toThePost) {
    const double target = toThePost ? postY : 0;
    return myY > target ? SIDE_STEP_RIGHT : SIDE_STEP_LEFT;
}

HorizonMoveDirection ShadowStepOnLeash(double myY, double postY, HorizonMoveDirection step) {
    // Facing up the field a step to the left goes towards positive y.
    const double across = myY - postY;
    if (step == SIDE_STEP_LEFT && across >= kShadowLeash) return SIDE_STEP_NONE;
    if (step == SIDE_STEP_RIGHT && across <= -kShadowLeash) return SIDE_STEP_NONE;
    return step;
}

DepthMove LinebackerDepthMove(double myX, double postX, bool turnForFarPost) {
    // Level is within half a metre of the post's depth, the tolerance the
    // arrival at the post allows too.
    constexpr double kLevel = 0.5;
    constexpr double kFarBehind = 1.0;
    if (std::fabs(myX - postX) < kLevel) return DEPTH_LEVEL;
    if (postX > myX) return DEPTH_WALK_TO_POST;
    return turnForFarPost && myX - postX > kFarBehind ? DEPTH_TURN_TO_POST : DEPTH_BACK_UP;
}

float BearingToPoint(double mx, double my, double tx, double ty) {
    // Straight across the field atan has no quotient to work on: the side
    // the target lies on decides (our own spot counts as the left side).
    if (mx == tx) return ty < my ? -90 : 90;
    // atan only knows the half plane ahead; a target behind (smaller x) is
    // folded over to the other side of +-180.
    float a = float(std::atan(float((my - ty) / (mx - tx)))) * 180 / 3.141592;
    if (mx > tx) {
        if (a > 0) return a - 180;
        if (a < 0) return a + 180;
        return -180;
    }
    return a;
}

float TurnToBearing(float bearing, float bodyAngle) {
    float turn = bearing - bodyAngle;
    if (turn > 180)
        turn -= 360;
    else if (turn <= -180)
        turn += 360;
    return turn;
}

HorizonMoveDirection GoalPostSideStep(bool leftSeen, bool rightSeen, float a1, float a2, TTeamIndex side,
                                      HorizonMoveDirection current) {
    const float limit = 10;
    if (leftSeen && rightSeen) {
        if (a1 > limit && a2 < -limit) return SIDE_STEP_NONE;  // goal straight ahead
        // Goal off to one side: step away from it, which brings the robot
        // onto the line from the goal through the ball it faces.
        if (side == TI_LEFT) {
            if (a1 < 0) return SIDE_STEP_LEFT;
            if (a2 > 0) return SIDE_STEP_RIGHT;
        } else if (side == TI_RIGHT) {
            if (a2 > 0) return SIDE_STEP_RIGHT;
            if (a1 < 0) return SIDE_STEP_LEFT;
        }
        return current;
    }
    if (leftSeen) return a1 > limit ? SIDE_STEP_NONE : SIDE_STEP_LEFT;
    if (rightSeen) return a2 < -limit ? SIDE_STEP_NONE : SIDE_STEP_RIGHT;
    return current;
}

float WidenTurn(float turnAngle) {
    if (turnAngle < 0) {
        turnAngle -= 10;
        return turnAngle < -30 ? -30 : turnAngle;
    }
    turnAngle += 10;
    return turnAngle > 30 ? 30 : turnAngle;
}
