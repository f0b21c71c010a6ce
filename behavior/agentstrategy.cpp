#include "behavior/agentstrategy.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <iterator>
#include <limits>
#include <sstream>

#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/motiontables.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {
// The stance: foot 3 cm behind the hip, hip 0.175 m above the ankle, held
// firmly (gain 3).
constexpr float kStanceGain = 3;
constexpr float kStanceStepLength = -0.03f;
constexpr float kStanceHipHeight = 0.175f;
// Landing from the referee's drop: the feet right under the hips and the
// legs nearly straight, held a few cycles after the fall. In scenes on 0.6.5
// (the robot walking, moved in the pose it had to 1 m up, as the referee
// moves it) walking on through the fall it fell at 18 of 30 drops; with the
// feet under the hips at the stance's height, 0.175 m, at 16 of 50; at
// 0.19 m at 1 of 50. The stance's own pose, the feet 3 cm behind the hips,
// tipped it onto its back nearly every time.
constexpr float kLandingStepLength = 0;
constexpr float kLandingHipHeight = 0.19f;
constexpr int kLandingHoldCycles = 10;

// Cycles at the start of a get-up in which the fall direction is read.
constexpr int kFallDirectionCycles = 5;

// Kick-off positions by uniform number, in the server's beam frame (metres,
// own half at negative x), laid out on the standard field. Player 1 keeps
// goal half a metre in front of the goal line, 2 and 3 wait next to the
// centre spot for the kick-off and 4 just behind them; the others spread
// over the own half and are stretched with it.
struct BeamPosition {
    float x, y;
    FieldAnchor anchor;
};
constexpr FieldAnchor kCentre = FieldAnchor::CentreSpot, kGoalLine = FieldAnchor::OwnGoalLine,
                      kStretched = FieldAnchor::Stretched;
constexpr BeamPosition kBeamPositions[] = {
    {-6, 8, kStretched},  // no valid number
    {-10, 0, kGoalLine},        {-0.25f, 2.5f, kCentre}, {-0.35f, 0, kCentre}, {-1.5f, -2, kCentre},
    {-7, 1.5f, kStretched},     {-9, -1.5f, kStretched}, {-5, 0, kStretched},  {-8.2f, 2.2f, kStretched},
    {-7.2f, -2.2f, kStretched}, {-7, 3, kStretched},     {-7, -3, kStretched},
};
constexpr int kPlayersPerTeam = 11;

// A get-up script as data: each row drives the key-frame controller to one
// frame with one count up to its last cycle, the first row for the script's
// rest cycles more; after the rows all joints stop up to the script's still
// cycle, and then the robot holds the stance until the gyro is quiet. Cycles
// in the script (still, settle, checks) count from its start, rest included.
struct GetUpRow {
    int lastCycle;
    const Angle* frame;
    int count;
};
struct GetUpScript {
    const GetUpRow* rows;
    std::size_t rowCount;
    int restCycles;   // the first frame held this much longer, for a body just fallen to come to rest
    int stillLast;    // the last cycle with all joints stopped after the rows (none: the last row's)
    int settleCycle;  // the earliest cycle at which a quiet body ends the get-up
    int side;         // the fall direction the script gets up from
    // The last cycle in which a body found lying on the other side starts
    // the other script (see kSideCheckFirst).
    int sideCheckLast;
    // From this cycle on, still within the moves, a body lying on the side
    // the script started from has fallen back (see kLyingBeforeRetry).
    int fallenBackFrom;
};

constexpr GetUpRow kFromFrontRows[] = {
    {10, &aStandUpForward[0], 10}, {25, &aStandUpForward[1], 5},  {45, &aStandUpForward[2], 20},
    {65, &aStandUpForward[6], 20}, {75, &aStandUpForward[6], 10},
};
constexpr GetUpRow kFromBackRows[] = {
    {10, &aStandUpBackward[0], 10},
    {35, &aStandUpBackward[1], 20},
    {55, &aStandUpBackward[2], 10},
    {68, &aStandUpForward[6], 9},
};
// The back script rests 20 cycles with its arms forward before it props the
// torso up. A robot keeping its feet starts once its body lies quiet and
// rests 10 (none at all left the torso down in 5 of 16 knock-downs on the
// real server, 10 in none of 20, 0.15 s sooner than 20). After a try of
// its own that left the body down, the back script is the slow one again,
// rest and crouch (see RisesSlowlyFromTheBack): in games the quick retries
// came up at one try in three, whether they rested 10 cycles or none.
// The front script's arms roll a body that has come to lie on a side onto
// its back as late as its crouch: face up through all its rows, it cannot
// come up, and the back script takes over at once. The back script,
// sitting up, leans far forward over its feet, not far from what reads as
// lying face down; it checks only until its legs start to fold. Sitting
// up, a body that lies on its back again as the crouch begins has fallen
// back (the real server's tries that came up were never so); the front
// script, leaning forward through its crouch, counts as down only after
// its moves.
//
// Crouched over its feet, the back script stops all joints for 22 cycles
// before it rises. A robot keeping its feet rises after 4: knocked onto its
// back on the real server, it came up 0.35 s sooner and never fell back
// (eight knock-downs).
constexpr GetUpScript kFromFront = {kFromFrontRows, std::size(kFromFrontRows), 0, 75, 100, FALL_FORWARD, 75, 76};
constexpr GetUpScript kFromBack = {kFromBackRows, std::size(kFromBackRows), 20, 110, 130, FALL_BACKWARD, 45, 76};
constexpr GetUpScript kFromBackQuick = {kFromBackRows, std::size(kFromBackRows), 10, 82, 102, FALL_BACKWARD, 35, 66};

// A get-up ends in the first cycle from the settle cycle on in which the body
// is still (gyro x within 5 degrees per second), and in any case after this
// cycle.
constexpr float kQuietGyro = 5;
constexpr int kLastGetUpCycle = 200;
// Cycles lying on the ground after the last move of a script after which
// the get-up starts again.
constexpr int kLyingBeforeRetry = 10;
// The first cycle of a get-up in which the side the body lies on is checked
// again: once the arms have moved.
constexpr int kSideCheckFirst = 25;

// How far past the ball (metres) a robot still stands in the vanguard's way.
constexpr float kBeyondTheBall = 0.3f;
// Within this distance of the ball (metres) the robot going for it ignores
// the robots around it; with the ball in our half from farther, where making
// way let the opponents bring it to our goal.
constexpr float kBallDutyDistance = 1.0f;
constexpr float kBallDutyDistanceInOurHalf = 2.0f;
// Within this distance of the ball (metres) teammates take turns at holding
// for each other (see ToHoldForAtTheBall).
constexpr float kHoldTurnsNearTheBall = 2.0f;

// Walking on towards the ball seen ahead would make this robot one too many
// of its team at a contested ball (see IsCrowdingTheBall); `seen` are all
// the robots in view.
bool WalksIntoTheCrowdAtTheBall(const NearbyRobots& seen) {
    if (!wm.CanSeeTheBall()) return false;
    const float bearing = BallBearingFromBody();
    if (!(std::fabs(bearing) < 90)) return false;
    return IsCrowdingTheBall(seen, wm.GetMyNumber(), wm.GetMyDistanceToBall(), bearing);
}
}  // namespace

float BallBearingFromBody() {
    return messageParser.GetVisionPolarCoordinate(VO_BALL).theta + wm.GetCurrentJointAngle(JID_HEAD_1);
}

SoccerbotBehavior::SoccerbotBehavior() {
    JiontDataInit();
    InitWalkData();
    needBeam = true;
    actionState = ACTION_STOP;
    ResetGetUp();
    InitStrategyData();
    horizonMoveDirection = SIDE_STEP_NONE;
    roleLocked = false;
}

std::string SoccerbotBehavior::Think() { return Play(); }

std::string SoccerbotBehavior::Stance() {
    return readData.ReadDataA(aStartWalk[0], kStanceGain, kStanceStepLength, kStanceHipHeight, kStanceStepLength,
                              kStanceHipHeight);
}

std::string SoccerbotBehavior::LandingStance() {
    return readData.ReadDataA(aStartWalk[0], kStanceGain, kLandingStepLength, kLandingHipHeight, kLandingStepLength,
                              kLandingHipHeight);
}

std::string SoccerbotBehavior::Play() {
    const int mode = wm.GetCurrentGameMode();
    switch (mode) {
        case PM_BEFORE_KICK_OFF:
        case PM_WE_SCORED:
        case PM_THEY_SCORED: {
            // Stoppage: everyone starts play again from clean state; the first
            // stoppage cycle after walking places the robot, and so does any
            // stoppage cycle in which it lies.
            ResetWalkAndStrategyData();
            std::string text;
            const bool standAgain = keepOnFeet && IsPlacedUprightAgain(mode, wm.GetMyBodyPose());
            if (needBeam || standAgain || !SameField(beamedField, wm.GetFieldSize())) {
                text = SetBeamCoordinate();
                needBeam = false;
            }
            text += Stance();
            if (mode == PM_BEFORE_KICK_OFF) generalWalker.SetWalkingGaitData();
            return text;
        }
        case PM_THEIR_KICK_OFF:
            // Their kick-off: stand still, but get up if knocked over.
            if (!isFallen) doJudgeFallDown();
            if (isFalling && !isFallen) return readData.AllStop();
            if (isFallen) {
                isFalling = false;
                return StandUp();
            }
            return readData.AllStop();
        case PM_GAME_OVER: return readData.AllStop();
        default:
            if (keepOnFeet && WatchForLanding()) return LandingStance();
            return Strategy();
    }
}

std::string SoccerbotBehavior::SetBeamCoordinate() {
    std::cout << "beam!" << std::endl;
    const int number = wm.GetMyNumber();
    const BeamPosition& spot = kBeamPositions[number >= 1 && number <= kPlayersPerTeam ? number : 0];
    // Placed in double precision and written as single: on the standard
    // field the numbers come out exactly as laid out.
    beamedField = wm.GetFieldSize();
    const FieldPoint at = PlaceOnField({spot.x, spot.y}, spot.anchor, beamedField);
    std::ostringstream beam;
    beam << "(beam " << float(at.x) << " " << float(at.y) << " " << 0 << ")";
    return beam.str();
}

void SoccerbotBehavior::InitStrategyData() {
    needInitWalk = true;
    speedStrategy = SPEED_UP;
    walkDirection = WALK_FORWARD;
    lastRole = ROLE_NONE;
}

void SoccerbotBehavior::ResetWalkAndStrategyData() {
    InitStrategyData();
    myRole = ROLE_NONE;
    sideStepLeft = sideStepRight = false;
    horizonMoveDirection = SIDE_STEP_NONE;
    aligningToGoal = alignDirectionChosen = false;
    ClearFindBallData();
    linebackerAtPosition = false;
    linebackerAttacking = false;
    roleLocked = false;
    ResetGetUp();
    ResetVanguardStrategyData();
    ResetViceVanguard_1_StrategyData();
    ResetViceVanguard_2_StrategyData();
    ResetLinebackerStrategyData();
    contactLean = ContactLean();
    handleBall.leanForward = 0;
}

std::string SoccerbotBehavior::VekWalk() {
    // The robots that count: all in view, but for the one going for a ball
    // close by only its teammates; there the ball counts for more than the
    // opponents around it, while two of ours must not walk into each other.
    NearbyRobots seen, around;
    if (keepOnFeet) {
        seen = wm.GetNearbyRobots();
        around = IsOnBallDuty() ? TeammatesOnly(seen) : seen;
    }
    // A robot down close in front: back away from it, slowly, so that it
    // has the room to get up; the role's walk takes over again once it is up
    // or out of reach.
    const bool givingRoom = keepOnFeet && IsGivingRoom(around);
    WalkDirection direction = givingRoom ? WALK_BACKWARD : walkDirection;
    // A robot at arm's length: stepping on tangles the legs. Hold the stance
    // until it has gone, then start the walk afresh from the pose held.
    const bool nearTheBall = wm.CanSeeTheBall() && wm.GetMyDistanceToBall() < kHoldTurnsNearTheBall;
    const NearbyRobots holdFor = nearTheBall ? ToHoldForAtTheBall(around, wm.GetMyNumber()) : around;
    // So does one more of ours at a ball an opponent contests, whoever is
    // on ball duty: the referee would take it off the field.
    if (keepOnFeet &&
        (IsTooCloseToWalk(holdFor, direction) || (direction == WALK_FORWARD && WalksIntoTheCrowdAtTheBall(seen)))) {
        needInitWalk = true;
        return Stance();
    }
    bool restart = false;
    if (needInitWalk) {
        InitWalkData();
        generalWalker.SetWalkingGaitData();
        needInitWalk = false;
        restart = true;
    }
    if (scanHead)
        CalculateTurnHeadAngle();
    else
        headTurnAngle = 0;
    // Robots close ahead override the role's speed and side-step, step by
    // step, without touching its requests.
    SpeedStrategy speed = speedStrategy;
    HorizonMoveDirection side = horizonMoveDirection;
    if (keepOnFeet) {
        if (restart || generalWalker.IsChangeSwingLeg()) {
            crowdAdvice = AdviseAboutCrowd(around, direction, CrowdPathLength());
        }
        if (crowdAdvice.slowDown) speed = SLOW_DOWN;
        if (crowdAdvice.sideStep != SIDE_STEP_NONE) side = crowdAdvice.sideStep;
    }
    if (givingRoom) {
        speed = SLOW_DOWN;
        side = SIDE_STEP_NONE;
    }
    // A robot standing beside, where the step goes: leave the side-step out.
    if (keepOnFeet && IsSideStepBlocked(around, side)) side = SIDE_STEP_NONE;
    if (keepOnFeet && MarksTimeToStepAside(seen, direction, side)) speed = SLOW_DOWN;
    // Pressed by a robot close ahead: lean into it rather than be pushed over
    // backwards.
    if (keepOnFeet) {
        contactLean = NextContactLean(contactLean, LeansIntoARobotAhead(seen, direction));
        handleBall.leanForward = contactLean.degrees;
    }
    generalWalker.CreateWalkingGait(direction, speed, turnAngle, side);
    const GeneralWalk& gait = generalWalker;
    return handleBall.ReadDataD(
        aStartWalk[0], gait.GetRightStepLength(), gait.GetRightStepHeight(), gait.GetLeftStepLength(),
        gait.GetLeftStepHeight(), gait.GetTurnToRightAngle(), gait.GetTurnToLeftAngle(), gait.GetRightCoxaAngle(),
        gait.GetLeftCoxaAngle(), gait.GetRightAnkleAngle(), gait.GetLeftAnkleAngle(), headTurnAngle, 0,
        gait.GetRightArmAngle(), gait.GetRightElbowAngle(), gait.GetLeftArmAngle(), gait.GetLeftElbowAngle(), restart);
}

void SoccerbotBehavior::InitWalkData() {
    turnAngle = 0;
    headTurnAngle = 0;
    headTurnStep = 7;
    sideStepLeft = true;
    sideStepRight = false;
    headScanSteps = 34;
    headScanCount = headScanSteps / 2 - 1;
    headSweepCount = 0;
    ClearFindBallData();
    headFirstSweep = true;
    headSweepIncreasing = true;
    headSweepDecreasing = false;
    headScanDone = false;
    searchingBall = false;
    searchByHead = false;
    scanHead = false;
    searchByTurning = false;
    aligningToGoal = false;
    alignDirectionChosen = false;
    needBeam = true;
}

bool SoccerbotBehavior::IsOnBallDuty() {
    // An attacking linebacker is among them: it goes for the ball in our
    // half, mostly against the opponent that brings it. Making way for that
    // one (marking time, stepping aside, holding at arm's length) let it
    // through and kept our robot dancing about in the scrum, where it fell
    // more often than by taking the ball on (games on 0.6.5).
    const bool goesForTheBall =
        myRole == ROLE_VANGUARD || myRole == ROLE_GOALIE || (myRole == ROLE_LINEBACKER && linebackerAttacking);
    const float reach = wm.GetBallCoordinate().x() < 0 ? kBallDutyDistanceInOurHalf : kBallDutyDistance;
    return goesForTheBall && wm.CanSeeTheBall() && wm.GetMyDistanceToBall() < reach;
}

float SoccerbotBehavior::CrowdPathLength() {
    // The vanguard walks to the ball; a robot beyond it is not in the way.
    if (myRole == ROLE_VANGUARD && wm.CanSeeTheBall()) return wm.GetMyDistanceToBall() + kBeyondTheBall;
    return std::numeric_limits<float>::infinity();
}

void SoccerbotBehavior::ResetGetUp() {
    lyingCycles = 0;
    failedBackTries = 0;
    triesOnASide = 0;
    isFalling = isFallen = false;
    getUpFromFront = getUpFromBack = false;
    getUpStart = true;
    motionCycle = 0;
    standUpTimer.SetLimitTime(kFallDirectionCycles);
}

bool SoccerbotBehavior::WatchForLanding() {
    // Down already: the fall watch and the get-up have the body.
    if (isFalling || isFallen || getUpFromFront || getUpFromBack) {
        weightlessReadings = 0;
        landingCycles = 0;
        return false;
    }
    const ACCSensor a = messageParser.GetACC();
    weightlessReadings = RecordWeightlessReading(weightlessReadings, Vector3(a.x, a.y, a.z));
    if (IsFallingFreely(weightlessReadings)) {
        landingCycles = kLandingHoldCycles;
    } else if (landingCycles > 0) {
        --landingCycles;
    }
    // Landed, the walk starts afresh from the stance.
    if (landingCycles > 0) needInitWalk = true;
    return landingCycles > 0;
}

void SoccerbotBehavior::JiontDataInit() { needInitWalk = true; }

void SoccerbotBehavior::doJudgeFallDown() {
    if (!isFalling) {
        // A body that lies with weight on its feet (face down on its toes,
        // say) is down too, whatever the foot pressure says.
        isFalling = wm.IsFallingDown_test() || (keepOnFeet && IsLying(wm.GetMyBodyPose()));
        quietLyingCycles = 0;
        return;
    }
    isFallen = wm.IsFallDown_test();
    if (keepOnFeet) {
        const GYRSensor g = messageParser.GetGYR();
        const float rate = float(Vector3(g.x, g.y, g.z).mod());
        quietLyingCycles = CountQuietLyingCycles(quietLyingCycles, wm.GetMyBodyPose(), rate);
        isFallen = isFallen || quietLyingCycles >= kQuietCyclesAtRest;
    }
}

std::string SoccerbotBehavior::StandUp() {
    if (!standUpTimer.IsTimeOut()) {
        int direction = wm.GetMyFallDirection();
        if (keepOnFeet) direction = GetUpSideToStart(wm.GetMyBodyPose(), direction, triesOnASide);
        if (direction == FALL_FORWARD)
            getUpFromFront = true;
        else if (direction == FALL_BACKWARD)
            getUpFromBack = true;
    }
    if (getUpFromFront) return StandUpFromFront();
    if (getUpFromBack) return StandUpFromBack();
    // No side known: nothing to get up from.
    standUpTimer.ClearCounter();
    isFallen = false;
    return readData.AllStop();
}

namespace {
// Back to choosing a side, the robot still down.
void RestartGetUp(bool& running, SoccerbotBehavior& b) {
    running = false;
    b.getUpStart = true;
    b.lyingCycles = 0;
    b.standUpTimer.ClearCounter();
}

// A body still down after the moves of its script (or `lying` as it fell
// back during them) has not come up: the get-up starts again at once, from
// the side the body lies on now, rather than wait out the settle time and
// walk off lying. A try of the back script (`side`) that restarts counts as
// a failed one. True when it restarts.
bool StillDown(int side, int k, bool lying, bool& running, SoccerbotBehavior& b) {
    b.lyingCycles = lying ? b.lyingCycles + 1 : 0;
    if (b.lyingCycles < kLyingBeforeRetry && !(lying && k > kLastGetUpCycle)) return false;
    if (side == FALL_BACKWARD) ++b.failedBackTries;
    b.triesOnASide = 0;
    RestartGetUp(running, b);
    return true;
}

// One cycle of a get-up script. `running` is the script's own flag, cleared
// when the robot stands again.
std::string RunGetUp(const GetUpScript& script, bool& running, SoccerbotBehavior& b) {
    if (b.getUpStart) {
        b.motionCycle = 0;
        b.getUpStart = false;
        // Whatever the key-frame controller was doing, aim at the first frame.
        readData.frameFinished = true;
    }
    const int k = ++b.motionCycle;
    // Both scripts move only the arms in their first cycles, with the body
    // still on the ground. A body that turns out (or has rolled) to lie on
    // the other side meanwhile starts the script for that side instead.
    const BodyPose now = wm.GetMyBodyPose();
    if (b.keepOnFeet && k >= kSideCheckFirst && k <= script.sideCheckLast && IsLying(now) &&
        GetUpSide(now, script.side) != script.side) {
        // Only the back script ends here on a side: for the front one a side is its own.
        b.triesOnASide = IsOnASide(now) ? b.triesOnASide + 1 : 0;
        RestartGetUp(running, b);
        return b.Stance();
    }
    // The cycle within the rows: the first one's frame held through the rest.
    const int firstLast = script.rows[0].lastCycle;
    const int rowCycle = k <= firstLast + script.restCycles ? std::min(k, firstLast) : k - script.restCycles;
    for (std::size_t i = 0; i < script.rowCount; ++i) {
        const GetUpRow& row = script.rows[i];
        if (rowCycle > row.lastCycle) continue;
        const bool fallenBack = IsLying(now) && GetUpSide(now, script.side) == script.side;
        if (b.keepOnFeet && k >= script.fallenBackFrom && StillDown(script.side, k, fallenBack, running, b))
            return b.Stance();
        return readData.ReadData_Count(*row.frame, row.count);
    }
    if (k <= script.stillLast) {
        // The joints held still after the last move: a body that lies there
        // has fallen back already.
        if (b.keepOnFeet && StillDown(script.side, k, IsLying(now), running, b)) return b.Stance();
        return readData.AllStop();
    }
    const GYRSensor gyro = messageParser.GetGYR();
    const bool quiet = std::fabs(gyro.x) <= kQuietGyro;
    bool done = (quiet && k >= script.settleCycle) || k > kLastGetUpCycle;
    if (b.keepOnFeet) {
        // Fallen back as it rose, the body tries again, and on its back it
        // rests first with the slow script: straight away, with the legs
        // still folded from the crouch, the back script fell back from its
        // rise again and again (games on 0.6.5: once 30 times in a row).
        if (StillDown(script.side, k, IsLying(now), running, b)) return b.Stance();
        // Walk on only from a body that is upright and still about both
        // horizontal axes. One that has lain a few cycles only, fallen back
        // as it rose, is down too: ended, it would walk off lying and leave
        // the fall watch to start a fresh try some cycles later (games on
        // 0.6.5: one get-up in twelve).
        const bool steady = quiet && std::fabs(gyro.y) <= kQuietGyro && now != POSE_LEANING && !IsLying(now);
        done = (steady && k >= script.settleCycle) || k > kLastGetUpCycle;
    }
    if (done) {
        b.isFallen = false;
        running = false;
        b.needInitWalk = true;
        b.getUpStart = true;
        b.standUpTimer.ClearCounter();
        b.ResetWalkAndStrategyData();
    }
    return b.Stance();
}
}  // namespace

std::string SoccerbotBehavior::StandUpFromFront() { return RunGetUp(kFromFront, getUpFromFront, *this); }

std::string SoccerbotBehavior::StandUpFromBack() {
    const bool slow = !keepOnFeet || RisesSlowlyFromTheBack(failedBackTries);
    return RunGetUp(slow ? kFromBack : kFromBackQuick, getUpFromBack, *this);
}
