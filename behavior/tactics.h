// Small pure pieces of the strategies: which role a rank gives, what a role
// says to the team, bearings on the field, the goal-post side-step rule and
// the linebackers' posts. Kept free of the world model so they can be
// checked directly; the strategies feed them what the world model sees.
#pragma once

#include <string>

#include "behavior/agentstrategy.h"
#include "perception/types.h"
#include "worldmodel/fieldsize.h"

// The role of a field player by its rank in distance to the ball among
// itself and the teammates it sees (1 = closest).
Role RoleFromRank(int rank);

// What a role reports about itself.
enum ReportCondition {
    REPORT_PLAYING,    // on its feet, doing its job
    REPORT_DOWN,       // falling or getting up
    REPORT_BALL_LOST,  // the vanguard without the ball in front of it
};

// The role code said to the team, e.g. "ILV" for the vanguard of the left
// team, "RRV1D" for the right team's first supporter while it is down. Empty
// while our side is not known, and for roles that have no code.
std::string RoleCode(Role role, TTeamIndex side, ReportCondition condition);

// Where a linebacker of this uniform number holds on the standard field
// (stretched to the field in play by PlaceOnField). The old posts put 10 and
// 11 on one spot and 5, 8 and 9 within a metre and a half of each other:
// linebackers walking to them, or shadowing the ball there, meet and fall.
// `spread` gives every number a post of its own, each about 2 m from the
// next and near its kick-off place.
FieldPoint LinebackerPost(int number, bool spread);

// Level with its post in depth and facing up the field, a linebacker steps
// sideways onto it: towards the post, across the field at postY, from where
// it stands at myY (metres). The old rule (toThePost false) stepped towards
// the middle of the field wherever the post lay: a linebacker on the far
// side of the middle from its post swayed about the centre line for good,
// and those of several posts met there and knocked each other down.
HorizonMoveDirection SideStepToPost(double myY, double postY, bool toThePost);

// Holding its post, a linebacker steps sideways after the ball's bearing to
// keep between the ball and our goal. Without a bound, with the ball far up
// the field, the linebackers of the posts in front of our goal drifted
// towards the same line and met there: in games on 0.6.5 more of our falls
// came with a teammate within 2 m and the ball over 3 m away than any other
// way, many of them in front of our own goal. The side-step `step` the ball
// asks for at myY, unless it takes the robot farther than kShadowLeash
// (metres) across the field from its post at postY.
constexpr double kShadowLeash = 1.0;
HorizonMoveDirection ShadowStepOnLeash(double myY, double postY, HorizonMoveDirection step);

// How a linebacker facing up the field, near its post's depth at postX,
// moves in depth from myX (metres, own goal at negative x): walks forward to
// a post ahead, and once level with it (within half a metre) steps sideways
// onto it. A post behind it backs up to, facing up the field; with
// `turnForFarPost` one more than a metre behind is turned round to and walked
// to instead. In games on 0.6.5 linebackers walking backwards to a far post,
// side-stepping still, then overshooting it forwards at full speed while
// stepping sideways fell more than anywhere else away from other robots.
enum DepthMove { DEPTH_WALK_TO_POST, DEPTH_TURN_TO_POST, DEPTH_BACK_UP, DEPTH_LEVEL };
DepthMove LinebackerDepthMove(double myX, double postX, bool turnForFarPost);

// Direction from (mx, my) to (tx, ty) against the field's x axis, degrees.
float BearingToPoint(double mx, double my, double tx, double ty);

// The turn, relative to the body, that brings a body facing bodyAngle round
// to bearing; in (-180, 180], positive to the left.
float TurnToBearing(float bearing, float bodyAngle);

// A supporter's side-step from the posts of the opponent goal. a1 is the
// angle to the post on the robot's left as it faces the goal, a2 to the one
// on its right (degrees); the result keeps the supporter in line with the
// goal. "current" comes back when the posts give no reason to change.
HorizonMoveDirection GoalPostSideStep(bool leftSeen, bool rightSeen, float a1, float a2, TTeamIndex side,
                                      HorizonMoveDirection current);

// One cycle of a supporter's search turn: 10 degrees further in the
// direction already turned, at most 30.
float WidenTurn(float turnAngle);
