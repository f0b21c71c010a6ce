// Agent: the player's start parameters and the receive-think-act cycle, with
// the registration schedule and the reply pacing.
#pragma once

#include <sys/time.h>

#include <fstream>
#include <string>

#include "geometry/Geometry.h"

class Agent {
public:
    Agent();

    void SetTeamName(std::string value);
    void SetPlayerID(std::string value);
    void SetBeamPos(std::string value);
    void SetDelayTime(std::string value);
    void SetSyncMode(bool on);
    // The robot type of the 0.7 servers' heterogeneous NAO (0 to 4); -1 asks
    // for the plain NAO, which is all 0.6.5 knows; kRobotTypeByNumber for the
    // type a team of eleven gives this uniform number there.
    static constexpr int kRobotTypeByNumber = -2;
    void SetRobotType(int type);
    // Opens (truncating) the file every received message is copied to; false
    // when it cannot be written.
    bool SetRecordFile(const std::string& path);

    std::string GetTeamName();
    Vector3 GetBeamPos();
    int GetPlayID();

    std::string CreateAgent();
    std::string GetInitParameter();
    std::string GetBeamParameter();
    void OutputInitData();

    // One cycle without the socket: takes one received message and returns
    // the text to send for it (empty: send nothing). Registers during the
    // first 16 messages, then updates the world model and asks the behavior.
    std::string ProcessMessage(const std::string& msg);
    // Receive, log, ProcessMessage, wait out the reply delay, send; until the
    // server closes the connection.
    void Run();
    void Done();

    int timeval_subtract(timeval* result, timeval* start, timeval* end);
    int ConvertStrToInt(std::string text);
    float ConvertStrToFloat(std::string text);

    std::string teamName;
    int playerID;
    Vector3 beamPos;
    float delayTime;  // milliseconds, counted from the arrival of a message
    int cycleCount;   // messages received while registering
    bool isPlaying;
    bool beamGiven;
    // The reply lives across cycles: a cycle that composes nothing new sends
    // the previous reply again (the init message goes out five times).
    std::string reply;
    // Servers in agent-sync mode wait for "(syn)" from every player before
    // they step the simulation.
    bool syncMode;
    // Replies with bytes in them (the silent registration cycles do not
    // count), and of those the ones sent with the server's next message
    // already waiting. The server of real-time mode does not wait for a
    // player: one short of processor time answers late and walks with stale
    // joint speeds.
    long repliesSent;
    long repliesLate;
    int robotType;
    // Every message as received, one per line: the form the practice field
    // replays, so a game seen by this player can be played to it again.
    std::ofstream recordStream;
};

// Reads a number from the front of text the way formatted stream extraction
// does (leading white space skipped, reading stops at the first character
// that cannot continue the number). False when text does not begin with one.
bool ReadLeadingInt(const std::string& text, int& value);
bool ReadLeadingFloat(const std::string& text, float& value);
// Splits a start position "x,y,r" at its commas (fields after the third are
// ignored). False when there are fewer than three fields or one of them does
// not begin with a number; the values read so far are still stored.
bool ReadBeamFields(const std::string& text, float& x, float& y, float& r);

extern Agent agent;
