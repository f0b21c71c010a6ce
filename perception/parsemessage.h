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
#include <map>
#include <string>
#include <string_view>

#include "perception/sexpreader.h"
#include "perception/types.h"

// Orders texts byte by byte as std::less does, but compares in place: the
// names are a few letters long, and a library call per comparison costs more
// than the comparison. Transparent, so that views into the message are looked
// up without building strings.
struct NameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]);
        }
        return a.size() < b.size();
    }
};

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
    void ParseACC(const Predicate& p);
    void ParseFRP(const Predicate& p);
    void ParseGameState(const Predicate& p);
    void ParseTeamIndex(const Predicate& p);
    void ParseGameTime(const Predicate& p);
    void ParsePlayMode(const Predicate& p);
    void ParseScore(const Predicate& p);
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
    ACCSensor GetACC();
    FRPerceptor GetFRP(FootID foot);
    float GetServerTime();
    float GetGameTime();
    TPlayMode GetCurrentGameMode();
    // Goals of our team and of the other, as the server last reported them;
    // false (and both untouched) while it has reported none.
    bool GetScore(int& ours, int& theirs);
    TTeamIndex GetMyTeamIndex();
    int GetMyNumber();
    VisionSense GetVisionPolarCoordinate(VisionObject vo);
    std::string GetOpponetTeamName();
    bool ParsevanguardNum();
    int GetVanguardNumber();

    // Name tables.
    std::map<std::string, JointID, NameLess> jointIDMap;
    std::map<std::string, VisionObject, NameLess> visionObjectMap;
    std::map<std::string, VisionObject, NameLess> visionPlayerMap;
    std::map<std::string, FootID, NameLess> footIDMap;
    std::map<std::string, TPlayMode, NameLess> gameStateMap;

    std::map<JointID, HingeJointSense> jointSenseMap;
    std::map<VisionObject, VisionSense> visionSenseMap;
    std::map<FootID, FRPerceptor> frpSenseMap;
    std::map<VisionObject, PlayerVisionInfo> teammateVisionMap;
    std::map<VisionObject, PlayerVisionInfo> opponentVisionMap;
    std::array<std::string, 5> bodyPartNames;
    GYRSensor gyrSense;
    ACCSensor accSense;
    TPlayMode currentGameMode;
    TTeamIndex myTeamIndex;
    float gameTime;
    float serverTime;
    std::string opponentTeamName;
    int myNumber;
    int scoreLeft;  // goals of the left team
    int scoreRight;
    bool scoreReported;  // a game state has carried the score
    int vanguardNumber;
    bool vanguardDown;

    // Our own S-expression reader stands in for SimSpark's parser plug-in;
    // it is usable from construction on.
    SexpReader parser;

private:
    using JointNameEntry = std::map<std::string, JointID, NameLess>::const_iterator;
    // ParseHingeJointInfo with a guess at the joint's table entry, moved on
    // to the entry after it. The server sends the joints in the same order
    // every cycle, in runs that follow the table's own order (raj1 ... raj4),
    // so within one message the guess is nearly always right.
    void ParseHingeJointInfo(const Predicate& p, JointNameEntry& guess);
};

extern ParseMessage messageParser;
