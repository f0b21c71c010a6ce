// ParseMessage: reads each perception message into the sensor tables.
//
// The world model, the motion controllers and the behavior read the tables
// below directly (jointSenseMap, visionSenseMap, teammateVisionMap,
// opponentVisionMap, vanguardDown) or through the getters. Everything keeps
// its last value until a predicate replaces it, except the foot forces,
// which are zeroed every cycle because the server sends no FRP for a foot
// that touches nothing.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "perception/sexpreader.h"
#include "perception/types.h"

class ParseMessage {
public:
  ParseMessage();

  void InitVariable();
  void SetupMapContainer();
  void SetupJointIDMap();
  void SetupFootIDMap();
  void SetupVisionObjectMap();
  void SetupVisionPlayerMap();
  // The play-mode texts name sides; this fills the table for our side
  // (TI_LEFT) or for the right side (anything else, also when unknown).
  void SetupGameStateMap(TTeamIndex side);

  void ParseMessageInit();
  void ParseMsg(const std::string& msg);
  void ClearData();

  // Body and game state.
  void ParseHingeJointInfo(const Predicate& p);
  void ParseGYR(const Predicate& p);
  void ParseFRP(const Predicate& p);
  void ParseGameState(const Predicate& p);
  void ParseTeamIndex(const Predicate& p);
  void ParseGameTime(const Predicate& p);
  void ParsePlayMode(const Predicate& p);
  void ParseServerTime(const Predicate& p);
  // Vision.
  void ParseVision(const Predicate& p);
  void ParseObjectVision(const Predicate& p);
  void ParsePlayerVision(const Predicate& p);
  // Team talk.
  void ParseHearInfo(const Predicate& p);

  std::map<JointID, HingeJointSense> GetCurrentJointMap();
  float GetCurrentJiontAngle(JointID id);
  GYRSensor GetGYR();
  FRPerceptor GetFRP(FootID foot);
  float GetServerTime();
  float GetGameTime();
  TPlayMode GetCurrentGameMode();
  TTeamIndex GetMyTeamIndex();
  int GetMyNumber();
  VisionSense GetVisionPolarCoordinate(VisionObject vo);
  std::string GetOpponetTeamName();
  bool ParsevanguardNum();
  int GetVanguardNumber();

  // Name tables. Text keys compare transparently so that views into the
  // message can be looked up without building strings.
  std::map<std::string, JointID, std::less<>> jointIDMap;
  std::map<std::string, VisionObject, std::less<>> visionObjectMap;
  std::map<std::string, VisionObject, std::less<>> visionPlayerMap;
  std::map<std::string, FootID, std::less<>> footIDMap;
  std::map<std::string, TPlayMode, std::less<>> gameStateMap;

  std::map<JointID, HingeJointSense> jointSenseMap;
  std::map<VisionObject, VisionSense> visionSenseMap;
  std::map<FootID, FRPerceptor> frpSenseMap;
  std::map<VisionObject, PlayerVisionInfo> teammateVisionMap;
  std::map<VisionObject, PlayerVisionInfo> opponentVisionMap;
  std::array<std::string, 5> bodyPartNames;
  GYRSensor gyrSense;
  TPlayMode currentGameMode;
  TTeamIndex myTeamIndex;
  float gameTime;
  float serverTime;
  std::string opponentTeamName;
  int myNumber;
  int vanguardNumber;
  bool vanguardDown;

  // Our own S-expression reader stands in for SimSpark's parser plug-in;
  // it is usable from construction on.
  SexpReader parser;
};

extern ParseMessage messageParser;
