#include "agent/agent.h"

#include <time.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "agent/agentconnection.h"
#include "agent/logger.h"
#include "behavior/agentstrategy.h"
#include "perception/parsemessage.h"
#include "worldmodel/worldmodel.h"

namespace {

// The simulator creates the NAO body from this scene file.
const char* const kSceneRequest = "(scene rsg/agent/nao/nao.rsg)";

// Registration: messages 1 to 10 get no reply, 11 to 15 the init message, 16
// the beam; from then on the player plays.
constexpr int kInitCycle = 10;
constexpr int kBeamCycle = 15;

const char* const kSyncMark = "(syn)";

template <typename Number>
bool ReadLeading(const std::string& text, Number& value) {
    std::istringstream in(text);
    Number read{};
    if (!(in >> read)) return false;
    value = read;
    return true;
}

// Pacing reads a monotonic clock: a wall clock stepped back by NTP or by
// hand must not hold a reply for ever.
timeval MonotonicNow() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    timeval tv;
    tv.tv_sec = ts.tv_sec;
    tv.tv_usec = ts.tv_nsec / 1000;
    return tv;
}

}  // namespace

bool ReadLeadingInt(const std::string& text, int& value) { return ReadLeading(text, value); }

bool ReadLeadingFloat(const std::string& text, float& value) { return ReadLeading(text, value); }

bool ReadBeamFields(const std::string& text, float& x, float& y, float& r) {
    float* targets[3] = {&x, &y, &r};
    std::size_t start = 0;
    for (int field = 0; field < 3; ++field) {
        if (start > text.size()) return false;
        std::size_t comma = text.find(',', start);
        std::size_t end = comma == std::string::npos ? text.size() : comma;
        if (!ReadLeadingFloat(text.substr(start, end - start), *targets[field])) return false;
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
    }
    return true;
}

Agent::Agent()
    : teamName("KVTN"),
      playerID(1),
      beamPos(0, 0, 0),
      delayTime(0),
      cycleCount(0),
      isPlaying(false),
      beamGiven(false),
      syncMode(false),
      repliesSent(0),
      repliesLate(0),
      robotType(-1) {}

void Agent::SetTeamName(std::string value) { teamName = std::move(value); }

void Agent::SetPlayerID(std::string value) {
    playerID = ConvertStrToInt(value);
    if (beamGiven) return;
    const float fl = wm.GetFieldLength(), gw = wm.GetGoalWidth(), br = wm.GetBallRadius();
    switch (playerID) {
        case 2: beamPos = Vector3(-br / 2, 0, 0); break;
        case 3: beamPos = Vector3(3 - fl / 2, -gw / 2, 0); break;
        case 4: beamPos = Vector3(-3.5f, 1, 0); break;
        case 5: beamPos = Vector3(-3, 0, 0); break;
        case 6: beamPos = Vector3(-2, 0, 0); break;
        default: beamPos = Vector3(-fl / 2, 0, 0); break;  // the goalie's spot
    }
}

void Agent::SetBeamPos(std::string value) {
    float x = 0, y = 0, r = 0;
    ReadBeamFields(value, x, y, r);
    beamPos = Vector3(x, y, r);
    beamGiven = true;
}

void Agent::SetDelayTime(std::string value) { delayTime = ConvertStrToFloat(value); }

void Agent::SetSyncMode(bool on) { syncMode = on; }

void Agent::SetRobotType(int type) { robotType = type; }

bool Agent::SetRecordFile(const std::string& path) {
    recordStream.close();
    recordStream.clear();
    recordStream.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    return recordStream.is_open();
}

std::string Agent::GetTeamName() { return teamName; }

Vector3 Agent::GetBeamPos() { return beamPos; }

int Agent::GetPlayID() { return playerID; }

std::string Agent::CreateAgent() {
    // The 0.7 servers let a team field at most seven robots of one type, at
    // most nine of two, and want three types among eleven. Types 2 and 4
    // have the legs of type 0 (other ankle speeds; toes), which the gait is
    // made for; the longer-legged 1 and 3 are left out.
    constexpr int kTeamTypes[] = {0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 4, 4};  // by uniform number, 0 for none
    int type = robotType;
    if (type == kRobotTypeByNumber) type = playerID >= 1 && playerID <= 11 ? kTeamTypes[playerID] : 0;
    if (type < 0) return kSceneRequest;
    return "(scene rsg/agent/nao/nao_hetero.rsg " + std::to_string(type) + ")";
}

std::string Agent::GetInitParameter() {
    std::ostringstream out;
    out << "(init (unum " << playerID << ")(teamname " << teamName << "))";
    return out.str();
}

std::string Agent::GetBeamParameter() {
    std::ostringstream out;
    out << "(beam " << beamPos.x() << " " << beamPos.y() << " " << beamPos.z() << ")";
    return out.str();
}

void Agent::OutputInitData() {
    std::cout << "\tteam:" << teamName << " "
              << "playerID:" << playerID << " time delay:" << delayTime << " beam:"
              << "( " << beamPos.x() << " , " << beamPos.y() << " , " << beamPos.z() << " )"
              << "\n\n\trunning......\n"
              << std::endl;
}

std::string Agent::ProcessMessage(const std::string& msg) {
    // Every message is parsed, also while registering: the game state that
    // follows the init carries our side and number.
    messageParser.ParseMsg(msg);
    if (!isPlaying) {
        if (cycleCount == kInitCycle) {
            reply = GetInitParameter();
        } else if (cycleCount == kBeamCycle) {
            reply = GetBeamParameter();
            isPlaying = true;
        }
        ++cycleCount;
    } else {
        wm.UpdateWorldModel();
        reply = behavior.Think();
    }
    if (syncMode) return reply + kSyncMark;
    return reply;
}

void Agent::Run() {
    // Log files for the first five uniform numbers only; number 5 writes to
    // the files of number 6, which no player of ours logs to.
    mymsgLogger.SetEnable(true);
    RecordL.SetEnable(true);
    if (playerID >= 1 && playerID <= 5) {
        const std::string digit = std::to_string(playerID == 5 ? 6 : playerID);
        mymsgLogger.OpenFileStream("msg" + digit);
        RecordL.OpenFileStream("Record" + digit);
    }
    OutputInitData();
    // Every position the player works with follows from the field.
    std::cout << "\tfield:" << FieldSizeText(wm.GetFieldSize())
              << (wm.fieldSettled ? " (from the command line)" : " (until the landmarks tell)") << std::endl;
    messageParser.ParseMessageInit();

    std::string msg;
    while (agentConnection.GetMessage(msg)) {
        mymsgLogger.DoLogByFormatting("KVTN", "playnumber: %d,%s", playerID, msg.c_str());
        if (recordStream.is_open()) recordStream << msg << std::endl;
        timeval arrival = MonotonicNow();
        const std::string out = ProcessMessage(msg);
        // The delay counts from arrival, so it includes the cycle's own work.
        const double delayMicros = 1000.0 * delayTime;
        for (;;) {
            timeval now = MonotonicNow(), elapsed;
            if (timeval_subtract(&elapsed, &arrival, &now) != 0) break;
            if (delayMicros <= elapsed.tv_sec * 1000000.0 + elapsed.tv_usec) break;
            usleep(1);
        }
        if (!out.empty()) {
            ++repliesSent;
            if (agentConnection.HasWaitingInput()) {
                ++repliesLate;
                // At each power of two: a trail in the console that shows how
                // far behind the player fell, without a line per cycle.
                if ((repliesLate & (repliesLate - 1)) == 0)
                    std::cout << "\tbehind the server: " << repliesLate << " of " << repliesSent
                              << " replies sent after its next message had come" << std::endl;
            }
        }
        agentConnection.PutMessage(out);
    }
    mymsgLogger.CloseFileStream();
    RecordL.CloseFileStream();
}

void Agent::Done() { agentConnection.CloseConnectionToServer(); }

int Agent::timeval_subtract(timeval* result, timeval* start, timeval* end) {
    if (end->tv_sec < start->tv_sec || (end->tv_sec == start->tv_sec && end->tv_usec < start->tv_usec)) return -1;
    result->tv_sec = end->tv_sec - start->tv_sec;
    result->tv_usec = end->tv_usec - start->tv_usec;
    if (result->tv_usec < 0) {
        result->tv_sec -= 1;
        result->tv_usec += 1000000;
    }
    return 0;
}

int Agent::ConvertStrToInt(std::string text) {
    int value = 0;
    ReadLeadingInt(text, value);
    return value;
}

float Agent::ConvertStrToFloat(std::string text) {
    float value = 0;
    ReadLeadingFloat(text, value);
    return value;
}
