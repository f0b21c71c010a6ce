#include "perception/parsemessage.h"

#include <algorithm>
#include <cmath>

#include "agent/agent.h"

namespace {

// The play-mode texts of the server with what they mean for a team playing
// on the left; for the right side "our" and "their" swap.
struct PlayModeText {
    const char* text;
    TPlayMode left;
    TPlayMode right;
};

constexpr PlayModeText kPlayModes[] = {
    {"BeforeKickOff", PM_BEFORE_KICK_OFF, PM_BEFORE_KICK_OFF},
    {"KickOff_Left", PM_OUR_KICK_OFF, PM_THEIR_KICK_OFF},
    {"KickOff_Right", PM_THEIR_KICK_OFF, PM_OUR_KICK_OFF},
    {"PlayOn", PM_PLAY_ON, PM_PLAY_ON},
    {"KickIn_Left", PM_OUR_KICK_IN, PM_THEIR_KICK_IN},
    {"KickIn_Right", PM_THEIR_KICK_IN, PM_OUR_KICK_IN},
    {"corner_kick_left", PM_OUR_CORNER_KICK, PM_THEIR_CORNER_KICK},
    {"corner_kick_right", PM_THEIR_CORNER_KICK, PM_OUR_CORNER_KICK},
    {"goal_kick_left", PM_OUR_GOAL_KICK, PM_THEIR_GOAL_KICK},
    {"goal_kick_right", PM_THEIR_GOAL_KICK, PM_OUR_GOAL_KICK},
    {"GameOver", PM_GAME_OVER, PM_GAME_OVER},
    {"Goal_Left", PM_WE_SCORED, PM_THEY_SCORED},
    {"Goal_Right", PM_THEY_SCORED, PM_WE_SCORED},
    {"free_kick_left", PM_OUR_FREE_KICK, PM_THEIR_FREE_KICK},
    {"free_kick_right", PM_THEIR_FREE_KICK, PM_OUR_FREE_KICK},
    // rcssserver3d 0.7 adds direct free kicks; to a team without a kick they
    // are free kicks like the others.
    {"direct_free_kick_left", PM_OUR_FREE_KICK, PM_THEIR_FREE_KICK},
    {"direct_free_kick_right", PM_THEIR_FREE_KICK, PM_OUR_FREE_KICK},
};

constexpr const char* kObjectNames[] = {"F1L", "F2L", "F1R", "F2R", "G1L", "G2L", "G1R", "G2R", "B"};

// The body parts of a seen player, in the order of bodyPartNames.
constexpr VisionSense PlayerVisionInfo::*kBodyParts[] = {&PlayerVisionInfo::head, &PlayerVisionInfo::rlowerarm,
                                                         &PlayerVisionInfo::llowerarm, &PlayerVisionInfo::rfoot,
                                                         &PlayerVisionInfo::lfoot};

// Reads up to `count` floats from the iterator on, stopping at the first
// one that cannot be read. Returns how many were read.
int ReadFloats(const Predicate& p, Predicate::Iterator it, float* const* out, int count) {
    int read = 0;
    while (read < count && p.AdvanceValue(it, *out[read])) ++read;
    return read;
}

// Reads the three polar values of a "pol" list found in the list the
// iterator is in; true only when all three were read.
bool ReadPolar(const Predicate& p, Predicate::Iterator it, VisionSense& sense) {
    if (!p.FindParameter(it, "pol")) return false;
    float d = 0, theta = 0, phi = 0;
    float* values[] = {&d, &theta, &phi};
    if (ReadFloats(p, it, values, 3) != 3) return false;
    sense = VisionSense{d, theta, phi, true, 0};
    return true;
}

}  // namespace

ParseMessage::ParseMessage() {
    InitVariable();
    SetupMapContainer();
}

void ParseMessage::InitVariable() {
    bodyPartNames = {"head", "rlowerarm", "llowerarm", "rfoot", "lfoot"};
    gyrSense = GYRSensor{};
    accSense = ACCSensor{};
    currentGameMode = PM_NONE;
    myTeamIndex = TI_NONE;
    gameTime = 0;
    serverTime = 0;
    opponentTeamName.clear();
    myNumber = 0;
    scoreLeft = 0;
    scoreRight = 0;
    scoreReported = false;
    vanguardNumber = 0;
    vanguardDown = false;
}

void ParseMessage::SetupMapContainer() {
    SetupJointIDMap();
    SetupFootIDMap();
    SetupVisionObjectMap();
    SetupVisionPlayerMap();
    SetupGameStateMap(TI_RIGHT);
}

void ParseMessage::SetupJointIDMap() {
    jointIDMap.clear();
    for (const JointNames& joint : kJointNames) jointIDMap[joint.perceptor] = joint.id;
}

void ParseMessage::SetupFootIDMap() {
    footIDMap.clear();
    footIDMap["lf"] = FID_LEFT;
    footIDMap["rf"] = FID_RIGHT;
}

void ParseMessage::SetupVisionObjectMap() {
    visionObjectMap.clear();
    for (int i = VO_F1L; i <= VO_BALL; ++i) visionObjectMap[kObjectNames[i]] = static_cast<VisionObject>(i);
    visionObjectMap["L"] = VO_LINE;
}

void ParseMessage::SetupVisionPlayerMap() {
    visionPlayerMap.clear();
    for (int number = 1; number <= 11; ++number) {
        visionPlayerMap["Ptm" + std::to_string(number)] = static_cast<VisionObject>(VO_TEAMMATE_1 + number - 1);
        visionPlayerMap["Pop" + std::to_string(number)] = static_cast<VisionObject>(VO_OPPONENT_1 + number - 1);
    }
}

void ParseMessage::SetupGameStateMap(TTeamIndex side) {
    gameStateMap.clear();
    for (const PlayModeText& mode : kPlayModes) gameStateMap[mode.text] = side == TI_LEFT ? mode.left : mode.right;
}

void ParseMessage::ParseMessageInit() {
    // Room for messages of 4 kB, twice the largest the server sends (about
    // 2 kB with vision), so that even the first cycles do not allocate.
    parser.Reserve(4096, 16);
}

void ParseMessage::ClearData() {
    frpSenseMap[FID_LEFT] = FRPerceptor{};
    frpSenseMap[FID_RIGHT] = FRPerceptor{};
}

void ParseMessage::ParseMsg(const std::string& msg) {
    ClearData();
    if (!parser.Read(msg)) return;
    JointNameEntry jointGuess = jointIDMap.end();
    for (const Predicate& p : parser.Predicates()) {
        if (p.name.empty()) continue;
        switch (p.name[0]) {
            case 'A': ParseACC(p); break;
            case 'F': ParseFRP(p); break;
            case 'G':
                if (p.name.size() > 1 && p.name[1] == 'S') {
                    ParseGameState(p);
                } else if (p.name.size() > 1 && p.name[1] == 'Y') {
                    ParseGYR(p);
                }
                break;
            case 'H': ParseHingeJointInfo(p, jointGuess); break;
            case 'S': ParseVision(p); break;
            case 'h': ParseHearInfo(p); break;
            case 't': ParseServerTime(p); break;
            default: break;
        }
    }
}

void ParseMessage::ParseHingeJointInfo(const Predicate& p) {
    JointNameEntry guess = jointIDMap.end();
    ParseHingeJointInfo(p, guess);
}

void ParseMessage::ParseHingeJointInfo(const Predicate& p, JointNameEntry& guess) {
    std::string_view name;
    if (!p.GetValue(p.begin(), "n", name)) return;
    JointNameEntry joint = guess;
    if (joint == jointIDMap.end() || !SameText(joint->first, name)) joint = jointIDMap.find(name);
    if (joint == jointIDMap.end()) return;
    guess = std::next(joint);
    float angle;
    if (p.GetValue(p.begin(), "ax", angle)) jointSenseMap[joint->second].angle = angle;
}

void ParseMessage::ParseGYR(const Predicate& p) {
    std::string_view name;
    if (!p.GetValue(p.begin(), "n", name)) return;
    Predicate::Iterator it = p.begin();
    if (!p.FindParameter(it, "rt")) return;
    float* rates[] = {&gyrSense.x, &gyrSense.y, &gyrSense.z};
    ReadFloats(p, it, rates, 3);
}

void ParseMessage::ParseACC(const Predicate& p) {
    Predicate::Iterator it = p.begin();
    if (!p.FindParameter(it, "a")) return;
    // All three or none: a torn reading would tilt the gravity vector.
    ACCSensor reading;
    float* axes[] = {&reading.x, &reading.y, &reading.z};
    if (ReadFloats(p, it, axes, 3) == 3) accSense = reading;
}

void ParseMessage::ParseFRP(const Predicate& p) {
    std::string_view name;
    if (!p.GetValue(p.begin(), "n", name)) return;
    auto foot = footIDMap.find(name);
    if (foot == footIDMap.end()) return;
    FRPerceptor reading;
    float* point[] = {&reading.c.x, &reading.c.y, &reading.c.z};
    float* force[] = {&reading.f.x, &reading.f.y, &reading.f.z};
    Predicate::Iterator c = p.begin();
    Predicate::Iterator f = p.begin();
    if (!p.FindParameter(c, "c") || ReadFloats(p, c, point, 3) != 3) return;
    if (!p.FindParameter(f, "f") || ReadFloats(p, f, force, 3) != 3) return;
    frpSenseMap[foot->second] = reading;
}

void ParseMessage::ParseGameState(const Predicate& p) {
    p.GetValue(p.begin(), "unum", myNumber);
    // The side first: it decides how the play mode of the same predicate reads.
    ParseTeamIndex(p);
    ParseGameTime(p);
    ParsePlayMode(p);
    ParseScore(p);
}

void ParseMessage::ParseScore(const Predicate& p) {
    // rcssserver3d 0.7 sends "(sl L) (sr R)" in every game state; 0.6.5 never
    // does. Both or neither: half a score is a damaged message.
    int left = 0, right = 0;
    if (!p.GetValue(p.begin(), "sl", left) || !p.GetValue(p.begin(), "sr", right)) return;
    if (left < 0 || right < 0) return;
    scoreLeft = left;
    scoreRight = right;
    scoreReported = true;
}

void ParseMessage::ParseTeamIndex(const Predicate& p) {
    std::string_view team;
    if (!p.GetValue(p.begin(), "team", team)) return;
    TTeamIndex old = myTeamIndex;
    myTeamIndex = team == "left" ? TI_LEFT : team == "right" ? TI_RIGHT : TI_NONE;
    if (myTeamIndex != old) SetupGameStateMap(myTeamIndex);
}

void ParseMessage::ParseGameTime(const Predicate& p) { p.GetValue(p.begin(), "t", gameTime); }

void ParseMessage::ParsePlayMode(const Predicate& p) {
    std::string_view mode;
    if (!p.GetValue(p.begin(), "pm", mode)) return;
    auto found = gameStateMap.find(mode);
    if (found != gameStateMap.end()) currentGameMode = found->second;
}

void ParseMessage::ParseServerTime(const Predicate& p) { p.GetValue(p.begin(), "now", serverTime); }

void ParseMessage::ParseVision(const Predicate& p) {
    visionSenseMap.clear();
    teammateVisionMap.clear();
    opponentVisionMap.clear();
    ParseObjectVision(p);
    ParsePlayerVision(p);
}

void ParseMessage::ParseObjectVision(const Predicate& p) {
    for (Predicate::Iterator element = p.begin(); element != p.end(); ++element) {
        Predicate::Iterator it = element;
        std::string_view name;
        if (!p.DescentList(it) || !p.AdvanceValue(it, name)) continue;
        if (name == "L") {
            // A line has two end points; only the first is kept, and each line
            // replaces the one before. Without a "pol" the values are read from
            // right after the name, which leaves zeros for a bare (L).
            VisionSense line;
            Predicate::Iterator values = it;
            p.FindParameter(values, "pol");
            float* ends[] = {&line.distance, &line.theta, &line.phi};
            ReadFloats(p, values, ends, 3);
            line.isValid = true;
            visionSenseMap[VO_LINE] = line;
            continue;
        }
        auto object = visionObjectMap.find(name);
        if (object == visionObjectMap.end()) continue;
        VisionSense sense;
        if (ReadPolar(p, it, sense)) visionSenseMap[object->second] = sense;
    }
}

void ParseMessage::ParsePlayerVision(const Predicate& p) {
    const std::string ourTeam = agent.GetTeamName();
    for (Predicate::Iterator element = p.begin(); element != p.end(); ++element) {
        Predicate::Iterator it = element;
        std::string_view name, team, id;
        if (!p.DescentList(it) || !p.GetValue(it, name)) continue;
        if (!p.GetValue(it, "team", team)) continue;
        bool teammate = team == ourTeam;
        // Keys are short ("Pop11"), so they are built on the stack.
        char keyText[32];
        std::size_t keyLength = 0;
        auto add = [&](std::string_view part) {
            std::size_t take = std::min(part.size(), sizeof keyText - keyLength);
            part.copy(keyText + keyLength, take);
            keyLength += take;
        };
        add(name);
        if (p.GetValue(it, "id", id)) {
            add(teammate ? "tm" : "op");
            add(id);
            if (!teammate) opponentTeamName.assign(team);
        }
        auto key = visionPlayerMap.find(std::string_view(keyText, keyLength));
        if (key == visionPlayerMap.end()) continue;
        int number = 0;
        ReadNumber(id, number);
        // The server shows every player its own arms as a player of its team
        // with its own number. That is our body, not a teammate at the camera.
        if (teammate && !id.empty() && number == myNumber) continue;
        auto& table = teammate ? teammateVisionMap : opponentVisionMap;
        for (std::size_t part = 0; part < bodyPartNames.size(); ++part) {
            VisionSense sense;
            Predicate::Iterator at = it;
            if (!p.FindParameter(at, bodyPartNames[part]) || !ReadPolar(p, at, sense)) continue;
            PlayerVisionInfo& info = table[key->second];
            info.team.assign(team);
            info.id = number;
            info.*kBodyParts[part] = sense;
        }
    }
}

void ParseMessage::ParseHearInfo(const Predicate& p) {
    // Two forms: (hear <time> <speaker> <message>) from older servers, and
    // (hear <team> <time> <speaker> <message>) from newer ones, which name the
    // speaker's team. The newer form is told by its four values; what another
    // team says there is not for us.
    int count = 0;
    for (Predicate::Iterator it = p.begin(); it != p.end(); ++it) ++count;
    Predicate::Iterator it = p.begin();
    if (count == 4) {
        std::string_view team;
        if (!p.AdvanceValue(it, team) || team != agent.GetTeamName()) return;
    }
    float time;
    std::string_view speaker, message;
    if (!p.AdvanceValue(it, time) || !p.AdvanceValue(it, speaker) || !p.AdvanceValue(it, message)) return;

    // A vanguard report: "sk", the sender's number as one digit, then "I"
    // and "V", then "D" when the vanguard is down or "S" when it stands.
    auto at = [&](std::size_t i) { return i < message.size() ? message[i] : '\0'; };
    if (at(0) != 's' || at(1) != 'k' || at(3) != 'I' || at(4) != 'V') return;
    if (at(2) >= '0' && at(2) <= '9') vanguardNumber = at(2) - '0';
    if (at(5) == 'D') {
        vanguardDown = true;
    } else if (at(5) == 'S') {
        vanguardDown = false;
    }
}

std::map<JointID, HingeJointSense> ParseMessage::GetCurrentJointMap() { return jointSenseMap; }

float ParseMessage::GetCurrentJiontAngle(JointID id) { return jointSenseMap[id].angle; }

GYRSensor ParseMessage::GetGYR() { return gyrSense; }

ACCSensor ParseMessage::GetACC() { return accSense; }

FRPerceptor ParseMessage::GetFRP(FootID foot) { return frpSenseMap[foot]; }

float ParseMessage::GetServerTime() { return serverTime; }

float ParseMessage::GetGameTime() { return gameTime; }

TPlayMode ParseMessage::GetCurrentGameMode() { return currentGameMode; }

bool ParseMessage::GetScore(int& ours, int& theirs) {
    if (!scoreReported) return false;
    // Before the side is known the score reads as for the right side, like
    // the play modes.
    ours = myTeamIndex == TI_LEFT ? scoreLeft : scoreRight;
    theirs = myTeamIndex == TI_LEFT ? scoreRight : scoreLeft;
    return true;
}

TTeamIndex ParseMessage::GetMyTeamIndex() { return myTeamIndex; }

int ParseMessage::GetMyNumber() { return myNumber; }

VisionSense ParseMessage::GetVisionPolarCoordinate(VisionObject vo) {
    auto found = visionSenseMap.find(vo);
    return found == visionSenseMap.end() ? VisionSense{} : found->second;
}

std::string ParseMessage::GetOpponetTeamName() { return opponentTeamName; }

bool ParseMessage::ParsevanguardNum() {
    // The teammate nearest to the ball, by the law of cosines on the
    // camera-relative polar values of the ball and each teammate's head.
    VisionSense ball = GetVisionPolarCoordinate(VO_BALL);
    float best = 100;
    for (const auto& [key, mate] : teammateVisionMap) {
        const VisionSense& head = mate.head;
        float between = ball.theta * head.theta < 0 ? std::fabs(ball.theta) + std::fabs(head.theta)
                                                    : std::fabs(ball.theta - head.theta);
        float squares = ball.distance * ball.distance + head.distance * head.distance;
        double square = squares - 2.0 * ball.distance * head.distance * std::cos(between * 3.141592 / 180);
        // The squares are summed in single precision and the product is taken in
        // double, so a head right above the ball can come out a hair below zero;
        // that is distance 0, not NaN (which would lose the nearest teammate).
        auto d = static_cast<float>(std::sqrt(std::max(square, 0.0)));
        if (d < best) {
            best = d;
            vanguardNumber = mate.id;
        }
    }
    return visionSenseMap.count(VO_BALL) > 0;
}

int ParseMessage::GetVanguardNumber() { return vanguardNumber; }
