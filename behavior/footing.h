// Small pure decisions that keep the robot on its feet: how to walk on when
// other robots stand close ahead, and which get-up suits the way the body
// actually lies. The behavior feeds them what the world model sees; the
// "--baseline" option leaves all of them out of play.
#pragma once

#include "motion/generalwalk.h"
#include "worldmodel/posture.h"

// What the walk should do about the robots close ahead: mark time, step
// aside (SIDE_STEP_NONE: keep the role's own side-step), or both.
struct CrowdAdvice {
    bool slowDown = false;
    HorizonMoveDirection sideStep = SIDE_STEP_NONE;
};

// Robots farther away than `pathLength` (metres) are beyond where the walk
// is going and do not count. Walking backwards, the robots in view are
// behind the walk and do not count either.
CrowdAdvice AdviseAboutCrowd(const NearbyRobots& nearby, WalkDirection direction, float pathLength);

// A robot in view at arm's length, whatever its bearing: too close to take
// another step forward. Walking backwards takes the robot away from it. A
// robot down does not count: it will not walk into ours, and ours holding
// beside it takes the room its get-up needs.
bool IsTooCloseToWalk(const NearbyRobots& nearby, WalkDirection direction);

// A robot down (lying, or crouched getting up) close in front: the walk
// backs away from it. The get-up from the back sits up into a wide crouch
// that a robot standing within about 0.35 m blocks try after try.
bool IsGivingRoom(const NearbyRobots& nearby);

// Opponents about: one in view within 3 m, contesting the ball that comes
// towards a supporter. A supporter closer to the ball than its distance band
// then marks time where it stands rather than walk backwards to the band,
// blind to the robots behind it: in games of ours against ours on 0.6.5
// robots walking backwards fell three to five times as often per minute as
// walking forwards, most of them with a teammate within 1 m.
bool AreOpponentsAbout(const NearbyRobots& nearby);

// The referee of 0.6.5 takes a robot off the field, dropping it from about
// a metre beside the touchline, where it nearly always falls, the moment it
// is the second of its team within 0.4 m of the ball or the third within
// 1 m while an opponent is within 0.8 m of the ball (the goalkeeper counts
// but is never taken off). In games on 0.6.5 that came about nine times
// per team and game, most of them linebackers meeting at the ball in our
// half. True when robot `myNumber`, `ballDistance` metres from the ball at
// `ballBearing` degrees (both on the ground, the bearing from the body like
// the robots'), comes that close for the teammates in view nearer the ball
// and with an opponent in view at it, a margin added to each distance for
// the robots' steps between two images.
bool IsCrowdingTheBall(const NearbyRobots& nearby, int myNumber, float ballDistance, float ballBearing);

// In our half a linebacker attacks a ball within about 7 m of it, and so
// does every other linebacker whose area the ball is in, besides the
// vanguard and its two supporters: in games of ours against ours on 0.6.5
// the linebackers' posts fell a third of all falls with the ball over 2 m
// away, nearly half of them with a teammate standing within a metre. True
// when four or more teammates in view (the goalkeeper aside, which keeps to
// its goal) are nearer the ball, `ballDistance` metres away at `ballBearing`
// degrees from the body, than this robot: the attack is theirs, and this
// linebacker goes back to its post.
bool LeavesTheBallToTeammates(const NearbyRobots& nearby, float ballDistance, float ballBearing);

// Stepping aside and walking on at once, among other robots: the walk then
// marks time while the side-step lasts. In games on 0.6.5 a robot moving
// ahead and sideways at once fell about four times as often per minute as
// one walking straight ahead at full speed and three times as often as one
// only stepping sideways, also with nobody within a metre. True when walking
// forwards with the side-step `side` under way and a robot standing in view
// within kStepAsideAmong metres; in the open the walk is left as it is.
constexpr float kStepAsideAmong = 1.5f;
bool MarksTimeToStepAside(const NearbyRobots& nearby, WalkDirection direction, HorizonMoveDirection side);

// A side-step heading for a robot standing beside: in games of ours against
// ours on 0.6.5 a quarter of all falls came walking sideways with another
// robot within a metre, and two robots side by side tangle their legs
// within a step or two. True when the side-step `side` goes towards a robot
// standing in view within 0.7 m, 20 to 160 degrees off straight ahead on
// that side; the walk then leaves the side-step out and keeps the role's
// speed. A robot down does not count (see IsGivingRoom). In 48 paired games
// the side with it fell 1165 times against 1251, 112 against 174 of them
// sideways beside a teammate.
bool IsSideStepBlocked(const NearbyRobots& nearby, HorizonMoveDirection side);

// Pushing against a robot close ahead, a robot goes over backwards: in 16
// games of ours against ours on 0.6.5, of the falls with another robot
// within 0.5 m 92 ended on the back and 39 on the front, and a robot on its
// back beside another fails its get-up try after try. True when walking
// forwards with a robot standing in view within kLeanReach metres and
// kLeanCone degrees of straight ahead; the torso then leans into it.
constexpr float kLeanReach = 0.4f;
constexpr float kLeanCone = 60;
bool LeansIntoARobotAhead(const NearbyRobots& nearby, WalkDirection direction);

// The lean forward at both hips, degrees: in by a degree a cycle up to
// kContactLean while the robot leans into one ahead, held kLeanHoldCycles
// cycles after the last such cycle, and out again as slowly. 8 degrees
// turned the falls in contact over onto the front (66 against 26 in 16
// paired games) and fell no less in all; 4 degrees, in 48 paired games,
// fell 901 times against 1004, in contact onto the back 121 against 179,
// and lay 0.86 of the other side's time.
constexpr float kContactLean = 4;
constexpr int kLeanHoldCycles = 25;
struct ContactLean {
    float degrees = 0;
    int holdCycles = 0;  // cycles the lean is still held
};
ContactLean NextContactLean(ContactLean lean, bool leaning);

// The teammates among the robots in view.
NearbyRobots TeammatesOnly(const NearbyRobots& nearby);

// The robots that robot `myNumber` holds its stance for near the ball: two
// teammates at arm's length there would each hold for the other while the
// opponents take the ball, so of the two only the higher number holds. The
// opponents and a teammate of unknown number stay.
NearbyRobots ToHoldForAtTheBall(const NearbyRobots& nearby, int myNumber);

// The script whose side a body lying as `pose` is on, for a get-up under
// way: the front script face down and on a side (its arms roll the body
// onto the back, and the get-up switches to the back script), the back
// script face up; without a reading `fallDirection`, the foot-pressure
// guess, stands. A get-up that leaves the body down is tried again from the
// pose it ends in.
int GetUpSide(BodyPose pose, int fallDirection);

// The script a get-up starts with: as GetUpSide, but on a side the back
// script. Its first frame, arms forward and down and the body straight,
// lets the body roll off the side; still on it once the arms have moved,
// the side check starts the get-up again, until the body lies on its back
// (the back script goes on) or on its front. Knocked onto a side on the
// real server (40 knock-downs), it stood again in 3.5 s on average and was
// still down 5.5 s after the knock once; rolled over by the front script,
// 3.9 s and five times, and in games the back script after that roll came
// up at one try in two, against three in four for a body fallen onto its
// back. A body that the back script has left on a side kBackTriesOnASide
// times in a row (in games: 40 of 445, up to 14 in a row, 7 s; propped up
// against another robot, say) takes the front script again, whose arms
// roll it over or bring it up from there.
constexpr int kBackTriesOnASide = 2;
int GetUpSideToStart(BodyPose pose, int fallDirection, int triesOnASide);

// A body the back script has left down `failedBackTries` times since its
// fall: with one or more, the next try on the back takes the slow script,
// which rests 20 cycles with the arms forward and holds its crouch 22
// cycles before it rises. Tangled with another robot or not, the quick
// script came up again at one retry in three in games on 0.6.5 (52 of 157,
// whether it rested 10 cycles first or none; 62 of 98 first tries), and
// the get-ups over 8 s were runs of up to nine such retries; the slow one
// came up at 65 of 121.
bool RisesSlowlyFromTheBack(int failedBackTries);

// A fallen body lies still well before the world model's gyro, smoothed
// over 0.6 s, stops reading the fall: on the real server a robot knocked
// onto its back was quiet 0.35 s before the smoothed reading fell under
// 30 degrees per second, and the get-up waited for it. A body lying with
// its gyro's rate (degrees per second) under that for kQuietCyclesAtRest
// cycles in a row is at rest too. The count of such cycles up to this one,
// given the count before it; a rate that is not a number is no quiet.
constexpr int kQuietCyclesAtRest = 5;
int CountQuietLyingCycles(int before, BodyPose pose, float gyroRate);

// The referee of 0.6.5 drops a robot it takes off the field with its torso
// a metre up, about 0.6 m above where it walks, in the pose it had: half a
// second of free fall. Walking on through it, the robot landed mid-step and
// fell at 18 of 30 drops (scenes on 0.6.5), and in games seven or eight in
// ten of the robots taken off upright fell within 3 s. `recent` holds one bit
// per cycle for the last readings of the accelerometer, the newest lowest;
// this cycle's reading `acc` (m/s²) is shifted in.
unsigned RecordWeightlessReading(unsigned recent, const Vector3& acc);

// Falling freely: at least 8 of the last 10 readings weightless. The walk
// reads that little for two or three cycles at a time as the torso drops
// into each step; the drop reads so for some 25 cycles in a row, but for a
// spike or two.
bool IsFallingFreely(unsigned recent);

// Before the kick-off and in the pause after a goal (`playMode`
// PM_BEFORE_KICK_OFF, PM_WE_SCORED or PM_THEY_SCORED) a robot may place
// itself, and the server's placement sets the torso upright: a body lying
// there is placed again rather than lie through the pause (several seconds
// on 0.6.5) and get up only once play resumes. A robot that fell landing
// from its first placement lay until the kick-off otherwise: up to 30 s in
// the field benchmark's games, where the kick-off waits that long for all
// robots to stand.
bool IsPlacedUprightAgain(int playMode, BodyPose pose);
