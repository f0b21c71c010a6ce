// What a player sees and knows, set up directly in the global objects so
// that a behavior test can describe a situation in a few lines: the ball at
// some distance and bearing, landmarks in view, teammates, a position fix.
// Constructing a scene puts the player's state back to its start first
// (ResetPlayerState: the parser's tables, the world model, the motion
// objects and the behavior).
#pragma once

#include <string>

#include "behavior/agentstrategy.h"
#include "motion/CalculateHandleBallCoordinate.h"
#include "motion/generalwalk.h"
#include "motion/readdata.h"
#include "perception/parsemessage.h"
#include "tests/support/motion_support.h"
#include "worldmodel/worldmodel.h"

class BehaviorScene {
public:
    explicit BehaviorScene(int number = 7, TTeamIndex side = TI_LEFT) {
        ResetPlayerState();
        messageParser.vanguardNumber = 0;
        messageParser.vanguardDown = false;
        wm.uniformNumber = number;
        wm.teamIndex = side;
        wm.gameMode = PM_PLAY_ON;
        // A walk under way: VekWalk does not restart it, so the requests a
        // strategy makes are still there after the walking cycle.
        generalWalker.SetWalkingGaitData();
        behavior.needInitWalk = false;
        Stand();
        LoseBall();
    }

    // The ball in this cycle's vision, d metres away at bearing theta
    // (degrees, positive to the left).
    void SeeBall(float d, float theta) {
        VisionSense s = Reading(d, theta);
        messageParser.visionSenseMap[VO_BALL] = s;
        wm.sightingMemory[VO_BALL] = s;
        wm.myDistanceToBall = d;
    }

    // No ball in view; the last known distance and bearing stay as given.
    void LoseBall(float lastDistance = 5, float lastTheta = 0) {
        messageParser.visionSenseMap.erase(VO_BALL);
        VisionSense s = Reading(lastDistance, lastTheta);
        wm.sightingMemory[VO_BALL] = s;
        wm.myDistanceToBall = lastDistance;
    }

    void Ball(bool seen, float d, float theta) {
        if (seen) {
            SeeBall(d, theta);
        } else {
            LoseBall(d, theta);
        }
    }

    void See(VisionObject o, float d, float theta) { messageParser.visionSenseMap[o] = Reading(d, theta); }
    void Unsee(VisionObject o) { messageParser.visionSenseMap.erase(o); }

    // A teammate's head in view.
    void SeeTeammate(int number, float d, float theta) {
        PlayerVisionInfo mate;
        mate.team = "KVTN";
        mate.id = number;
        mate.head = Reading(d, theta);
        messageParser.teammateVisionMap[VisionObject(VO_TEAMMATE_1 + number - 1)] = mate;
    }

    // A position fix in the own frame, facing bodyAngle degrees off +x.
    void Localize(double x, double y, float bodyAngle) {
        wm.isLocalized = true;
        wm.myCoordinate = Vector3(x, y, 0);
        wm.myBodyAngleToXAxis = bodyAngle;
    }

    // Both feet on the ground and the gyro quiet: no fall under way.
    void Stand() {
        wm.footForceSum = 226;  // five cycles of about 45 N on the two soles
        wm.gyroMagnitudeSum = 0;
    }

    // Whether the gait reports a new step in this cycle.
    void NewStep(bool on = true) { generalWalker.changeSwingLeg = on; }

    static VisionSense Reading(float d, float theta) {
        VisionSense s;
        s.distance = d;
        s.theta = theta;
        s.phi = -10;  // seen: a zero vertical angle marks a missing object
        s.isValid = true;
        return s;
    }
};
