// WorldModel: the player's picture of the game. Once per perception message
// it turns the parser's raw readings into the own frame (origin at the centre
// spot, x towards the opponent goal, y to the left, metres and degrees),
// wherever on the field the team plays: where we stand and face, where the
// ball and the teammates are, the game state, and whether the body is falling
// or lying. Behavior and motion ask it questions; nobody else writes to it.
#pragma once

#include <array>
#include <map>

#include "geometry/Geometry.h"
#include "perception/types.h"
#include "worldmodel/fieldsize.h"
#include "worldmodel/posture.h"

// Which side the robot lies on once it is down; chooses the get-up motion.
enum FallDirection { FALL_NONE = 0, FALL_FORWARD = 1, FALL_BACKWARD = 2 };

// Which way to turn to bring the opponent goal into view.
enum TurnDirection { TURN_CLOCKWISE = 0, TURN_COUNTER_CLOCKWISE = 1, TURN_NO_CUE = 2 };

class WorldModel {
public:
    static constexpr int kGyroHistoryLength = 30;  // cycles smoothed, 0.6 s
    static constexpr float kStillGyroRate = 30;    // deg/s: under it a fallen body lies still
    static constexpr int kFootHistoryLength = 30;
    static constexpr int kAccHistoryLength = 10;  // cycles smoothed, 0.2 s
    static constexpr int kBalanceSlots = 5;
    static constexpr int kTrackedTeammates = 9;  // uniform numbers 1 to 9
    static constexpr int kTrackSlots = 22;
    static constexpr int kTrackReadSlot = 21;  // the slot read back

    GYRSensor gyrHistory[kGyroHistoryLength];
    Vector3 gyrAverage;
    ACCSensor accHistory[kAccHistoryLength];
    Vector3 accAverage;  // the upward direction in the torso's frame, m/s²
    FRPerceptor leftFootHistory[kFootHistoryLength];
    FRPerceptor rightFootHistory[kFootHistoryLength];
    Vector3 frpAverageLf;
    Vector3 frpAverageRf;
    Vector3 frpAverageLc;
    Vector3 frpAverageRc;
    std::map<VisionObject, Vector3> flagPositions;  // landmarks, own frame
    Vector3 opponentGoalCentre;
    float fieldLength;
    float fieldWidth;
    float goalWidth;
    // The field is settled by the command line or, failing that, by what the
    // landmarks say; until then the standard field is assumed. Settled once,
    // it never changes.
    bool fieldSettled;
    int fieldVotes[kKnownFieldCount];  // cycles whose view matched each known field
    float goalHeight;                  // height of the goal-post markers
    float penaltyLength;
    float penaltyWidth;
    float myBodyAngleToXAxis;  // torso heading from vision, degrees
    float ballRadius;
    int uniformNumber;
    int vanguardUniformNumber;
    TPlayMode gameMode;
    TTeamIndex teamIndex;
    float currentGameTime;
    float currentServerTime;
    Vector3 myCoordinate;
    Vector3 ballCoordinate;
    bool vanguardFallDown;
    int myFallDirection;
    bool isLocalized;
    std::map<VisionObject, VisionSense> sightingMemory;  // last 0.5 s of vision
    VisionObject referenceFlag;                          // landmark the last fix was built on
    float myDistanceToBall;                              // horizontal, from the head
    float yawRateWindow[4];                              // gyro z rates, oldest first
    float gyroMagnitudeHistory[kBalanceSlots];
    int balanceSlot;
    float footForceHistory[kBalanceSlots];
    // Row r: teammate number r + 1. Slots fill 1..21 over the first
    // sightings, then each sighting lands in slot 21 (see RecordTeammatePos).
    std::array<std::array<Vector3, kTrackSlots>, kTrackedTeammates> teammateTrack;
    float gyroHeading;  // integrated yaw, degrees in [-180, 180]
    float footForceSum;
    float gyroMagnitudeSum;

    // Ring positions and the teammate sighting counter. They run for the
    // life of the object, which for the one global instance is the process.
    int historyPosition;
    int footHistoryPosition;
    int accHistoryPosition;
    int teammateObservationCount;

    WorldModel();

    // The whole per-message update, in its fixed order.
    void UpdateWorldModel();
    void UpdateEnvironmentInformation();
    void UpdateWorldState();

    // Game information copied from the parser.
    void UpdateSoccerFlagCoordinate();
    void UpdateMiddleGoalCoordinate();
    void UpdateTeamIndex();
    void UpdateMyNumber();
    void UpdateGameMode();
    void UpdateGameTime();
    void UpdateServerTime();
    void UpdateVanguard();

    // Sighting memory, gyro heading, self-localization and heading.
    void RecordFlagSenseMsg();
    void EvaluateVisionSenseMsg();
    void CalculateGyr();
    void Localization();
    void LocalizationByRightFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB);
    void LocalizationByLeftFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB);
    void LocalizationByTopFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB);
    void LocalizationByBottomFieldFlags(float& dA, float& dB, float& base, Vector3& posA, Vector3& posB);
    void UpdateMyBodyToXAxisAngle();
    static bool IsLeftFieldFlag(VisionObject o);
    static float ConvertAngleIntoRadian(float degrees);
    static Vector3 ConvertPolarCoordinatesIntoDecareCoordinates(const VisionSense& reading);
    static Vector3 GetApproximateValue(Vector3 v);

    // Ball and teammates.
    void UpdateBallCoordinate();
    void RecordTeammatePos();
    void UpdateMyDistanceToBall();

    // Balance.
    void UpdateLastCyclesAverageGYR();
    void UpdateLastCyclesAverageFRP();
    void UpdateLastCyclesAverageACC();
    void updateTheBodyBalanceState();

    // The field in play, settled; everything placed on it follows from the
    // next update on.
    void SetFieldSize(const FieldSize& size);
    // Counts this cycle's view towards one of the known fields and settles
    // the field once the count is clear.
    void RecogniseFieldFromLandmarks();
    FieldSize GetFieldSize() const { return {fieldLength, fieldWidth, goalWidth}; }

    // Simple getters.
    float GetFieldLength() const { return fieldLength; }
    float GetFieldWidth() const { return fieldWidth; }
    float GetGoalWidth() const { return goalWidth; }
    float GetPenaltyLength() const { return penaltyLength; }
    float GetPenaltyWidth() const { return penaltyWidth; }
    float GetBallRadius() const { return ballRadius; }
    int GetMyNumber() const { return uniformNumber; }
    int GetVanguardNumber() const { return vanguardUniformNumber; }
    bool IsVanguardFallDown() const { return vanguardFallDown; }
    TPlayMode GetCurrentGameMode() const { return gameMode; }
    TTeamIndex GetMyTeamIndex() const { return teamIndex; }
    float GetCurrentGameTime() const { return currentGameTime; }
    float GetCurrentServerTime() const { return currentServerTime; }
    Vector3 GetMyCoordinate() const { return myCoordinate; }
    Vector3 GetBallCoordinate() const { return ballCoordinate; }
    Vector3 GetOpponentMiddleGoalCoordinate() const { return opponentGoalCentre; }
    bool CanDoLocalizationDirectly() const { return isLocalized; }
    float GetCurrentJointAngle(JointID id);
    bool GetMyBodyAngleToXAxis(float& angle) const;
    float GetBodyToX() const { return gyroHeading; }

    float GetMyDistanceToBall() const { return myDistanceToBall; }
    Vector3 GetTeammateCoordinate(int number) const;
    bool GetMyDistanceToBallSortedIndex(int& index);

    Vector3 getAverageOfLastCyclesGYR() const { return gyrAverage; }
    Vector3 getAverageOfLastCyclesFRP_Lf() const { return frpAverageLf; }
    Vector3 getAverageOfLastCyclesFRP_Rf() const { return frpAverageRf; }
    Vector3 getAverageOfLastCyclesFRP_Lc() const { return frpAverageLc; }
    Vector3 getAverageOfLastCyclesFRP_Rc() const { return frpAverageRc; }
    bool IsFallingDown_test() const;
    bool IsFallDown_test();
    int GetMyFallDirection() const { return myFallDirection; }
    // How the torso lies by the smoothed accelerometer.
    BodyPose GetMyBodyPose() const { return BodyPoseFromGravity(accAverage); }
    // Every robot in the last image, placed on the ground around our body.
    NearbyRobots GetNearbyRobots();

    // Tactical queries. Some of them are creating reads of the parser's
    // vision table (a missing object gets an all-zero record there), so
    // they are not const.
    bool CanSeeTheBall();
    bool CanSeeTheFlag(VisionObject o) const;
    bool CanSeeTheOppGoal() const;
    bool CanSeeMyOwnGoal() const;
    bool CanSeeMyHalfFieldFlag() const;
    bool CanSeeOppHalfFieldFlag() const;
    bool CanSeeMyTeammate(int number) const;
    float GetMyDistanceToFlag(VisionObject o) const;
    float GetMyAngleToFlag(VisionObject o);
    float GetMyAngleToBall();
    float GetMyDistanceToTeammate(int number) const;
    VisionSense GetObjectPolarCoordinate(VisionObject o) const;
    bool IsOppTeamKick() const;
    bool GetGoalieToBallDistance(float& out);
    bool GetVanguardToBallDistance(float& out);
    bool IsBallInMyOwnPenaltyArea();
    bool CanAttackOppGoal();
    int GetAdjustToGoalDirection() const;

    // Team talk: what a supporting role says for its code (always empty;
    // defined with the composing side in effectors/teamtalk.cpp).
    std::string GetEncapsulatedWords(std::string code);

private:
    void StoreFix(double x, double y);
    bool TeammateToBallDistance(const PlayerVisionInfo& mate, float& out);
    const PlayerVisionInfo* FindTeammate(int number) const;
};

extern WorldModel wm;
