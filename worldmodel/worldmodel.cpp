#include "worldmodel/worldmodel.h"

#include <cstddef>
#include <iostream>
#include <utility>

#include "perception/parsemessage.h"
#include "worldmodel/landmarks.h"

namespace {

// Vector3 has no default constructor, so its arrays are built filled.
template <typename T, std::size_t... I>
std::array<T, sizeof...(I)> FilledArray(const T& value, std::index_sequence<I...>) {
    return {{((void)I, value)...}};
}

template <std::size_t N, typename T>
std::array<T, N> Filled(const T& value) {
    return FilledArray(value, std::make_index_sequence<N>());
}

}  // namespace

WorldModel::WorldModel()
    : gyrHistory(),
      gyrAverage(0, 0, 0),
      accHistory(),
      accAverage(0, 0, 0),
      leftFootHistory(),
      rightFootHistory(),
      frpAverageLf(0, 0, 0),
      frpAverageRf(0, 0, 0),
      frpAverageLc(0, 0, 0),
      frpAverageRc(0, 0, 0),
      opponentGoalCentre(0, 0, 0),
      // The server sends no geometry: the field is the standard one until
      // the command line says otherwise.
      fieldLength(kStandardField.length),
      fieldWidth(kStandardField.width),
      goalWidth(kStandardField.goalWidth),
      fieldSettled(false),
      fieldVotes(),
      goalHeight(0.8f),
      penaltyLength(1.8f),
      penaltyWidth(3.9f),
      myBodyAngleToXAxis(0),
      ballRadius(0.042f),
      uniformNumber(0),
      vanguardUniformNumber(0),
      gameMode(PM_NONE),
      teamIndex(TI_NONE),
      currentGameTime(0),
      currentServerTime(0),
      myCoordinate(0, 0, 0),
      ballCoordinate(0, 0, 0),
      vanguardFallDown(false),
      myFallDirection(FALL_NONE),
      isLocalized(false),
      referenceFlag(VO_NONE),
      myDistanceToBall(0),
      yawRateWindow(),
      gyroMagnitudeHistory(),
      balanceSlot(0),
      // 56 N per slot keeps the fall test quiet until real readings arrive.
      footForceHistory{56, 56, 56, 56, 56},
      teammateTrack(Filled<kTrackedTeammates>(Filled<kTrackSlots>(Vector3(0, 0, 0)))),
      gyroHeading(0),
      footForceSum(0),
      gyroMagnitudeSum(0),
      historyPosition(0),
      footHistoryPosition(0),
      accHistoryPosition(0),
      teammateObservationCount(1) {}

void WorldModel::SetFieldSize(const FieldSize& size) {
    fieldLength = size.length;
    fieldWidth = size.width;
    goalWidth = size.goalWidth;
    fieldSettled = true;
}

void WorldModel::RecogniseFieldFromLandmarks() {
    // About two seconds of a clear view: the vision of one message stays in
    // the table for the two cycles after it, so this is some thirty views.
    constexpr int kVotesToSettle = 100;
    if (fieldSettled) return;
    const int field = RecogniseField(messageParser.visionSenseMap);
    if (field < 0) return;
    ++fieldVotes[field];
    int others = 0;
    for (int f = 0; f < kKnownFieldCount; ++f) others += f == field ? 0 : fieldVotes[f];
    // Settled when one field has the votes and the others a tenth of them
    // at most; stray votes only delay it.
    if (fieldVotes[field] < kVotesToSettle || others * 10 > fieldVotes[field]) return;
    SetFieldSize(kKnownFields[field]);
    std::cout << "\tfield:" << FieldSizeText(kKnownFields[field]) << " (recognised from the landmarks)" << std::endl;
}

void WorldModel::UpdateWorldModel() {
    UpdateEnvironmentInformation();
    UpdateWorldState();
}

void WorldModel::UpdateEnvironmentInformation() {
    RecogniseFieldFromLandmarks();
    UpdateSoccerFlagCoordinate();
    UpdateMiddleGoalCoordinate();
    UpdateTeamIndex();
    UpdateMyNumber();
}

void WorldModel::UpdateWorldState() {
    RecordFlagSenseMsg();
    // From here on the vision table always holds a ball record: the real one
    // when the last vision saw the ball, an all-zero one otherwise. Later
    // presence tests for the ball rely on it.
    messageParser.visionSenseMap[VO_BALL];
    CalculateGyr();
    EvaluateVisionSenseMsg();
    UpdateGameMode();
    UpdateGameTime();
    UpdateServerTime();
    UpdateVanguard();
    Localization();
    UpdateMyBodyToXAxisAngle();
    UpdateBallCoordinate();
    RecordTeammatePos();
    UpdateMyDistanceToBall();
    UpdateLastCyclesAverageGYR();
    UpdateLastCyclesAverageFRP();
    UpdateLastCyclesAverageACC();
    updateTheBodyBalanceState();
}

void WorldModel::UpdateSoccerFlagCoordinate() {
    // The own frame is the simulator's frame when we play from the left and
    // the same frame turned half round otherwise, so that our goal is always
    // at negative x. Before the side is known the turned layout applies.
    const double turn = messageParser.GetMyTeamIndex() == TI_LEFT ? 1 : -1;
    for (const LandmarkSpot& spot : kLandmarkSpots) {
        const Vector3 p = LandmarkPosition(spot, GetFieldSize(), goalHeight);
        flagPositions.insert_or_assign(spot.object, Vector3(turn * p.x(), turn * p.y(), p.z()));
    }
}

void WorldModel::UpdateMiddleGoalCoordinate() { opponentGoalCentre = Vector3(fieldLength / 2, 0, 0); }

void WorldModel::UpdateTeamIndex() { teamIndex = messageParser.GetMyTeamIndex(); }

void WorldModel::UpdateMyNumber() { uniformNumber = messageParser.GetMyNumber(); }

void WorldModel::UpdateGameMode() { gameMode = messageParser.GetCurrentGameMode(); }

void WorldModel::UpdateGameTime() { currentGameTime = messageParser.GetGameTime(); }

void WorldModel::UpdateServerTime() { currentServerTime = messageParser.GetServerTime(); }

void WorldModel::UpdateVanguard() {
    if (messageParser.ParsevanguardNum()) {
        vanguardUniformNumber = messageParser.GetVanguardNumber();
        vanguardFallDown = messageParser.vanguardDown;
    }
}

float WorldModel::GetCurrentJointAngle(JointID id) { return messageParser.GetCurrentJiontAngle(id); }
