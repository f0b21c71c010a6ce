// The defenders. A linebacker keeps a post in our half by its uniform
// number, walks back to it, holds it facing up the field while shadowing
// the ball sideways, and attacks a ball that comes into its area until the
// ball has been cleared towards the opponents. The goalie keeps the middle
// of our goal line, faces the ball and attacks it in our penalty area.
#include <cmath>

#include "behavior/agentstrategy.h"
#include "behavior/tactics.h"
#include "motion/generalwalk.h"
#include "motion/readdata.h"
#include "worldmodel/fieldmath.h"
#include "worldmodel/worldmodel.h"

namespace {

// The landmarks of one end of the field, corner flags before goal posts.
struct EndLandmarks {
    VisionObject flags[4];
};

constexpr EndLandmarks kLeftEnd = {{VO_F1L, VO_F2L, VO_G1L, VO_G2L}};
constexpr EndLandmarks kRightEnd = {{VO_F1R, VO_F2R, VO_G1R, VO_G2R}};
constexpr EndLandmarks kNoEnd = {{VO_NONE, VO_NONE, VO_NONE, VO_NONE}};

const EndLandmarks& OwnEnd(TTeamIndex side) {
    return side == TI_LEFT ? kLeftEnd : side == TI_RIGHT ? kRightEnd : kNoEnd;
}

const EndLandmarks& OpponentEnd(TTeamIndex side) {
    return side == TI_LEFT ? kRightEnd : side == TI_RIGHT ? kLeftEnd : kNoEnd;
}

bool Seen(VisionObject o) { return o != VO_NONE && wm.CanSeeTheFlag(o); }

// The first post of our own goal in view, VO_NONE if neither is.
VisionObject FirstOwnPostSeen() {
    const EndLandmarks& own = OwnEnd(wm.GetMyTeamIndex());
    for (int i = 2; i < 4; ++i) {
        if (Seen(own.flags[i])) return own.flags[i];
    }
    return VO_NONE;
}

// How far the ball lies from a landmark, both seen from the robot.
float BallToFlagDistance(VisionObject flag) {
    return SightingSeparation(wm.GetMyDistanceToFlag(flag), wm.GetMyAngleToFlag(flag), wm.GetMyDistanceToBall(),
                              wm.GetMyAngleToBall());
}

// A landmark of the far end closer than this (metres) means the robot or
// the ball is in the opponents' half or beyond our penalty area's reach:
// the field length less half its width, 14 m on the standard field.
float FarEndLimit() { return wm.GetFieldLength() - wm.GetFieldWidth() / 2; }

// This robot's linebacker post on the field in play (`spread`: the posts
// of our own; see LinebackerPost).
FieldPoint MyPost(bool spread) {
    return PlaceOnField(LinebackerPost(wm.GetMyNumber(), spread), FieldAnchor::Stretched, wm.GetFieldSize());
}

// The turn that points the body at a field point.
float TurnTowards(FieldPoint target) {
    const Vector3 me = wm.GetMyCoordinate();
    float body = 0;
    wm.GetMyBodyAngleToXAxis(body);
    return TurnToBearing(BearingToPoint(me.x(), me.y(), target.x, target.y), body);
}

// The turn that brings the body round to face along +x.
float FaceUpTheField() {
    float body = 0;
    wm.GetMyBodyAngleToXAxis(body);
    return -body;
}

bool AtPoint(FieldPoint target, double tolerance) {
    const Vector3 me = wm.GetMyCoordinate();
    return std::fabs(me.x() - target.x) < tolerance && std::fabs(me.y() - target.y) < tolerance;
}

}  // namespace

std::string SoccerbotBehavior::LinebackerStrategy() {
    return SupporterStrategy(&SoccerbotBehavior::LinebackerAction, ROLE_LINEBACKER);
}

bool SoccerbotBehavior::IsBallInLinebackerControlArea() {
    const float db = wm.GetMyDistanceToBall();
    const bool ownHalf = wm.CanSeeMyHalfFieldFlag();
    bool in = false;
    if (ownHalf) {
        if (!wm.CanSeeMyOwnGoal()) {
            in = db < wm.GetPenaltyWidth() / 2 + 2.0;
        } else {
            // Out to the corner of our penalty area, but only while the
            // linebacker itself stands near enough to our goal.
            const float halfWidth = wm.GetFieldWidth() / 2, depth = wm.GetPenaltyLength();
            in = db < std::sqrt(halfWidth * halfWidth + depth * depth);
            const VisionObject post = FirstOwnPostSeen();
            if (post != VO_NONE && wm.GetMyDistanceToFlag(post) > wm.GetFieldLength() / 4) in = false;
        }
    } else {
        // Only the far end in view: the ball is ours to take unless it, or
        // the robot, is already near that end.
        in = true;
        const float limit = FarEndLimit();
        for (VisionObject flag : OpponentEnd(wm.GetMyTeamIndex()).flags) {
            if (!Seen(flag)) continue;
            if (wm.GetMyDistanceToFlag(flag) < limit || BallToFlagDistance(flag) < limit) in = false;
        }
    }
    if (!ownHalf && !wm.CanSeeOppHalfFieldFlag()) in = false;
    if (!wm.CanSeeTheBall()) in = false;
    return in;
}

bool SoccerbotBehavior::IsLinebackerBallCleared() {
    bool cleared = false;
    const float limit = FarEndLimit();
    for (VisionObject flag : OpponentEnd(wm.GetMyTeamIndex()).flags) {
        if (Seen(flag) && BallToFlagDistance(flag) < limit) cleared = true;
    }
    return cleared && wm.CanSeeTheBall();
}

std::string SoccerbotBehavior::LinebackerAction() {
    if (IsBallInLinebackerControlArea()) linebackerAttacking = true;
    if (IsLinebackerBallCleared()) linebackerAttacking = false;
    if (keepOnFeet && linebackerAttacking && wm.CanSeeTheBall() &&
        LeavesTheBallToTeammates(wm.GetNearbyRobots(), wm.GetMyDistanceToBall(), BallBearingFromBody())) {
        linebackerAttacking = false;
    }

    if (linebackerAttacking) {
        roleLocked = false;
        linebackerAtPosition = false;
        walkDirection = WALK_FORWARD;
        WalkSolutions();
        return VekWalk();
    }
    if (!generalWalker.IsChangeSwingLeg()) return VekWalk();

    if (!linebackerAtPosition) {
        LinebackerBackToPositionSolution();
        roleLocked = true;
    } else {
        // Holding the post: mark time, face up the field and shadow the
        // ball sideways.
        SetSideStep(SIDE_STEP_NONE);
        walkDirection = WALK_FORWARD;
        speedStrategy = SLOW_DOWN;
        turnAngle = wm.GetMyAngleToBall();
        if (wm.CanSeeTheBall()) {
            roleLocked = false;
            scanHead = false;
        } else {
            scanHead = true;
        }
        if (wm.CanDoLocalizationDirectly() && wm.CanSeeTheBall()) {
            // The ball 10 degrees or more off straight ahead asks for a step
            // towards it.
            const float ballAngle = wm.GetMyAngleToBall();
            HorizonMoveDirection shadow = SIDE_STEP_NONE;
            if (ballAngle >= 10) {
                shadow = SIDE_STEP_LEFT;
            } else if (ballAngle <= -10) {
                shadow = SIDE_STEP_RIGHT;
            }
            if (keepOnFeet) shadow = ShadowStepOnLeash(wm.GetMyCoordinate().y(), MyPost(keepOnFeet).y, shadow);
            SetSideStep(shadow);
            scanHead = false;
            float body = 0;
            if (wm.GetMyBodyAngleToXAxis(body)) turnAngle = std::fabs(body) > 10 ? -body : 0;
        } else {
            turnAngle = wm.GetMyAngleToBall();
            scanHead = !wm.CanSeeTheBall();
        }
    }
    if (std::fabs(turnAngle) > 15) speedStrategy = SLOW_DOWN;
    return VekWalk();
}

void SoccerbotBehavior::LinebackerBackToPositionSolution() {
    const FieldPoint post = MyPost(keepOnFeet);
    linebackerAtPosition = false;
    bool handled = false;

    // Our goal in view: head for the post, or for the goal while the
    // robot does not know where it stands.
    if (wm.CanSeeMyOwnGoal()) {
        handled = true;
        if (wm.CanDoLocalizationDirectly()) {
            turnAngle = TurnTowards(post);
        } else {
            const VisionObject goalPost = FirstOwnPostSeen();
            if (goalPost != VO_NONE) turnAngle = wm.GetMyAngleToFlag(goalPost);
        }
        SetSideStep(SIDE_STEP_NONE);
        walkDirection = WALK_FORWARD;
        speedStrategy = SPEED_UP;
        if (AtPoint(post, 0.5)) {
            speedStrategy = SLOW_DOWN;
            linebackerAtPosition = true;
        }
    }

    // Facing the far end and near the post's depth: walk forward to a post
    // ahead, back up or turn round to one behind, and step sideways once
    // level with it.
    if (wm.CanSeeOppHalfFieldFlag() && wm.CanDoLocalizationDirectly() &&
        std::fabs(wm.GetMyCoordinate().x() - post.x) < 1 + wm.GetPenaltyLength()) {
        handled = true;
        switch (LinebackerDepthMove(wm.GetMyCoordinate().x(), post.x, keepOnFeet)) {
            case DEPTH_WALK_TO_POST:
            case DEPTH_TURN_TO_POST:
                // A post far behind is turned round to (marking time while
                // the turn is big, see LinebackerAction) and walked to; once
                // the robot faces our goal the walk to the post goes on by it.
                turnAngle = TurnTowards(post);
                SetSideStep(SIDE_STEP_NONE);
                walkDirection = WALK_FORWARD;
                speedStrategy = SPEED_UP;
                break;
            case DEPTH_BACK_UP:
                // Backing up to a post behind, the body keeps facing up the
                // field: the turn undoes the body's angle to the x axis. (A
                // turn by the body angle itself would swing the robot further
                // off the line with every step.) The old walk kept the
                // side-step it had; walking backwards blind, and stepping
                // sideways too, the robot falls.
                turnAngle = FaceUpTheField();
                walkDirection = WALK_BACKWARD;
                speedStrategy = SPEED_UP;
                if (keepOnFeet) SetSideStep(SIDE_STEP_NONE);
                break;
            case DEPTH_LEVEL:
                // Level with the post it steps sideways onto it, marking time:
                // side-stepping at full speed carried the old walk past the
                // post's depth, and back, and over.
                walkDirection = WALK_FORWARD;
                turnAngle = FaceUpTheField();
                SetSideStep(SideStepToPost(wm.GetMyCoordinate().y(), post.y, keepOnFeet));
                speedStrategy = keepOnFeet ? SLOW_DOWN : SPEED_UP;
                break;
        }
        if (AtPoint(post, 0.5)) {
            SetSideStep(SIDE_STEP_NONE);
            walkDirection = WALK_FORWARD;
            speedStrategy = SLOW_DOWN;
            linebackerAtPosition = true;
        }
    }

    // No landmark to go by: turn on the spot until one comes into view.
    if (!handled) {
        SetSideStep(SIDE_STEP_NONE);
        walkDirection = WALK_FORWARD;
        speedStrategy = SLOW_DOWN;
        linebackerAtPosition = false;
        turnAngle = 30;
    }
}

std::string SoccerbotBehavior::GoalieStrategy() {
    BehaviorDecision();
    if (actionState == ACTION_ROLE) return GoalieAction();
    if (actionState == ACTION_STAND_UP) return StandUp();
    return readData.AllStop();
}

std::string SoccerbotBehavior::GoalieAction() {
    if (wm.IsBallInMyOwnPenaltyArea()) {
        goalieAtPosition = false;
        walkDirection = WALK_FORWARD;
        WalkSolutions();
    } else {
        if (generalWalker.IsChangeSwingLeg()) GoalieBackToPositionSolution();
        if (goalieAtPosition) {
            turnAngle = wm.GetMyAngleToBall();
            scanHead = !wm.CanSeeTheBall();
        }
    }
    return VekWalk();
}

void SoccerbotBehavior::GoalieBackToPositionSolution() {
    if (!wm.CanDoLocalizationDirectly()) {
        scanHead = true;
        return;
    }
    const Vector3 me = wm.GetMyCoordinate();
    const double goalLine = -wm.GetFieldLength() / 2;

    if (std::fabs(me.y()) < 0.2) {
        SetSideStep(SIDE_STEP_NONE);
    } else {
        SetSideStep(me.y() > 0 ? SIDE_STEP_RIGHT : SIDE_STEP_LEFT);
    }
    // Forward onto the line from behind it, backwards from in front of it.
    if (std::fabs(me.x() - goalLine) < 0.2) {
        walkDirection = WALK_FORWARD;
        speedStrategy = SLOW_DOWN;
    } else if (std::fabs(me.x()) > -goalLine) {
        walkDirection = WALK_FORWARD;
        speedStrategy = SPEED_UP;
    } else {
        walkDirection = WALK_BACKWARD;
        speedStrategy = SPEED_UP;
    }
    // Face up the field first, turning on the spot.
    float body = 0;
    if (wm.GetMyBodyAngleToXAxis(body)) {
        if (std::fabs(body) > 10) {
            turnAngle = -body;
            SetSideStep(SIDE_STEP_NONE);
            walkDirection = WALK_FORWARD;
            speedStrategy = SLOW_DOWN;
        } else {
            turnAngle = 0;
        }
    }
    goalieAtPosition = std::fabs(me.y()) < 0.2 && std::fabs(me.x() - goalLine) < 0.2;
    scanHead = false;
}
